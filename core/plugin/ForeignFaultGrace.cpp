#include "core/plugin/ForeignFaultGrace.h"

#include "core/plugin/CallWatchdog.h"
#include "core/plugin/SpeciesSandbox.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

std::atomic<int> NoticeFd{-1};
std::atomic<bool> Announced{false}; // a handler announces a fault
std::atomic<bool> Ended{false};     // EndForeignFaultGrace was called, or nobody listens
std::atomic<int64_t> GraceEnds{0};  // CLOCK_MONOTONIC ns; 0 until the first fault

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<int64_t>::is_always_lock_free,
              "the handler may use only lock-free atomics");

constexpr long NsPerMs = 1000000;
constexpr long NsPerS = 1000000000;

int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * NsPerS + now.tv_nsec;
}

// Sleeps `ns` at most, in one piece; a signal may cut it short.
void Nap(int64_t ns) {
    timespec span{time_t(ns / NsPerS), long(ns % NsPerS)};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &span, nullptr);
}

} // namespace

int ForeignFaultNotice() {
    static const int fd = [] {
        const int made = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (made >= 0) {
            GuardDescriptorFromSpecies(made, true);
            NoticeFd.store(made);
        }
        return made;
    }();
    return fd;
}

bool ForeignFaultPending() {
    return Announced.load();
}

void EndForeignFaultGrace() {
    Ended.store(true);
    // The parked thread looks every 10 ms; it ends the process with the
    // fault's own status.
    const int64_t until = NowNs() + NsPerS;
    for (int64_t now = NowNs(); now < until; now = NowNs())
        Nap(until - now);
    _exit(PluginFatalExitCode);
}

void AwaitForeignFaultGrace() {
    const int fd = NoticeFd.load();
    if (fd < 0) return;
    const int saved = errno;
    // One grace for the process: the first fault announces it and sets its
    // end; a second one (another thread, or a sanitizer's report ending in
    // abort on the same thread) waits until the same end at most.
    const int64_t now = NowNs();
    int64_t until = 0;
    if (GraceEnds.compare_exchange_strong(until, now + int64_t(ForeignFaultGraceMs) * NsPerMs)) {
        until = now + int64_t(ForeignFaultGraceMs) * NsPerMs;
        Announced.store(true);
        const uint64_t one = 1;
        if (write(fd, &one, sizeof one) != ssize_t(sizeof one)) {
            Ended.store(true); // nobody will hear: no reason to wait
            errno = saved;
            return;
        }
    }
    for (int64_t t = NowNs(); t < until && !Ended.load(); t = NowNs())
        Nap(std::min<int64_t>(until - t, 10 * NsPerMs));
    errno = saved;
}
