// TStepThread: the thread that steps the world for the window. It runs one
// piece of work at a time, handed over by Start and waited for by Wait, and
// gives itself an alternate signal stack so that a species' fault in a step
// it takes is caught (PluginFault.h). When asked, it enters the species
// sandbox (SpeciesSandbox.h) first; a sandbox that cannot be entered ends
// the program with a line saying so, as no species may run outside it.
//
// Contracts: the work is fixed at construction and runs on this thread only;
// Start, Wait and Call are called from one owner thread, Start and Call only
// when no work is in progress; whatever the work (or Call's job) writes is
// visible to the owner once Wait (Call) returns.
// The destructor waits for the work in progress, then ends the thread.
#pragma once

#include "core/plugin/PluginFault.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

class TStepThread {
public:
    // `speciesFolders`: those of the world's species; empty: the default ones.
    // `copyFolder`: private copies of libraries loaded while the thread runs
    // (EnterSpeciesSandbox's argument); empty: none.
    explicit TStepThread(std::function<void()> work, bool sandboxed = false,
                         std::vector<std::string> speciesFolders = {}, std::string copyFolder = {});
    ~TStepThread();
    TStepThread(const TStepThread&) = delete;
    TStepThread& operator=(const TStepThread&) = delete;

    void Start();
    // Start and Wait for work the owner only waits for (a whole tick): the
    // work runs on the processor the owner runs on, whose caches hold the
    // world the owner has just drawn or changed (on another processor the
    // step of the window's benchmark took up to twice as long), and the
    // owner is held on it until the work ends, so that it draws there
    // what the work wrote; then it may run where it could before. The next
    // Start lets the thread run anywhere again, as the owner then works
    // beside it. The owner's hold costs three system calls a call (its
    // processors read, narrowed and given back).
    void RunOnOwnersProcessor();
    // The thread the work runs on (the world is handed to it for a step).
    std::thread::id ThreadId() const { return Thread.get_id(); }
    // Returns when no work is in progress or asked for.
    void Wait();
    // Runs `job` on the thread instead of the work, once, and waits for it;
    // an exception it raises is raised again here. For species code outside
    // a step (loading a library while the window runs).
    void Call(const std::function<void()>& job);

private:
    void Run(bool sandboxed, const std::vector<std::string>& folders,
             const std::string& copyFolder);
    // Binds the thread to `processor`, or lets it run on any of the
    // process's processors (-1); a system call only when that changes.
    void BindTo(int processor);

    std::function<void()> Work;
    std::mutex Lock;
    std::condition_variable Changed;
    bool Asked = false;                         // Start was called and the work has not ended since
    const std::function<void()>* Job = nullptr; // Call's, run in place of the work
    std::exception_ptr JobFailure;
    bool Quit = false;
    int BoundTo = -1;       // BindTo's last, -1: any; the owner's only
    cpu_set_t AnyProcessor; // the process's at construction
    std::thread Thread;
};
