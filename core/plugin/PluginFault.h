// Keeps a fault inside a species plug-in from taking the program down.
//
// While a plug-in call runs on a thread, that thread's ActivePluginCall
// points at the call's abandon point. A SIGSEGV, SIGBUS, SIGFPE, SIGILL or
// SIGABRT raised on the thread then is caught on its alternate signal stack
// (so a stack overflow is caught too), recorded in the thread's own
// LastPluginFault, and execution jumps back to the abandon point, whose code
// turns it into an EZymError. Both are per thread: threads that step
// different worlds at once neither see nor overwrite each other's calls and
// faults.
//
// SIGSYS from the species sandbox (SpeciesSandbox.h), a refused system
// call, takes the same road: inside a call it ends the call as a plug-in
// error naming the system call.
//
// A fault on a thread that is not inside a plug-in call goes to the
// disposition that was in place before: the process ends loudly, and
// sanitizers keep their reports. It is blamed on a species when the thread
// is not one of the program's (a thread a plug-in started): a line names the
// species whose library holds the faulting instruction (with library+offset)
// or else the species of a call in progress on another thread. The
// program's own threads that call plug-ins make themselves known with
// TThreadFaultStack. A refused call outside a call ends the process with a
// line naming it and PluginFatalExitCode; so does a signal sent on a
// sandboxed thread, where the default disposition cannot be restored.
//
// The time limit of a call (CallWatchdog.h) is enforced with a real-time
// signal on the same path: the handler abandons the call only when the
// interrupted instruction lies in the species' own library, where no lock of
// the C library or the loader can be held; elsewhere it returns and the
// watchdog tries again a few milliseconds later.
#pragma once

#include "core/plugin/AbandonPoint.h"
#include "core/plugin/PluginCallRecord.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>
#include <signal.h>
#include <string>

struct TPluginFault {
    int Signal = 0;
    int Code = 0;                             // si_code
    const void* Address = nullptr;            // si_addr
    const void* InstructionAddress = nullptr; // the faulting instruction (signal context)
    const void* StackAnchor = nullptr;        // an address near the top of the call's stack
    int SystemCall = -1;                      // SIGSYS from the sandbox: the refused call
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

// Notes where a species library is mapped, so that a fault on a thread the
// program did not start names the species whose code faulted, and the place
// (library+offset). The loader calls it for every species it keeps; a
// library noted twice keeps its first entry. The first 256 are kept.
void NoteSpeciesLibrary(const char* species, const char* fileName, const TCodeRange& code);

// The abandon point of the plug-in call in progress on the calling thread,
// nullptr outside calls.
extern constinit thread_local TAbandonPoint* volatile ActivePluginCall ZYM_SIGNAL_SAFE_TLS;
// The calling thread's last fault or time-out: set by the handler before it
// jumps, its StackAnchor by the caller before the call.
extern constinit thread_local TPluginFault LastPluginFault ZYM_SIGNAL_SAFE_TLS;

// Why a call that returned must still end as an error (AbandonFault: a
// refused system call answered with an error, RefusedLater in
// SpeciesSandbox.h; AbandonTimeout: the watchdog's signal came while the
// species was outside its own code, and the call went on past its limit),
// 0 for none; LastPluginFault holds what to report. Set by the handlers,
// read and cleared by the caller after the call returns.
extern constinit thread_local int PendingCallEnd ZYM_SIGNAL_SAFE_TLS;

// Plain stores only, to the calling thread's own state and call record: this
// runs for every organism turn. While a library's constructors run inside
// dlopen, point and code are nullptr: the call is watched (CallWatchdog.h)
// but never abandoned.
inline void BeginPluginCall(TAbandonPoint* point, const char* name, const TCodeRange* code) {
    TPluginCallRecord& call = *OwnPluginCallRecord;
    call.Thread.store(pthread_self(), std::memory_order_relaxed);
    call.Name.store(name, std::memory_order_relaxed);
    call.Code.store(code, std::memory_order_relaxed);
    ActivePluginCall = point;
    call.Serial.store(call.Serial.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}
// Every way out of a call passes here once, also after a jump.
inline void EndPluginCall() {
    ActivePluginCall = nullptr;
    TPluginCallRecord& call = *OwnPluginCallRecord;
    call.Serial.store(call.Serial.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

// Installs the handlers and starts the watchdog; later calls only restart
// the watchdog in a forked child, which has none. Safe to call from several
// threads at once. Gives no thread an alternate stack: that is
// TThreadFaultStack's.
void InstallPluginFaultHandlers();

// Makes the calling thread one of the program's plug-in calling threads for
// the object's life: installs the handlers if that has not happened yet,
// gives the thread an alternate signal stack of its own (a thread's
// alternate stack serves that thread alone; without one a stack overflow in
// a call could not be caught) and a call record of its own (PluginCallRecord.h),
// and counts it as a program thread, whose faults outside calls are never
// blamed on a species. Every thread that calls plug-ins makes one first: the
// programs' main threads and the window's step thread. Made and destroyed on
// the thread itself, with no plug-in call in progress on it at either moment;
// it must go before the thread ends. On a thread that is already registered
// it does nothing.
class TThreadFaultStack {
public:
    TThreadFaultStack();
    ~TThreadFaultStack();
    TThreadFaultStack(const TThreadFaultStack&) = delete;
    TThreadFaultStack& operator=(const TThreadFaultStack&) = delete;

private:
    char* Memory = nullptr;
    stack_t Previous{};
    TPluginCallRecord* Record = nullptr;
};

// What a world does for the thread that makes it: installs the handlers
// (InstallPluginFaultHandlers, so a forked child gets its watchdog) and
// registers the calling thread as with a TThreadFaultStack that lasts until
// the thread ends, unless the thread is registered already. A program that
// steps its worlds on the thread that made them then needs nothing more.
void AdoptPluginCallingThread();

// The real-time signal the watchdog sends on a time-out.
int PluginTimeoutSignal();

// After a jump out of the handler: unblocks the signal the handler ran with.
// Only this path pays for the system call; normal calls never make one.
void RestoreSignalMaskAfterFault(int signal);

// Czech description of a fault, e.g. "neplatný přístup do paměti". The
// first form returns a literal and allocates nothing.
const char* PluginFaultCause(const TPluginFault& fault);
std::string DescribePluginFault(const TPluginFault& fault);
