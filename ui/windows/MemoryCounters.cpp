/*
 * Replaces the unaligned global new and delete so that their blocks pass through Take and Give,
 * which keep two atomic totals for ReadMemoryCounters. Sanitizer builds leave the library's
 * operators alone and report zeros.
 */
#include "ui/windows/MemoryCounters.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

TMemoryCounters ReadMemoryCounters() {
    return {};
}

#else

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed order is enough here and below: the totals guard no other data.
std::atomic<uint64_t> Blocks{0};
std::atomic<uint64_t> Bytes{0};

// A size of 0 asks malloc for one byte, because new must return a non-null pointer even then. A
// failed request changes neither total.
void* Take(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (p) {
        Blocks.fetch_add(1, std::memory_order_relaxed);
        Bytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
    }
    return p;
}

void Give(void* p) noexcept {
    if (!p) return;
    Blocks.fetch_sub(1, std::memory_order_relaxed);
    // Must come before free, since a freed block may not be queried. Take added the same usable
    // size, so the two cancel out.
    Bytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

} // namespace

TMemoryCounters ReadMemoryCounters() {
    return {Blocks.load(std::memory_order_relaxed), Bytes.load(std::memory_order_relaxed)};
}

// The replaceable allocation functions without alignment; the aligned ones
// keep the library's own pairing and are not counted.
void* operator new(std::size_t size) {
    if (void* p = Take(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Take(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void operator delete(void* p) noexcept {
    Give(p);
}
void operator delete[](void* p) noexcept {
    Give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Give(p);
}

#endif
