// Storage for organisms' memory entries (TOrg::Memory): blocks of 8, 16, ...
// 256 int32 entries carved from large slabs, one free stack per block size,
// reused last-freed-first. Reading a file of a hundred thousand organisms
// then takes their memories without a trip through the general allocator
// each, and a birth's memory usually lands where a recent death's lay.
//
// Each world's organism pool (OrgPool.h) holds one, and its slabs live as
// long as that pool. Not thread-safe: it is used by the thread that owns its
// world, like everything else of the world. Sanitizer builds use the general
// allocator instead, so that a stale memory pointer is still reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TOrgMemoryPool {
public:
    TOrgMemoryPool() = default;
    TOrgMemoryPool(const TOrgMemoryPool&) = delete;
    TOrgMemoryPool& operator=(const TOrgMemoryPool&) = delete;

    // Room for `entries` (1..MaxMemorySize) int32 values, not initialised.
    // Raises std::bad_alloc when no slab can be had.
    int32_t* Allocate(int32_t entries);
    // Gives back a block from Allocate with the same `entries`; nullptr is
    // ignored.
    void Free(int32_t* block, int32_t entries) noexcept;
    // Starts fetching, for writing, the block of `entries` that the
    // allocation `ahead` calls of that size from now will hand out, if
    // nothing of that size is freed before it.
    void PrefetchAhead(int32_t entries, size_t ahead) const noexcept;

private:
    struct TClass {
        std::vector<std::unique_ptr<std::byte[]>> Slabs;
        // The free blocks, the next one to hand out last; its capacity
        // covers every block of every slab, so Free never allocates.
        std::vector<int32_t*> Free;
    };
    // Block sizes step by 8 entries (32 bytes, the general allocator's own
    // smallest step for such blocks), so at most 28 bytes of a block lie
    // unused.
    static constexpr int32_t Step = 8;
    static constexpr int32_t Classes = 256 / Step;

    static int32_t ClassOf(int32_t entries) { return (entries - 1) / Step; }
    void Grow(TClass& c, int32_t classIndex);

    TClass Table[Classes];
};
