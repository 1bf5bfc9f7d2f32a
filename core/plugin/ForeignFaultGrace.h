// A short grace between a fault on a thread a species started and the end
// of the process, in which a program may keep its work (the window writes
// its recovery file).
//
// Such a fault cannot be undone: nothing can stop the species' threads, and
// its memory may be damaged. The fault handler (PluginFault.h) writes its
// line naming the species, then calls AwaitForeignFaultGrace: if a program
// made the descriptor, the handler writes one 8-byte count to it and
// parks the faulting thread for at most ForeignFaultGraceMs; then it ends
// the process as it would have without a grace (the same line, the same
// exit status). The program's thread that reads the descriptor takes the
// world between steps, saves it and calls EndForeignFaultGrace, which lets
// the parked thread end the process at once. Whatever the fault left held
// (the allocator's lock, say) may keep the save from finishing: the limit
// ends the process all the same.
//
// Without the descriptor (the runner, `check`, the Python module)
// nothing waits. Not used for a refused fork, around which the C library
// holds the allocator's locks: no save could finish.
#pragma once

#include <cstdint>

// The longest the faulting thread waits for the program, in milliseconds.
inline constexpr int32_t ForeignFaultGraceMs = 3000;

// The descriptor a fault is announced on, made once per process (later
// calls give the same one, which stays open to the end): a non-blocking
// eventfd, guarded from species (GuardDescriptorFromSpecies: they can write
// to it but neither close nor replace it, so make it before the first thread
// enters the sandbox). From the first call on, a fault waits for the program.
// -1 with errno set when no eventfd can be made; then nothing waits.
int ForeignFaultNotice();

// Whether a fault on a species' thread waits for the program: the handler
// has announced it. A count on the descriptor without it came from elsewhere
// (species code can write to any descriptor) and asks for nothing.
bool ForeignFaultPending();

// The program has done what it could (saved or not): the parked thread ends
// the process now. The caller's thread waits for that, and ends the process
// itself with PluginFatalExitCode if it has not ended within a second. Only
// after ForeignFaultPending said true.
[[noreturn]] void EndForeignFaultGrace();

// For the fault handler, on the faulting thread after its line: announces
// the fault and waits for EndForeignFaultGrace or the limit; returns at
// once when there is no descriptor. Async-signal-safe: atomics,
// write(2), clock_gettime and clock_nanosleep only.
void AwaitForeignFaultGrace();
