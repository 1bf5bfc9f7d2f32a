// Storage for organisms: fixed-size blocks carved from large slabs, reused
// last-freed-first. A large population then lies densely in memory, a birth
// or death costs a couple of pointer moves instead of a trip through the
// general allocator, and a freshly born organism usually lands in memory a
// recent death left warm in the cache.
//
// Slabs are 2 MiB, aligned and advised as huge pages (one TLB entry each),
// and are kept for the life of the process (a population that shrinks leaves
// its blocks for the next one). One thread only, like all organism code.
// Sanitizer builds use the general allocator instead, so that a stale
// organism pointer is still reported.
#pragma once

#include <cstddef>

namespace OrgPool {

void* Allocate(size_t size);
void Free(void* block) noexcept;
// Starts fetching, for writing, the block that the allocation `ahead` calls
// from now will hand out, if nothing is freed before it. Filling many new
// organisms in a row then overlaps the wait for their memory.
void PrefetchAhead(size_t ahead) noexcept;
// Bytes of the blocks handed out and not yet freed, and bytes of all slabs.
size_t BytesInUse();
size_t SlabBytes();

} // namespace OrgPool
