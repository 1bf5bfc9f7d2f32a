// Running a piece of work in a child process with a time limit, so that a
// crash, an abort, an exit or an endless loop inside it ends the child and
// not the caller.
#pragma once

#include <functional>
#include <string>

struct TChildOutcome {
    enum TKind {
        Finished, // the work returned and its report was delivered
        TimedOut, // killed at the time limit
        Signalled,
        Exited, // ended by exit() before the work returned
    };
    TKind Kind = Finished;
    std::string Report;    // what the work returned
    std::string Errors;    // the child's standard error, at most its last 4 KB
    int Signal = 0;        // Signalled: the signal
    int ExitCode = 0;      // Exited: the status
    double CpuSeconds = 0; // processor time the child used
};

// Forks; the child runs `work` with standard input and output on /dev/null
// and ends with _exit(0) after handing its result to the parent. The limit is
// processor time (RLIMIT_CPU); a child that idles is stopped after a few times
// the limit in real time. The caller
// must have flushed its own output buffers (the child inherits them). Raises
// EZymError when no child can be made.
TChildOutcome RunInChild(const std::function<std::string()>& work, int timeLimitSeconds);
