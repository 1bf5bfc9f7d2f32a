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
    BindTo(sched_getcpu());
    {
        std::lock_guard<std::mutex> lock(Lock);
        Asked = true;
    }
    Changed.notify_all();
    Wait();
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
