#include "python/WorldThread.h"

#include "core/world/Env.h"

#include <csignal>
#include <pthread.h>
#include <stdexcept>
#include <string>

TWorldThread::TWorldThread(std::function<std::unique_ptr<TEnv>()> make) : Process(getpid()) {
    std::promise<void> made;
    std::future<void> ready = made.get_future();
    Thread = std::thread(&TWorldThread::Loop, this, std::move(make), std::move(made));
    try {
        ready.get();
    } catch (...) {
        Thread.join();
        throw;
    }
}

TWorldThread::~TWorldThread() {
    if (getpid() != Process) {
        Thread.detach();
        return;
    }
    {
        std::lock_guard guard(Lock);
        Quit = true;
    }
    Wake.notify_one();
    Thread.join();
}

void TWorldThread::Queue(std::function<void(TEnv&)> job) {
    if (getpid() != Process)
        throw std::runtime_error("Svět patří procesu " + std::to_string(Process) +
                                 ": v odděleném procesu (fork) jej nelze použít.");
    {
        std::lock_guard guard(Lock);
        Jobs.push_back(std::move(job));
    }
    Wake.notify_one();
}

void TWorldThread::Loop(std::function<std::unique_ptr<TEnv>()> make, std::promise<void> made) {
    // Ctrl+C and SIGTERM are Python's, on its main thread: they must neither
    // run its handler here nor cut a species' system call short. The
    // watchdog thread the first world starts inherits the mask.
    sigset_t python;
    sigemptyset(&python);
    sigaddset(&python, SIGINT);
    sigaddset(&python, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &python, nullptr);
    std::unique_ptr<TEnv> env;
    try {
        env = make();
    } catch (...) {
        made.set_exception(std::current_exception());
        return;
    }
    made.set_value();
    for (;;) {
        std::function<void(TEnv&)> job;
        {
            std::unique_lock guard(Lock);
            Wake.wait(guard, [&] { return Quit || !Jobs.empty(); });
            if (Jobs.empty()) break; // Quit, with every queued job done
            job = std::move(Jobs.front());
            Jobs.pop_front();
        }
        job(*env);
    }
    // The world goes on the thread that owns it.
    env.reset();
}
