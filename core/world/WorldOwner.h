// The thread that owns a world: the one thread allowed to read or change it
// at any moment. A world is owned by the thread that made it until its owner
// hands it to another (HandTo); the window hands its world to the thread
// that steps it for a step and takes it back afterwards.
//
// The owner is an atomic, so any thread may ask who owns the world; HandTo
// stores it with release and every check loads it with acquire, so the new
// owner that sees itself as owner also sees everything the old one did to
// the world before the handover.
//
// Checking builds (ZYM_OWNER_CHECKS: Debug and the sanitizer builds) test
// the caller at the world's entry points and end the process with a line on
// standard error naming the function, the owning and the calling thread.
// Other builds compile the checks away; OwnedByCaller is computed in every
// build.
#pragma once

#include <atomic>
#include <thread>

class TWorldOwner {
public:
    TWorldOwner() noexcept : Owner(std::this_thread::get_id()) {}
    TWorldOwner(const TWorldOwner&) = delete;
    TWorldOwner& operator=(const TWorldOwner&) = delete;

    bool OwnedByCaller() const noexcept {
        return Owner.load(std::memory_order_acquire) == std::this_thread::get_id();
    }

    // Passes the world to `thread`; checked like every entry point (`function`
    // names the caller's entry point in the message).
    void HandTo(std::thread::id thread, const char* function) noexcept {
        Check(function);
        Owner.store(thread, std::memory_order_release);
    }

    // Ends the process unless the calling thread owns the world (checking
    // builds only). `function` is a literal such as "TEnv::Step".
    void Check([[maybe_unused]] const char* function) const noexcept {
#if defined(ZYM_OWNER_CHECKS)
        if (!OwnedByCaller()) [[unlikely]]
            Refuse(function);
#endif
    }

private:
    // Writes the line with one write(2) and aborts; allocates nothing.
    [[noreturn]] void Refuse(const char* function) const noexcept;

    std::atomic<std::thread::id> Owner;
};
