/*
 * Forks, runs the work in the child and brings its result back over one pipe and its standard
 * error over another. The parent drains both pipes until they close or time runs out, then reaps
 * the child and derives the outcome from the exit status, the signal and the processor time used.
 * A single real-time deadline covers both the reading and the waiting.
 */
#include "cli/ChildProcess.h"

#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t MaxErrors = 4096;
// A child that sleeps or waits uses no processor time: after this many times
// the limit in real time it is stopped all the same.
constexpr int WallClockFactor = 6;

// One write may take only part of the text, so it loops over the rest. An error other than an
// interruption ends it silently: the parent then simply receives less.
void WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= size_t(n);
    }
}

[[noreturn]] void ChildMain(const std::function<std::string()>& work, int report, int errors,
                            int cpuSeconds) {
    // The processor time is the limit that counts: on a busy machine the
    // child may wait for a processor much longer than it runs.
    rlimit cpu{rlim_t(cpuSeconds), rlim_t(cpuSeconds) + 1};
    // With a limit of 10 the child gets SIGXCPU at 10 seconds; if it survives that, SIGKILL
    // follows at 11.
    setrlimit(RLIMIT_CPU, &cpu);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
    }
    dup2(errors, 2);
    std::string result;
    try {
        result = work();
    } catch (const std::exception& e) {
        WriteAll(2, std::string(e.what()) + "\n");
        // A nonzero status makes the parent report Exited, with the exception's text in Errors.
        _exit(125);
    }
    WriteAll(report, result);
    // _exit skips exit handlers and stdio flushing, so output buffers copied from the parent are
    // not written a second time.
    _exit(0);
}

} // namespace

TChildOutcome RunInChild(const std::function<std::string()>& work, int timeLimitSeconds) {
    int report[2], errors[2];
    if (pipe2(report, O_CLOEXEC) != 0) throw EZymError("Nelze vytvořit rouru: " + ErrnoText(errno));
    if (pipe2(errors, O_CLOEXEC) != 0) {
        // close may overwrite errno, so the reason is kept first.
        int saved = errno;
        close(report[0]);
        close(report[1]);
        throw EZymError("Nelze vytvořit rouru: " + ErrnoText(saved));
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        close(errors[0]);
        ChildMain(work, report[1], errors[1], timeLimitSeconds);
    }
    int forkError = errno;
    // The parent must drop its copies of the write ends, or read would never see the end of the
    // pipes after the child exits.
    close(report[1]);
    close(errors[1]);
    if (pid < 0) {
        close(report[0]);
        close(errors[0]);
        throw EZymError("Nelze spustit podřízený proces: " + ErrnoText(forkError));
    }

    TChildOutcome outcome;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds * WallClockFactor);
    auto remainingMs = [&] {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return left.count() > 0 ? int(left.count()) : 0;
    };
    // Both pipes are read together so that a child filling one does not block while the parent
    // waits on the other. A finished pipe gets fd -1, which poll skips.
    pollfd fds[2] = {{report[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    bool timedOut = false;
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        int wait = remainingMs();
        if (wait == 0) {
            timedOut = true;
            break;
        }
        int ready = poll(fds, 2, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            // A hang-up wakes poll too; read then returns 0 once the remaining data is taken, and
            // the pipe is closed.
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                continue;
            }
            std::string& into = i == 0 ? outcome.Report : outcome.Errors;
            into.append(buffer, size_t(n));
            // Only the tail is kept, since the last messages tell most about a crash.
            if (i == 1 && into.size() > MaxErrors) into.erase(0, into.size() - MaxErrors);
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);

    // The pipes can close before the process ends (a plug-in may close them):
    // the time limit still holds for the wait.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    for (;;) {
        rusage usage{};
        // Without a timeout this only polls: 0 means the child still runs, and the loop sleeps
        // briefly. After a kill it blocks until the child is reaped, so no zombie is left.
        pid_t done = wait4(pid, &status, timedOut ? 0 : WNOHANG, &usage);
        if (done == pid)
            outcome.CpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        if (done == pid) break;
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) throw EZymError("Podřízený proces se ztratil: " + ErrnoText(errno));
        if (remainingMs() == 0) {
            timedOut = true;
            kill(pid, SIGKILL);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The order matters: a kill sent from here also shows as SIGKILL. With a limit of 10, a
    // SIGKILL at 9.5 or more processor seconds counts as a timeout, an earlier one as Signalled.
    if (timedOut) {
        outcome.Kind = TChildOutcome::TimedOut;
    } else if (WIFSIGNALED(status) &&
               (WTERMSIG(status) == SIGXCPU ||
                (WTERMSIG(status) == SIGKILL && outcome.CpuSeconds >= timeLimitSeconds - 0.5))) {
        // The processor-time limit: SIGXCPU at the soft limit, SIGKILL at the
        // hard one (rusage rounds the time down a little).
        outcome.Kind = TChildOutcome::TimedOut;
    } else if (WIFSIGNALED(status)) {
        outcome.Kind = TChildOutcome::Signalled;
        outcome.Signal = WTERMSIG(status);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || outcome.Report.empty()) {
        // Status 0 with an empty report lands here too: the work called exit itself, or returned
        // an empty string, so work must return some text to count as Finished.
        outcome.Kind = TChildOutcome::Exited;
        outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return outcome;
}
