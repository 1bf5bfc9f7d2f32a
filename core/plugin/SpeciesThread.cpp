#include "core/plugin/SpeciesThread.h"

#include "core/plugin/PluginFault.h"
#include "core/plugin/SpeciesFolders.h"
#include "core/plugin/SpeciesSandbox.h"

#include <chrono>
#include <utility>

TSpeciesThread::TSpeciesThread(bool sandboxed, std::vector<std::string> speciesFolders) {
    if (speciesFolders.empty()) speciesFolders = DefaultSpeciesFolders();
    Thread = std::thread([this, sandboxed, folders = std::move(speciesFolders)]() mutable {
        Run(sandboxed, std::move(folders));
    });
    std::unique_lock<std::mutex> lock(Lock);
    Changed.wait(lock, [this] { return Ready; });
    if (Failure) {
        lock.unlock();
        Thread.join();
        std::rethrow_exception(Failure);
    }
}

TSpeciesThread::TSpeciesThread(TOnCaller) : OnCaller(true), Caller(std::this_thread::get_id()) {}

TSpeciesThread::~TSpeciesThread() {
    if (OnCaller) return;
    {
        std::lock_guard<std::mutex> lock(Lock);
        Quit = true;
    }
    Changed.notify_all();
    Thread.join();
}

void TSpeciesThread::Call(const std::function<void()>& job) {
    Call(job, {}, 0);
}

void TSpeciesThread::Call(const std::function<void()>& job,
                          const std::function<void()>& whileWaiting, int periodMs) {
    if (OnCaller) {
        job();
        return;
    }
    std::unique_lock<std::mutex> lock(Lock);
    Job = &job;
    Failure = nullptr;
    Changed.notify_all();
    if (!whileWaiting)
        Changed.wait(lock, [this] { return !Job; });
    else
        while (
            !Changed.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return !Job; })) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    if (std::exception_ptr failure = std::exchange(Failure, nullptr))
        std::rethrow_exception(failure);
}

void TSpeciesThread::Run(bool sandboxed, std::vector<std::string> folders) {
    const TThreadFaultStack pluginCalls;
    std::unique_lock<std::mutex> lock(Lock);
    try {
        if (sandboxed) EnterSpeciesSandbox(folders);
    } catch (...) {
        Failure = std::current_exception();
        Ready = true;
        Changed.notify_all();
        return;
    }
    Ready = true;
    Changed.notify_all();
    for (;;) {
        Changed.wait(lock, [this] { return Job || Quit; });
        if (Quit) return;
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*Job)();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        Failure = failure;
        Job = nullptr;
        Changed.notify_all();
    }
}
