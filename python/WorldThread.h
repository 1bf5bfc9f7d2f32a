// TWorldThread: a thread of the module's own that makes one world, owns it
// for the world's whole life and runs every call on it, so the world never
// meets a Python thread (Env.h: only the owner may touch a world). Python
// threads hand it jobs and wait for their results; jobs run one at a time in
// the order they were handed in, so a call made while a step runs waits for
// that step.
//
// Jobs must not touch Python objects: the waiting thread has released the
// interpreter's lock and the job runs without it.
//
// A forked child has no copy of the thread: there a job is refused with
// std::runtime_error and the world is left to the process's end (it can be
// destroyed only on its own thread).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

class TEnv;

class TWorldThread {
public:
    // Starts the thread and makes the world on it with `make`; an exception
    // from `make` ends the thread and is raised here.
    explicit TWorldThread(std::function<std::unique_ptr<TEnv>()> make);
    // Destroys the world on its thread, then ends the thread. Queued jobs run
    // first.
    ~TWorldThread();
    TWorldThread(const TWorldThread&) = delete;
    TWorldThread& operator=(const TWorldThread&) = delete;

    // Queues `job` and returns the future of its result; an exception from
    // the job comes out of the future's get().
    template <class F> auto Post(F job) -> std::future<decltype(job(std::declval<TEnv&>()))> {
        using R = decltype(job(std::declval<TEnv&>()));
        auto task = std::make_shared<std::packaged_task<R(TEnv&)>>(std::move(job));
        std::future<R> result = task->get_future();
        Queue([task](TEnv& env) { (*task)(env); });
        return result;
    }
    // Post and wait for the result.
    template <class F> auto Call(F job) -> decltype(job(std::declval<TEnv&>())) {
        return Post(std::move(job)).get();
    }

private:
    void Queue(std::function<void(TEnv&)> job);
    void Loop(std::function<std::unique_ptr<TEnv>()> make, std::promise<void> made);

    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<std::function<void(TEnv&)>> Jobs;
    bool Quit = false;
    pid_t Process; // the process the thread runs in
    std::thread Thread;
};
