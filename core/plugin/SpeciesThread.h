// TSpeciesThread: a thread of the program on which species code runs (their
// loading and every OrgRun), inside the species sandbox (SpeciesSandbox.h)
// from its first moment when the sandbox is on, a plug-in calling thread
// (TThreadFaultStack, PluginFault.h) in any case.
//
// Contracts: Call runs one job at a time on the thread and waits for it; it
// is called from one thread at a time (the owner's). An exception the job
// raises is raised again by Call; what the job wrote is visible to the
// caller once Call returns. If the sandbox cannot be entered, the
// constructor raises its EZymError and no thread is left behind. The
// destructor ends the thread; it never runs species code.
//
// Hand-over: Call without a waiting task, and the thread after a job, spin
// for up to HandOverSpin (with the processor's pause hint) before they sleep,
// so that a short job and back-to-back jobs (the runner's steps of a small
// world) cost no sleep and wake-up; an idle thread sleeps.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TSpeciesThread {
public:
    static constexpr std::chrono::microseconds HandOverSpin{300};

    // `speciesFolders`: the folders whose species the thread will call; the
    // default folders (DefaultSpeciesFolders) when empty. `copyFolder`: the
    // private copies its libraries are loaded from (EnterSpeciesSandbox);
    // empty: none.
    TSpeciesThread(bool sandboxed, std::vector<std::string> speciesFolders,
                   std::string copyFolder = {});
    // No thread of its own: Call runs its job on the calling thread, which
    // must be a plug-in calling thread (TThreadFaultStack). For a forked
    // child that runs species without the sandbox (the check's cases, the
    // sweep's runs): there a thread of its own protects nothing, and a
    // child that starts a thread inherits the allocator state of its
    // parent's threads, where the sanitizer builds' allocator can hang.
    struct TOnCaller {};
    explicit TSpeciesThread(TOnCaller);
    ~TSpeciesThread();
    TSpeciesThread(const TSpeciesThread&) = delete;
    TSpeciesThread& operator=(const TSpeciesThread&) = delete;

    void Call(const std::function<void()>& job);
    // The same, calling `whileWaiting` on the calling thread every
    // `periodMs` milliseconds until the job ends (a window's splash, say).
    void Call(const std::function<void()>& job, const std::function<void()>& whileWaiting,
              int periodMs);
    std::thread::id Id() const { return OnCaller ? Caller : Thread.get_id(); }

private:
    void Run(bool sandboxed, std::vector<std::string> folders, std::string copyFolder);

    std::mutex Lock;
    std::condition_variable Changed;
    // Written under Lock; read without it while spinning.
    std::atomic<const std::function<void()>*> Job = nullptr; // set while a job is asked for or runs
    std::exception_ptr Failure;
    bool Ready = false; // the thread has entered what it was asked to
    std::atomic<bool> Quit = false;
    bool OnCaller = false;
    std::thread::id Caller; // with OnCaller: the thread that made it
    std::thread Thread;
};
