#include "core/world/OrgPool.h"

#include "core/world/Org.h"
#include "core/world/WorldOwner.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace {

constexpr size_t BlockSize = (sizeof(TOrg) + alignof(TOrg) - 1) / alignof(TOrg) * alignof(TOrg);

// What precedes a block (sanitizer builds) or a slab's first block: the pool
// the memory belongs to.
struct THead {
    TOrgPool* Pool;
};

#if defined(ZYM_SANITIZE)
// Keeps the block behind it aligned as the general allocator aligns.
constexpr size_t HeadSize = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
#else
// One slab is one 2 MiB huge page, aligned to it. A large population's turns
// visit organisms in an order unrelated to their addresses; with 4 KiB pages
// nearly every turn also misses the TLB, with huge pages a slab costs one
// entry.
constexpr size_t SlabSize = size_t(2) << 20;
// A whole cache line: the blocks then keep the placement they had on the
// line before the head existed, and the head's line holds no block.
constexpr size_t HeadSize = 64;
constexpr size_t BlocksPerSlab = (SlabSize - HeadSize) / BlockSize;
#endif
static_assert(HeadSize >= sizeof(THead) && HeadSize % alignof(TOrg) == 0);

} // namespace

TOrgPool::TOrgPool(const TWorldOwner& owner) : Owner(&owner) {}

TOrgPool::~TOrgPool() {
    for (std::byte* slab : Slabs)
        std::free(slab);
}

void TOrgPool::Abandon() noexcept {
    Owner = nullptr;
    if (Live == 0) delete this;
}

void TOrgPool::CheckOwner([[maybe_unused]] const char* function) const noexcept {
#if defined(ZYM_OWNER_CHECKS)
    if (Owner) Owner->Check(function);
#endif
}

#if defined(ZYM_SANITIZE)

TOrgPool& TOrgPool::Of(const void* block) noexcept {
    return *reinterpret_cast<const THead*>(static_cast<const std::byte*>(block) - HeadSize)->Pool;
}

void* TOrgPool::Allocate() {
    CheckOwner("TOrgPool::Allocate");
    auto* memory = static_cast<std::byte*>(::operator new(HeadSize + BlockSize));
    new (memory) THead{this};
    ++Live;
    return memory + HeadSize;
}

void TOrgPool::Free(void* block) noexcept {
    if (!block) return;
    TOrgPool& pool = Of(block);
    pool.CheckOwner("TOrgPool::Free");
    ::operator delete(static_cast<std::byte*>(block) - HeadSize);
    if (--pool.Live == 0 && pool.Abandoned()) delete &pool;
}

void TOrgPool::PrefetchAhead(size_t) const noexcept {}

size_t TOrgPool::SlabBytes() const noexcept {
    return 0;
}

#else

TOrgPool& TOrgPool::Of(const void* block) noexcept {
    const auto slab = reinterpret_cast<uintptr_t>(block) & ~uintptr_t(SlabSize - 1);
    return *reinterpret_cast<const THead*>(slab)->Pool;
}

void TOrgPool::Grow() {
    const size_t blocks = (Slabs.size() + 1) * BlocksPerSlab;
    if (FreeBlocks.capacity() < blocks)
        FreeBlocks.reserve(std::max(blocks, 2 * FreeBlocks.capacity()));
    Slabs.reserve(Slabs.size() + 1); // before the slab, so a failure here leaks nothing
    auto* slab = static_cast<std::byte*>(std::aligned_alloc(SlabSize, SlabSize));
    if (!slab) throw std::bad_alloc();
    // Only a request: where the kernel gives no huge pages (or only on
    // madvise, its usual setting) the slab still works with small ones.
    madvise(slab, SlabSize, MADV_HUGEPAGE);
    new (slab) THead{this};
    // The lowest address is handed out first.
    for (size_t i = BlocksPerSlab; i-- > 0;)
        FreeBlocks.push_back(slab + HeadSize + i * BlockSize);
    Slabs.push_back(slab);
}

void* TOrgPool::Allocate() {
    CheckOwner("TOrgPool::Allocate");
    if (FreeBlocks.empty()) Grow();
    ++Live;
    void* block = FreeBlocks.back();
    FreeBlocks.pop_back();
    return block;
}

void TOrgPool::Free(void* block) noexcept {
    if (!block) return;
    TOrgPool& pool = Of(block);
    pool.CheckOwner("TOrgPool::Free");
    pool.FreeBlocks.push_back(block);
    if (--pool.Live == 0 && pool.Abandoned()) delete &pool;
}

void TOrgPool::PrefetchAhead(size_t ahead) const noexcept {
    if (ahead >= FreeBlocks.size()) return;
    const auto* block = static_cast<const char*>(FreeBlocks[FreeBlocks.size() - 1 - ahead]);
    for (size_t line = 0; line < BlockSize; line += 64)
        __builtin_prefetch(block + line, 1);
    __builtin_prefetch(block + BlockSize - 1, 1);
}

size_t TOrgPool::SlabBytes() const noexcept {
    return Slabs.size() * SlabSize;
}

#endif

size_t TOrgPool::BytesInUse() const noexcept {
    return Live * BlockSize;
}
