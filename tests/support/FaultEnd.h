// How a child process that met a segmentation fault ended, for tests that
// let a fault end a process on purpose.
#pragma once

#include <csignal>
#include <sys/wait.h>

// Whether `status` (from waitpid) is the fault's own end: killed by SIGSEGV;
// in a sanitizer's build, whose report ends the process as its options say,
// any end but a clean exit.
inline bool EndedByTheFault(int status) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
#else
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
#endif
}
