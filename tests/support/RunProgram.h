// Test helper: runs a program as a user would, as a separate process.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Runs `argv` (the program's path first) with its standard output and error
// thrown away and waits for it. Returns its exit status, or -1 when it could
// not be started or did not exit normally (a crash).
int RunProgram(std::vector<std::string> argv);

// How a captured program ended and what it wrote.
struct TProgramRun {
    // The exit status (0..255); 1000 + the signal's number when a signal
    // ended it (a crash, a kill); -1 when it could not be started or waited for.
    int Status = -1;
    std::string Out, Err;

    bool Exited() const { return Status >= 0 && Status < 1000; }
};

// Starts `argv` (the program's path first) with standard input from /dev/null
// and standard output and error written to the files `out` and `err`.
// Returns the process id, or -1 when it cannot be started.
pid_t StartProgram(std::vector<std::string> argv, const std::string& out, const std::string& err);

// Waits for a started program; only Status is filled in.
TProgramRun WaitForProgram(pid_t pid);

// Runs `argv` to its end and returns what it wrote to standard output and
// error (kept in a temporary folder meanwhile) and how it ended.
TProgramRun RunCaptured(std::vector<std::string> argv);

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
