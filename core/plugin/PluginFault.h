// Keeps a fault inside a species plug-in from taking the program down.
//
// While a plug-in call runs, ActivePluginCall points at its abandon point and
// PluginCallThread names the thread running it. A SIGSEGV, SIGBUS, SIGFPE,
// SIGILL or SIGABRT raised on that thread then is caught on an alternate
// signal stack (so a stack overflow is caught too), recorded, and execution
// jumps back to the abandon point, whose code turns it into an EZymError.
// A fault on any other thread (one the plug-in started, say), or outside
// plug-in calls, goes to the disposition that was in place before: the
// process ends loudly, after a line naming the species when a call was in
// progress, and sanitizers keep their reports.
//
// The time limit of a call (CallWatchdog.h) is enforced with a real-time
// signal on the same path: the handler abandons the call only when the
// interrupted instruction lies in the species' own library, where no lock of
// the C library or the loader can be held; elsewhere it returns and the
// watchdog tries again a few milliseconds later.
#pragma once

#include "core/plugin/AbandonPoint.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>
#include <string>

struct TPluginFault {
    int Signal = 0;
    int Code = 0;                             // si_code
    const void* Address = nullptr;            // si_addr
    const void* InstructionAddress = nullptr; // the faulting instruction (signal context)
    const void* StackAnchor = nullptr;        // an address near the top of the call's stack
};

// The addresses a loaded library is mapped at, [Begin, End); empty when unknown.
struct TCodeRange {
    uintptr_t Begin = 0;
    uintptr_t End = 0;
    bool Contains(const void* p) const {
        auto a = reinterpret_cast<uintptr_t>(p);
        return a >= Begin && a < End;
    }
};

// The mapping of the library that holds `address` (any function of it).
// Not for signal handlers: it walks the loader's list.
TCodeRange CodeRangeOf(const void* address);

// The abandon point of the plug-in call in progress, nullptr outside calls.
extern TAbandonPoint* volatile ActivePluginCall;
// Set by the handler before it jumps.
extern TPluginFault LastPluginFault;

// What the handlers and the watchdog know of the call in progress. The
// serial is odd while a call runs and moves on at its start and end, so the
// watchdog can tell a long call from many short ones by reading it alone.
extern std::atomic<uint32_t> PluginCallSerial;
extern std::atomic<pthread_t> PluginCallThread;
extern std::atomic<const char*> PluginCallName; // the species (or library file) name
extern const TCodeRange* volatile PluginCallCode;

// Plain stores only: this runs for every organism turn. While a library's
// constructors run inside dlopen, point and code are nullptr: the call is
// watched (CallWatchdog.h) but never abandoned.
inline void BeginPluginCall(TAbandonPoint* point, const char* name, const TCodeRange* code) {
    PluginCallThread.store(pthread_self(), std::memory_order_relaxed);
    PluginCallName.store(name, std::memory_order_relaxed);
    PluginCallCode = code;
    ActivePluginCall = point;
    PluginCallSerial.store(PluginCallSerial.load(std::memory_order_relaxed) + 1,
                           std::memory_order_release);
}
// Every way out of a call passes here once, also after a jump.
inline void EndPluginCall() {
    ActivePluginCall = nullptr;
    PluginCallSerial.store(PluginCallSerial.load(std::memory_order_relaxed) + 1,
                           std::memory_order_release);
}

// Installs the handlers, the alternate stack of the calling thread and the
// watchdog; later calls do nothing. The program calls plug-ins from the
// thread that made the first world.
void InstallPluginFaultHandlers();

// The alternate signal stack of a thread other than the one that installed
// the handlers (a thread's alternate stack serves that thread alone), for a
// thread that calls plug-ins: without it a stack overflow in a call on that
// thread could not be caught. Made on the thread itself, after
// InstallPluginFaultHandlers; it must go (on the same thread) before the
// thread ends, and no plug-in call may be in progress on it then.
class TThreadFaultStack {
public:
    TThreadFaultStack();
    ~TThreadFaultStack();
    TThreadFaultStack(const TThreadFaultStack&) = delete;
    TThreadFaultStack& operator=(const TThreadFaultStack&) = delete;

private:
    char* Memory;
};

// The real-time signal the watchdog sends on a time-out.
int PluginTimeoutSignal();

// After a jump out of the handler: unblocks the signal the handler ran with.
// Only this path pays for the system call; normal calls never make one.
void RestoreSignalMaskAfterFault(int signal);

// Czech description of a fault, e.g. "neplatný přístup do paměti". The
// first form returns a literal and allocates nothing.
const char* PluginFaultCause(const TPluginFault& fault);
std::string DescribePluginFault(const TPluginFault& fault);
