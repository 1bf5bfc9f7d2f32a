/*
 * Hands jobs one at a time to a single long-lived thread and brings their exceptions back. Call
 * posts a job's address in Job and waits; Run, the loop of the thread, executes it, stores what it
 * threw in Failure and clears Job, the sign that it has ended. Job and Quit are atomic so that
 * both sides can spin without Lock, but every write to the shared state is made under it. With
 * OnCaller there is no thread and Call simply runs the job.
 */
#include "core/plugin/SpeciesThread.h"

#include "core/plugin/PluginFault.h"
#include "core/plugin/SpeciesFolders.h"
#include "core/plugin/SpeciesSandbox.h"

#include <chrono>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Whether `holds` became true within TSpeciesThread::HandOverSpin. No system
// call: the clock is the C library's (vDSO), read every 64 rounds.
template <class TPredicate> bool SpinFor(TPredicate holds) {
    const auto end = std::chrono::steady_clock::now() + TSpeciesThread::HandOverSpin;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (holds()) return true;
#if defined(__x86_64__) || defined(__i386__)
            _mm_pause();
#elif defined(__aarch64__)
            __asm__ __volatile__("yield");
#endif
        }
        // The last look catches a change made since the previous one; false only sends the caller
        // to sleep on Changed.
        if (std::chrono::steady_clock::now() >= end) return holds();
    }
}

} // namespace

TSpeciesThread::TSpeciesThread(bool sandboxed, std::vector<std::string> speciesFolders,
                               std::string copyFolder) {
    if (speciesFolders.empty()) speciesFolders = DefaultSpeciesFolders();
    Thread = std::thread([this, sandboxed, folders = std::move(speciesFolders),
                          copies = std::move(copyFolder)]() mutable {
        Run(sandboxed, std::move(folders), std::move(copies));
    });
    std::unique_lock<std::mutex> lock(Lock);
    Changed.wait(lock, [this] { return Ready; });
    // A constructor that throws gets no destructor call, and destroying a joinable std::thread
    // would end the program, hence the join here.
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
    // Only the address is kept, so the job must live until Run sets Job to null.
    Job = &job;
    Failure = nullptr;
    Changed.notify_all();
    if (!whileWaiting) {
        lock.unlock();
        SpinFor([this] { return !Job.load(std::memory_order_acquire); });
        lock.lock();
        Changed.wait(lock, [this] { return !Job; });
    } else {
        // A timeout gives false while Job is still set: with periodMs 100, a job of 250 ms has
        // whileWaiting called about twice. Lock is free meanwhile, or Run could not record the
        // job's end.
        while (
            !Changed.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return !Job; })) {
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    if (std::exception_ptr failure = std::exchange(Failure, nullptr))
        std::rethrow_exception(failure);
}

void TSpeciesThread::Run(bool sandboxed, std::vector<std::string> folders, std::string copyFolder) {
    const TThreadFaultStack pluginCalls;
    std::unique_lock<std::mutex> lock(Lock);
    try {
        if (sandboxed) EnterSpeciesSandbox(folders, copyFolder);
    } catch (...) {
        Failure = std::current_exception();
        Ready = true;
        Changed.notify_all();
        return;
    }
    Ready = true;
    Changed.notify_all();
    auto asked = [this] {
        return Job.load(std::memory_order_acquire) || Quit.load(std::memory_order_acquire);
    };
    for (;;) {
        if (!asked()) {
            lock.unlock();
            SpinFor(asked);
            lock.lock();
        }
        // Tested again under Lock, so a job or Quit set after the spin gave up is not slept
        // through.
        Changed.wait(lock, asked);
        if (Quit) return;
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*Job.load())();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        Failure = failure;
        Job = nullptr;
        Changed.notify_all();
    }
}
