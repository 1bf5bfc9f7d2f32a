#include "cli/sweep/SweepLocal.h"

#include "cli/sweep/SweepProgress.h"
#include "cli/sweep/SweepResult.h"
#include "cli/sweep/SweepRun.h"

#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <thread>

namespace {

// Holds the number of the last stop signal, or 0 for none. The type is one that a signal handler
// may write while the loop in RunSweepLocally reads it.
volatile std::sig_atomic_t StopSignal = 0;

void OnStopSignal(int signal) {
    StopSignal = signal;
}

// Catches the stop signals for the lifetime of the sweep and puts the old
// handlers back afterwards.
class TStopSignals {
public:
    TStopSignals() {
        // A signal from an earlier sweep in the same process must not stop this one.
        StopSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(Signals); ++i)
            sigaction(Signals[i], &action, &Old[i]);
    }
    ~TStopSignals() {
        for (size_t i = 0; i < std::size(Signals); ++i)
            sigaction(Signals[i], &Old[i], nullptr);
    }
    // In a child: the default handling, so a stop signal ends it at once.
    static void Reset() {
        for (int s : Signals)
            std::signal(s, SIG_DFL);
    }

private:
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction Old[std::size(Signals)];
};

struct TChild {
    pid_t Pid = 0;
    // An index into plan.Runs, not into the list of pending runs.
    size_t Run = 0;
    std::chrono::steady_clock::time_point Deadline;
    bool TimedOut = false;
};

[[noreturn]] void ChildMain(const TSweepPlan& plan, const TSweepRun& run, const std::string& outDir,
                            std::optional<std::chrono::steady_clock::time_point> deadline) {
    // Out of the terminal's process group: an interrupt reaches the sweep,
    // which ends its children itself.
    setpgid(0, 0);
    TStopSignals::Reset();
    int status = 0;
    try {
        status = ExecuteRun(plan, run, outDir, deadline) ? 0 : 1;
    } catch (const EZymError& e) {
        std::cerr << e.what() << "\n";
        status = 3;
    } catch (const std::bad_alloc&) {
        std::cerr << "Nedostatek paměti.\n";
        status = 3;
    }
    // The result is on the disk; nothing else of this process needs tidying.
    _exit(status);
}

std::string SecondsText(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", seconds);
    return buf;
}

} // namespace

int AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask comes first because a batch job may own only some of the machine's
    // processors. If it cannot be read, the online count serves, and at least 1 is returned.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

TSweepOutcome RunSweepLocally(const TSweepPlan& plan, const std::vector<size_t>& share,
                              const std::string& outDir, int jobs, bool keepFailed) {
    TSweepOutcome outcome;
    std::vector<size_t> pending;
    for (size_t i : share) {
        const TSweepRun& run = plan.Runs[i];
        bool failed = false;
        if (HasCompleteResult(RunResultPath(outDir, run.Id), run.Id, &failed) &&
            (!failed || keepFailed)) {
            ++outcome.Skipped;
            outcome.Failed += failed ? 1 : 0;
        } else
            pending.push_back(i);
    }
    TStopSignals signals;
    TSweepProgress progress(int64_t(pending.size()));
    std::vector<TChild> children;
    size_t next = 0;
    const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(plan.TimeoutSeconds));
    // The run stops itself at its deadline (SweepRun.h); the sweep kills it
    // only when even that fails to happen in time.
    const auto killAfter = limit + StuckStepGrace + std::chrono::seconds(5);

    // Records how a child ended; a run that left no result gets a failed one.
    auto finish = [&](const TChild& child, int status) {
        const TSweepRun& run = plan.Runs[child.Run];
        RemoveRunLeftovers(outDir, run.Id);
        // Stopped from outside together with the sweep: not a failure of the run.
        if (StopSignal && WIFSIGNALED(status) && !child.TimedOut) return;
        std::string message;
        if (child.TimedOut)
            message = "Běh překročil časový limit " + SecondsText(plan.TimeoutSeconds) +
                      " s a byl ukončen.";
        else if (WIFSIGNALED(status))
            message = "Běh byl ukončen signálem " + std::to_string(WTERMSIG(status)) + ".";
        else if (WEXITSTATUS(status) > 1)
            message = "Běh skončil chybou (kód " + std::to_string(WEXITSTATUS(status)) + ").";
        if (!message.empty()) {
            WriteFileAtomically(RunResultPath(outDir, run.Id),
                                FailedRunResult(run, message).dump() + "\n");
            ++outcome.Failed;
        } else if (WEXITSTATUS(status) == 1) {
            ++outcome.Failed;
        }
        ++outcome.Done;
        progress.Update(outcome.Done, outcome.Failed);
    };

    while (!StopSignal && (next < pending.size() || !children.empty())) {
        while (!StopSignal && next < pending.size() && int(children.size()) < jobs) {
            const TSweepRun& run = plan.Runs[pending[next]];
            RemoveRunLeftovers(outDir, run.Id);
            std::cout.flush();
            std::cerr.flush();
            std::fflush(nullptr);
            pid_t pid = fork();
            // Out of processes: wait for a running child to end, or give up when none runs.
            if (pid < 0 && !children.empty()) break;
            if (pid < 0)
                throw EZymError("Proces pro běh " + run.Id + " nelze spustit: " + ErrnoText(errno));
            const auto started = std::chrono::steady_clock::now();
            std::optional<std::chrono::steady_clock::time_point> deadline;
            if (plan.TimeoutSeconds > 0) deadline = started + limit;
            if (pid == 0) ChildMain(plan, run, outDir, deadline);
            children.push_back({pid, pending[next], started + killAfter});
            ++next;
        }
        int status = 0;
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            for (size_t c = 0; c < children.size(); ++c)
                if (children[c].Pid == pid) {
                    TChild child = children[c];
                    children.erase(children.begin() + std::ptrdiff_t(c));
                    finish(child, status);
                    break;
                }
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        for (auto& child : children)
            if (plan.TimeoutSeconds > 0 && !child.TimedOut && now >= child.Deadline) {
                child.TimedOut = true;
                kill(child.Pid, SIGKILL);
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    if (StopSignal) {
        // Unfinished runs leave nothing: they run again when the sweep is resumed.
        outcome.Interrupted = true;
        for (const auto& child : children)
            kill(child.Pid, SIGKILL);
        for (const auto& child : children) {
            int status = 0;
            while (waitpid(child.Pid, &status, 0) < 0 && errno == EINTR) {}
            RemoveRunLeftovers(outDir, plan.Runs[child.Run].Id);
        }
    }
    return outcome;
}
