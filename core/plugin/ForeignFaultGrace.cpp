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
std::atomic<bool> Announced{false}; // a handler wrote to NoticeFd
std::atomic<bool> Ended{false};     // EndForeignFaultGrace was called

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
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
    // A second faulting thread finds the fault announced and waits with the
    // first.
    if (!Announced.exchange(true)) {
        const uint64_t one = 1;
        if (write(fd, &one, sizeof one) != ssize_t(sizeof one)) {
            errno = saved;
            return; // nobody will hear: no reason to wait
        }
    }
    const int64_t until = NowNs() + int64_t(ForeignFaultGraceMs) * NsPerMs;
    for (int64_t now = NowNs(); now < until && !Ended.load(); now = NowNs())
        Nap(std::min<int64_t>(until - now, 10 * NsPerMs));
    errno = saved;
}
