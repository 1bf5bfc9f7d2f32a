#include "ui/run/StepThread.h"

#include "core/base/ZymError.h"
#include "core/plugin/CallWatchdog.h"
#include "core/plugin/SpeciesFolders.h"
#include "core/plugin/SpeciesSandbox.h"

#include <cstdio>
#include <pthread.h>
#include <unistd.h>
#include <utility>

TStepThread::TStepThread(std::function<void()> work, bool sandboxed,
                         std::vector<std::string> speciesFolders, std::string copyFolder)
    : Work(std::move(work)) {
    CPU_ZERO(&AnyProcessor);
    if (sched_getaffinity(0, sizeof AnyProcessor, &AnyProcessor) != 0)
        for (int i = 0; i < CPU_SETSIZE; ++i)
            CPU_SET(i, &AnyProcessor);
    if (speciesFolders.empty()) speciesFolders = DefaultSpeciesFolders();
    Thread = std::thread([this, sandboxed, folders = std::move(speciesFolders),
                          copies = std::move(copyFolder)] { Run(sandboxed, folders, copies); });
}

TStepThread::~TStepThread() {
    {
        std::unique_lock<std::mutex> lock(Lock);
        Changed.wait(lock, [this] { return !Asked; });
        Quit = true;
    }
    Changed.notify_all();
    Thread.join();
}

void TStepThread::Start() {
    BindTo(-1);
    {
        std::lock_guard<std::mutex> lock(Lock);
        Asked = true;
    }
    Changed.notify_all();
}

void TStepThread::RunOnOwnersProcessor() {
    const int processor = sched_getcpu();
    // The owner stays on the processor while it waits: woken by the step
    // thread, which still runs there, it would otherwise be moved to an idle
    // one, away from the caches holding what the step wrote (the window's
    // benchmark then drew and stepped at about two thirds of the speed).
    cpu_set_t owners;
    bool ownerHeld = false;
    if (processor >= 0 && sched_getaffinity(0, sizeof owners, &owners) == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        ownerHeld = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    BindTo(processor);
    {
        std::lock_guard<std::mutex> lock(Lock);
        Asked = true;
    }
    Changed.notify_all();
    Wait();
    // Refused only when none of the owner's processors is left (taken away
    // meanwhile): then those of the process at the start, so that the owner
    // is never left on one.
    if (ownerHeld && sched_setaffinity(0, sizeof owners, &owners) != 0)
        sched_setaffinity(0, sizeof AnyProcessor, &AnyProcessor);
}

void TStepThread::BindTo(int processor) {
    if (processor == BoundTo) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    if (processor >= 0) CPU_SET(processor, &one);
    // Refused (a processor taken away meanwhile): the thread runs where it
    // did, which is only slower; the next call tries again.
    if (pthread_setaffinity_np(Thread.native_handle(), sizeof(cpu_set_t),
                               processor >= 0 ? &one : &AnyProcessor) != 0)
        return;
    BoundTo = processor;
}

void TStepThread::Wait() {
    std::unique_lock<std::mutex> lock(Lock);
    Changed.wait(lock, [this] { return !Asked; });
}

void TStepThread::Call(const std::function<void()>& job) {
    BindTo(-1);
    std::unique_lock<std::mutex> lock(Lock);
    Job = &job;
    JobFailure = nullptr;
    Asked = true;
    Changed.notify_all();
    Changed.wait(lock, [this] { return !Asked; });
    Job = nullptr;
    if (JobFailure) std::rethrow_exception(std::exchange(JobFailure, nullptr));
}

void TStepThread::Run(bool sandboxed, const std::vector<std::string>& folders,
                      const std::string& copyFolder) {
    // A plug-in calling thread of the program: its own alternate signal
    // stack and call record, the handlers installed if they are not yet.
    const TThreadFaultStack pluginCalls;
    if (sandboxed) {
        try {
            EnterSpeciesSandbox(folders, copyFolder);
        } catch (const EZymError& e) {
            std::fprintf(stderr, "Zymora: %s Program končí.\n", e.what());
            _exit(PluginFatalExitCode);
        }
    }
    std::unique_lock<std::mutex> lock(Lock);
    for (;;) {
        Changed.wait(lock, [this] { return Asked || Quit; });
        if (Quit) return;
        const std::function<void()>* job = Job;
        lock.unlock();
        if (job) {
            try {
                (*job)();
            } catch (...) {
                JobFailure = std::current_exception();
            }
        } else {
            Work();
        }
        lock.lock();
        Asked = false;
        Changed.notify_all();
    }
}
