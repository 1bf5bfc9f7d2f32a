// What the watchdog (CallWatchdog.h) and the fault handlers of other threads
// know of the plug-in calls in progress: one record for each thread that
// registered as a plug-in calling thread (TThreadFaultStack, PluginFault.h),
// and one shared by every thread that did not. A registered thread alone
// writes its record, with plain stores; threads that share the shared record
// must not call plug-ins at the same time.
//
// The serial is odd while a call runs and moves on at its start and end, so
// the watchdog can tell a long call from many short ones by reading it alone.
// A record is given back only between calls, and keeps its serial for the
// next thread that takes it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <pthread.h>

struct TCodeRange;

// Initial-exec: a signal handler may read the variable at any moment, and the
// access is a plain load relative to the thread pointer, no call.
#define ZYM_SIGNAL_SAFE_TLS __attribute__((tls_model("initial-exec")))

struct alignas(64) TPluginCallRecord {
    std::atomic<uint32_t> Serial{0};
    std::atomic<pthread_t> Thread{};
    std::atomic<const char*> Name{nullptr}; // the species (or library file) name
    // nullptr while a library's constructors run inside dlopen: the call is
    // watched but never abandoned.
    std::atomic<const TCodeRange*> Code{nullptr};
    std::atomic<bool> Taken{false};

    // Odd while an abandoned call of the thread waits for the program to
    // recover (CallWatchdog.h); the texts are written before it turns odd.
    std::atomic<uint32_t> Recovery{0};
    char RecoveryName[64] = {};
    char RecoveryCause[128] = {};
};

inline constexpr size_t PluginCallRecordCount = 64;
// [0] is the shared record; it is never taken.
extern TPluginCallRecord PluginCallRecords[PluginCallRecordCount];
inline TPluginCallRecord& SharedPluginCallRecord() {
    return PluginCallRecords[0];
}

// The calling thread's record: its own when it registered, else the shared one.
extern constinit thread_local TPluginCallRecord* OwnPluginCallRecord ZYM_SIGNAL_SAFE_TLS;

// A free record for the calling thread, or the shared one when all are taken.
TPluginCallRecord& TakePluginCallRecord() noexcept;
// Gives back a record from TakePluginCallRecord; no call may be in progress on it.
void GiveBackPluginCallRecord(TPluginCallRecord& record) noexcept;
// In a forked child, where only the calling thread lives: ends what the
// records show of the other threads' calls, and frees their records.
void ForgetOtherThreadsCalls() noexcept;
