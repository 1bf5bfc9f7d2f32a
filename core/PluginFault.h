// Keeps a fault inside a species plug-in from taking the program down.
//
// While a plug-in call runs, ActivePluginCall points at its abandon point. A
// SIGSEGV, SIGBUS, SIGFPE or SIGILL raised then is caught on an alternate
// signal stack (so a stack overflow is caught too), recorded, and execution
// jumps back to the abandon point, whose code turns it into an EZymError.
// Outside plug-in calls the handler hands the signal to the disposition that
// was in place before, so a fault in the program's own code still crashes
// loudly and sanitizers keep their reports.
#pragma once

#include "AbandonPoint.h"

#include <string>

struct TPluginFault {
    int Signal = 0;
    int Code = 0;                             // si_code
    const void* Address = nullptr;            // si_addr
    const void* InstructionAddress = nullptr; // the faulting instruction (signal context)
    const void* StackAnchor = nullptr;        // an address near the top of the call's stack
};

// The abandon point of the plug-in call in progress, nullptr outside calls.
extern TAbandonPoint* volatile ActivePluginCall;
// Set by the handler before it jumps.
extern TPluginFault LastPluginFault;

// Installs the handlers and the alternate stack of the calling thread; later
// calls do nothing. The program calls plug-ins from one thread only.
void InstallPluginFaultHandlers();

// After a jump out of the handler: unblocks the signal the handler ran with.
// Only this path pays for the system call; normal calls never make one.
void RestoreSignalMaskAfterFault(int signal);

// Czech description of a fault, e.g. "neplatný přístup do paměti".
std::string DescribePluginFault(const TPluginFault& fault);
