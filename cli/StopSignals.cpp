#include "cli/StopSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t Caught = 0;

void OnStopSignal(int signal) {
    Caught = signal;
}

} // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls carry on; the handler only records the request.
    // The default comes back after the first signal.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() {
    return Caught;
}
