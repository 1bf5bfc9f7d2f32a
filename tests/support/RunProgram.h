// Test helper: runs a program as a user would, as a separate process.
#pragma once

#include <string>
#include <vector>

// Runs `argv` (the program's path first) with its standard output and error
// thrown away and waits for it. Returns its exit status, or -1 when it could
// not be started or did not exit normally (a crash).
int RunProgram(std::vector<std::string> argv);

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
