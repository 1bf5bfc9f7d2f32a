// Storage for one world's organisms: fixed-size blocks carved from large
// slabs, reused last-freed-first. A large population then lies densely in
// memory, a birth or death costs a couple of pointer moves instead of a trip
// through the general allocator, and a freshly born organism usually lands
// in memory a recent death left warm in the cache. The memories of the
// organisms (OrgMemoryPool.h) come from the same pool.
//
// Contracts:
// - Every world has a pool of its own (TEnv::OrgPool), so worlds stepped on
//   different threads share nothing here. A pool is not thread-safe: it is
//   used by the thread that owns its world (WorldOwner.h), which checking
//   builds check in Allocate and Free.
// - Slabs are 2 MiB, aligned to their size and advised as huge pages (one
//   TLB entry each). Each begins with a head naming its pool, so a block is
//   freed by its address alone (TOrg's operator delete) and TOrg carries no
//   field for it. Slabs live as long as their pool: a population that
//   shrinks leaves its blocks for the next one.
// - A pool may outlive its world. When the world goes (Abandon) with blocks
//   still out, organisms a plug-in still holds, the pool stays until the last
//   of them is freed, and then deletes itself. Those last frees may come from
//   any thread, one at a time, once the world's destruction is visible to it.
// - Sanitizer builds (ZYM_SANITIZE) take each block from the general
//   allocator, with the head just in front of it, so that a stale organism
//   pointer is still reported.
#pragma once

#include "core/world/OrgMemoryPool.h"

#include <cstddef>
#include <vector>

class TWorldOwner;

class TOrgPool {
public:
    // A pool for the world whose owner record is `owner`; the world holds it
    // through TOrgPool::TAbandon. Made on the heap only: it may delete itself.
    explicit TOrgPool(const TWorldOwner& owner);
    TOrgPool(const TOrgPool&) = delete;
    TOrgPool& operator=(const TOrgPool&) = delete;

    // The world is gone: no owner checks any more, and the pool is deleted
    // now if no block is out, else when the last one is freed.
    void Abandon() noexcept;
    bool Abandoned() const noexcept { return Owner == nullptr; }
    struct TAbandon {
        void operator()(TOrgPool* pool) const noexcept { pool->Abandon(); }
    };

    // A block for one TOrg, not initialised. Raises std::bad_alloc when no
    // slab can be had.
    void* Allocate();
    // Gives back a block from Allocate of any pool; nullptr is ignored.
    static void Free(void* block) noexcept;
    // The pool a block from Allocate came from.
    static TOrgPool& Of(const void* block) noexcept;

    TOrgMemoryPool& Memory() noexcept { return OrgMemory; }

    // Starts fetching, for writing, the block that the allocation `ahead`
    // calls from now will hand out, if nothing is freed before it. Filling
    // many new organisms in a row then overlaps the wait for their memory.
    void PrefetchAhead(size_t ahead) const noexcept;
    // Bytes of the blocks handed out and not yet freed, and bytes of all
    // slabs (0 in sanitizer builds, which have none).
    size_t BytesInUse() const noexcept;
    size_t SlabBytes() const noexcept;

private:
    ~TOrgPool();
    void Grow();
    void CheckOwner(const char* function) const noexcept;

    // The world's owner record; nullptr once the world is gone.
    const TWorldOwner* Owner;
    size_t Live = 0;
    std::vector<std::byte*> Slabs;
    // The free blocks, the next one to hand out last. Kept apart from the
    // blocks themselves: handing out a block then reads nothing of it, so
    // filling a large population does not wait for each block's memory in
    // turn the way an intrusive free list would. Its capacity always covers
    // every block of every slab, so Free never allocates.
    std::vector<void*> FreeBlocks;
    TOrgMemoryPool OrgMemory;
};
