#include "core/plugin/CallWatchdog.h"

#include "core/plugin/PluginCallRecord.h"
#include "core/plugin/PluginFault.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace {

std::atomic<int32_t> TimeoutMs{5000};
std::atomic<bool> Started{false};

// A line built on the stack, cut at its capacity.
struct TLine {
    char Text[512];
    size_t Size = 0;
    TLine& operator<<(const char* s) {
        if (!s) s = "?";
        // One byte stays free, so a caller can still put a zero at Text[Size] when the line is
        // full.
        for (; *s && Size < sizeof Text - 1; ++s)
            Text[Size++] = *s;
        return *this;
    }
};

// Milliseconds as "5 s" or "0,25 s", into `out` (at least 24 bytes).
void FormatLimit(int32_t ms, char* out) {
    char digits[16];
    int n = 0;
    // 250 ms gives whole 0 and part 250, so "0,25 s" with the trailing zero dropped; 1005 ms gives
    // "1,005 s", keeping the zeros inside the fraction.
    int32_t whole = ms / 1000, part = ms % 1000;
    do {
        digits[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    char* p = out;
    while (n > 0)
        *p++ = digits[--n];
    if (part) {
        *p++ = ',';
        *p++ = char('0' + part / 100);
        if (part % 100) *p++ = char('0' + part / 10 % 10);
        if (part % 10) *p++ = char('0' + part % 10);
    }
    std::memcpy(p, " s", 3);
}

int64_t NowMs() {
    timespec ts{};
    // The monotonic clock does not jump when the system time is set, so such a change cannot make
    // a call look overdue.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SleepMs(int32_t ms) {
    timespec ts{ms / 1000, long(ms % 1000) * 1000000};
    // An interrupted nanosleep leaves the remaining time in ts, so the loop sleeps just the rest.
    while (nanosleep(&ts, &ts) != 0) {}
}

[[noreturn]] void EndProcess(const char* subject, const char* name, const char* cause) {
    WriteFatalLine(subject, name, cause);
    // _exit skips exit handlers and static destructors, which might wait for a lock the stuck
    // thread holds.
    _exit(PluginFatalExitCode);
}

// What the watchdog last saw of one call record, and since when.
struct TSeen {
    uint32_t Call = 0;
    int64_t CallSince = 0;
    uint32_t Recovery = 0;
    int64_t RecoverySince = 0;
};

// Looks at one record; true when it sent the record's thread a time-out.
bool Look(TPluginCallRecord& record, TSeen& seen, int32_t limit, int64_t now) {
    uint32_t recovery = record.Recovery.load(std::memory_order_acquire);
    if (recovery != seen.Recovery) {
        seen.Recovery = recovery;
        seen.RecoverySince = now;
    } else if ((recovery & 1) && now - seen.RecoverySince >= RecoverySeconds * 1000) {
        char cause[256];
        TLine line;
        line << record.RecoveryCause << "; program se po chybě nevzpamatoval do ";
        FormatLimit(RecoverySeconds * 1000, cause);
        line << cause;
        line.Text[line.Size] = 0;
        EndProcess("organismus druhu", record.RecoveryName, line.Text);
    }

    uint32_t call = record.Serial.load(std::memory_order_acquire);
    if (call != seen.Call || !(call & 1) || limit == 0) {
        seen.Call = call;
        seen.CallSince = now;
    } else if (now - seen.CallSince >= 2 * int64_t(limit)) {
        char text[48];
        TLine cause;
        FormatLimit(2 * limit, text);
        // No code range: the library's constructors, inside dlopen. The verb
        // agrees with its subject (organismus, knihovna).
        const bool loading = !record.Code.load(std::memory_order_relaxed);
        cause << (loading ? "neodpověděla do " : "neodpověděl do ") << text;
        cause.Text[cause.Size] = 0;
        EndProcess(loading ? "knihovna druhu" : "organismus druhu",
                   record.Name.load(std::memory_order_relaxed), cause.Text);
    } else if (now - seen.CallSince >= limit) {
        // Sent again and again until the thread is caught in the
        // species' own code or the call ends.
        sigval value{};
        value.sival_int = int(call);
        pthread_sigqueue(record.Thread.load(std::memory_order_relaxed), PluginTimeoutSignal(),
                         value);
        return true;
    }
    return false;
}

void* Watch(void*) {
    static TSeen seen[PluginCallRecordCount];
    for (;;) {
        const int32_t limit = TimeoutMs.load(std::memory_order_relaxed);
        const int64_t now = NowMs();
        int32_t tick = limit > 0 ? std::clamp(limit / 20, 5, 50) : 50;
        for (size_t i = 0; i < PluginCallRecordCount; ++i)
            if (Look(PluginCallRecords[i], seen[i], limit, now)) tick = 5;
        SleepMs(tick);
    }
    return nullptr;
}

} // namespace

void SetPluginCallTimeout(int32_t milliseconds) {
    TimeoutMs.store(std::max(milliseconds, 0), std::memory_order_relaxed);
}

int32_t PluginCallTimeout() {
    return TimeoutMs.load(std::memory_order_relaxed);
}

std::string DescribeCallLimit(int32_t milliseconds) {
    char text[24];
    FormatLimit(milliseconds, text);
    return text;
}

void StartCallWatchdog() {
    if (Started.load(std::memory_order_acquire)) return;
    static const bool forkNoted = [] {
        // A forked child has no watchdog thread (fork copies only the
        // caller): the next world it makes starts one of its own. Nor has it
        // the other threads whose calls the records may show in progress.
        pthread_atfork(nullptr, nullptr, [] {
            Started.store(false);
            ForgetOtherThreadsCalls();
        });
        return true;
    }();
    (void)forkNoted;
    if (Started.exchange(true)) return;
    // The watchdog takes no signal meant for the process: block them all in
    // the new thread (it inherits the mask of its creator).
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (pthread_create(&thread, &attr, Watch, nullptr) != 0) Started.store(false);
    pthread_attr_destroy(&attr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void NoteAbandonedCall(const char* species, const char* cause) {
    TPluginCallRecord& record = *OwnPluginCallRecord;
    std::strncpy(record.RecoveryName, species ? species : "?", sizeof record.RecoveryName - 1);
    std::strncpy(record.RecoveryCause, cause ? cause : "?", sizeof record.RecoveryCause - 1);
    uint32_t serial = record.Recovery.load(std::memory_order_relaxed);
    if (!(serial & 1)) record.Recovery.store(serial + 1, std::memory_order_release);
}

void AbandonedCallRecovered() {
    TPluginCallRecord& record = *OwnPluginCallRecord;
    uint32_t serial = record.Recovery.load(std::memory_order_relaxed);
    if (serial & 1) record.Recovery.store(serial + 1, std::memory_order_release);
}

void WriteFatalLine(const char* subject, const char* name, const char* cause) {
    TLine line;
    line << "Zymora: " << subject << " \"" << name << "\": " << cause << "; program končí.\n";
    const char* p = line.Text;
    size_t left = line.Size;
    // write may take part of the line, so the rest is sent again; an error ends the attempt.
    while (left > 0) {
        ssize_t n = write(STDERR_FILENO, p, left);
        if (n <= 0) break;
        p += n;
        left -= size_t(n);
    }
}
