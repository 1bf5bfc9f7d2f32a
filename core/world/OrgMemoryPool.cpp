/*
 * Hands out and takes back blocks of int32 entries by size class. Allocate pops the class's free
 * stack, calling Grow when it is empty, and Free pushes the block back. Both derive the class from
 * the entry count, so the caller must pass the same count.
 */
#include "core/world/OrgMemoryPool.h"

#include "core/world/Org.h"

#include <algorithm>

static_assert(MaxMemorySize == 256, "the size classes cover 1..MaxMemorySize entries");

#if defined(ZYM_SANITIZE)

int32_t* TOrgMemoryPool::Allocate(int32_t entries) {
    return new int32_t[size_t(entries)];
}
void TOrgMemoryPool::Free(int32_t* block, int32_t) noexcept {
    delete[] block;
}
void TOrgMemoryPool::PrefetchAhead(int32_t, size_t) const noexcept {}

#else

namespace {

constexpr size_t SlabBytes = 64 * 1024;

} // namespace

void TOrgMemoryPool::Grow(TClass& c, int32_t classIndex) {
    // Class 0 has 32-byte blocks, 2048 per slab; class 31 has 1024-byte blocks, 64 per slab.
    const size_t blockEntries = size_t(classIndex + 1) * Step;
    const size_t perSlab = SlabBytes / (blockEntries * sizeof(int32_t));
    const size_t blocks = (c.Slabs.size() + 1) * perSlab;
    if (c.Free.capacity() < blocks) c.Free.reserve(std::max(blocks, 2 * c.Free.capacity()));
    // All reserving precedes the pushes, so a failed allocation leaves no pointer into a lost
    // slab.
    c.Slabs.reserve(c.Slabs.size() + 1);
    auto slab = std::make_unique_for_overwrite<std::byte[]>(SlabBytes);
    auto* first = reinterpret_cast<int32_t*>(slab.get());
    // The lowest address is handed out first.
    for (size_t i = perSlab; i-- > 0;)
        c.Free.push_back(first + i * blockEntries);
    c.Slabs.push_back(std::move(slab));
}

int32_t* TOrgMemoryPool::Allocate(int32_t entries) {
    const int32_t k = ClassOf(entries);
    TClass& c = Table[k];
    if (c.Free.empty()) Grow(c, k);
    int32_t* block = c.Free.back();
    c.Free.pop_back();
    return block;
}

void TOrgMemoryPool::Free(int32_t* block, int32_t entries) noexcept {
    if (!block) return;
    Table[ClassOf(entries)].Free.push_back(block);
}

void TOrgMemoryPool::PrefetchAhead(int32_t entries, size_t ahead) const noexcept {
    if (entries < 1 || entries > MaxMemorySize) return;
    const auto& free = Table[ClassOf(entries)].Free;
    if (ahead >= free.size()) return;
    // The stack's top is last, so ahead 0 means the next block.
    const auto* block = reinterpret_cast<const char*>(free[free.size() - 1 - ahead]);
    const size_t bytes = size_t(entries) * sizeof(int32_t);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(block + at, 1);
    // Covers the last cache line when the block does not start on a 64-byte boundary.
    __builtin_prefetch(block + bytes - 1, 1);
}

#endif
