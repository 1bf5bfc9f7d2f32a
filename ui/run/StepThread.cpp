#include "ui/run/StepThread.h"

TStepThread::TStepThread(std::function<void()> work)
    : Work(std::move(work)), Thread([this] { Run(); }) {}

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
    {
        std::lock_guard<std::mutex> lock(Lock);
        Asked = true;
    }
    Changed.notify_all();
}

void TStepThread::Wait() {
    std::unique_lock<std::mutex> lock(Lock);
    Changed.wait(lock, [this] { return !Asked; });
}

void TStepThread::Run() {
    // A plug-in calling thread of the program: its own alternate signal
    // stack and call record, the handlers installed if they are not yet.
    const TThreadFaultStack pluginCalls;
    std::unique_lock<std::mutex> lock(Lock);
    for (;;) {
        Changed.wait(lock, [this] { return Asked || Quit; });
        if (Quit) return;
        lock.unlock();
        Work();
        lock.lock();
        Asked = false;
        Changed.notify_all();
    }
}
