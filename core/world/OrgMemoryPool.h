// Storage for organisms' memory entries (TOrg::Memory): blocks of 8, 16, ...
// 256 int32 entries carved from large slabs, one free stack per block size,
// reused last-freed-first. Reading a file of a hundred thousand organisms
// then takes their memories without a trip through the general allocator
// each, and a birth's memory usually lands where a recent death's lay.
//
// Slabs are kept for the life of the process, like the organism pool's. One
// thread only, like all organism code. Sanitizer builds use the general
// allocator instead, so that a stale memory pointer is still reported.
#pragma once

#include <cstddef>
#include <cstdint>

namespace OrgMemoryPool {

// Room for `entries` (1..MaxMemorySize) int32 values, not initialised.
// Raises std::bad_alloc when no slab can be had.
int32_t* Allocate(int32_t entries);
// Gives back a block from Allocate with the same `entries`; nullptr is
// ignored.
void Free(int32_t* block, int32_t entries) noexcept;
// Starts fetching, for writing, the block of `entries` that the allocation
// `ahead` calls of that size from now will hand out, if nothing of that size
// is freed before it.
void PrefetchAhead(int32_t entries, size_t ahead) noexcept;

} // namespace OrgMemoryPool
