// zymora-cli check: runs one species library through the checker's cases
// (SpeciesCheckCases.h), each in a child process with a time limit, and
// reports every case as text or JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TCheckOptions {
    std::string Library; // the species library to check
    bool Json = false;
    uint64_t Seed = 1;
    bool Sandbox = true; // --sandbox on|off: the cases' species in the species sandbox
};

// Parses the arguments after "check"; raises EZymError for bad ones.
TCheckOptions ParseCheckOptions(const std::vector<std::string>& args);

// Runs the check and writes the report to standard output. Returns the exit
// code: 0 when every case passed, 1 otherwise (also when the library is not
// accepted as a species). Raises EZymError when the check itself cannot run.
int RunSpeciesCheck(const TCheckOptions& options);
