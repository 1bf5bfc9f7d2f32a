#include "core/world/OrgPool.h"

#include "core/world/Org.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace OrgPool {

#if defined(ZYM_SANITIZE)

namespace {
size_t Live = 0;
} // namespace

void* Allocate(size_t size) {
    ++Live;
    return ::operator new(size);
}
void Free(void* block) noexcept {
    if (block) --Live;
    ::operator delete(block);
}
void PrefetchAhead(size_t) noexcept {}
size_t BytesInUse() {
    return Live * sizeof(TOrg);
}
size_t SlabBytes() {
    return 0;
}

#else

namespace {

constexpr size_t BlockSize = (sizeof(TOrg) + alignof(TOrg) - 1) / alignof(TOrg) * alignof(TOrg);
// One slab is one 2 MiB huge page, aligned to it. A large population's turns
// visit organisms in an order unrelated to their addresses; with 4 KiB pages
// nearly every turn also misses the TLB, with huge pages a slab costs one
// entry.
constexpr size_t SlabSize = size_t(2) << 20;
constexpr size_t BlocksPerSlab = SlabSize / BlockSize;

struct TFreeSlab {
    void operator()(std::byte* slab) const noexcept { std::free(slab); }
};

size_t Live = 0;
std::vector<std::unique_ptr<std::byte[], TFreeSlab>>& Slabs() {
    static std::vector<std::unique_ptr<std::byte[], TFreeSlab>> slabs;
    return slabs;
}
// The free blocks, the next one to hand out last. Kept apart from the blocks
// themselves: handing out a block then reads nothing of it, so filling a
// large population does not wait for each block's memory in turn the way an
// intrusive free list would. Its capacity always covers every block of every
// slab, so Free never allocates. Never destroyed, so an organism that
// outlives static destruction can still be freed.
std::vector<void*>& FreeBlocks() {
    static auto* blocks = new std::vector<void*>;
    return *blocks;
}

void Grow() {
    auto& slabs = Slabs();
    auto& free = FreeBlocks();
    const size_t blocks = (slabs.size() + 1) * BlocksPerSlab;
    if (free.capacity() < blocks) free.reserve(std::max(blocks, 2 * free.capacity()));
    slabs.reserve(slabs.size() + 1); // before the slab, so a failure here leaks nothing
    std::unique_ptr<std::byte[], TFreeSlab> slab(
        static_cast<std::byte*>(std::aligned_alloc(SlabSize, SlabSize)));
    if (!slab) throw std::bad_alloc();
    // Only a request: where the kernel gives no huge pages (or only on
    // madvise, its usual setting) the slab still works with small ones.
    madvise(slab.get(), SlabSize, MADV_HUGEPAGE);
    // The lowest address is handed out first.
    for (size_t i = BlocksPerSlab; i-- > 0;)
        free.push_back(slab.get() + i * BlockSize);
    slabs.push_back(std::move(slab));
}

} // namespace

void* Allocate(size_t size) {
    if (size != sizeof(TOrg)) return ::operator new(size);
    auto& free = FreeBlocks();
    if (free.empty()) Grow();
    ++Live;
    void* block = free.back();
    free.pop_back();
    return block;
}

void Free(void* block) noexcept {
    if (!block) return;
    --Live;
    FreeBlocks().push_back(block);
}

void PrefetchAhead(size_t ahead) noexcept {
    const auto& free = FreeBlocks();
    if (ahead >= free.size()) return;
    const auto* block = static_cast<const char*>(free[free.size() - 1 - ahead]);
    for (size_t line = 0; line < BlockSize; line += 64)
        __builtin_prefetch(block + line, 1);
    __builtin_prefetch(block + BlockSize - 1, 1);
}

size_t BytesInUse() {
    return Live * BlockSize;
}
size_t SlabBytes() {
    return Slabs().size() * BlocksPerSlab * BlockSize;
}

#endif

} // namespace OrgPool
