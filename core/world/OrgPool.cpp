#include "core/world/OrgPool.h"

#include "core/world/Org.h"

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

struct TFreeBlock {
    TFreeBlock* Next;
};

struct TFreeSlab {
    void operator()(std::byte* slab) const noexcept { std::free(slab); }
};

TFreeBlock* FreeList = nullptr;
size_t Live = 0;
std::vector<std::unique_ptr<std::byte[], TFreeSlab>>& Slabs() {
    static std::vector<std::unique_ptr<std::byte[], TFreeSlab>> slabs;
    return slabs;
}

void Grow() {
    Slabs().reserve(Slabs().size() + 1); // before the slab, so a failure here leaks nothing
    std::unique_ptr<std::byte[], TFreeSlab> slab(
        static_cast<std::byte*>(std::aligned_alloc(SlabSize, SlabSize)));
    if (!slab) throw std::bad_alloc();
    // Only a request: where the kernel gives no huge pages (or only on
    // madvise, its usual setting) the slab still works with small ones.
    madvise(slab.get(), SlabSize, MADV_HUGEPAGE);
    // Thread the new blocks so the lowest address is handed out first.
    for (size_t i = BlocksPerSlab; i-- > 0;) {
        auto* block = reinterpret_cast<TFreeBlock*>(slab.get() + i * BlockSize);
        block->Next = FreeList;
        FreeList = block;
    }
    Slabs().push_back(std::move(slab));
}

} // namespace

void* Allocate(size_t size) {
    if (size != sizeof(TOrg)) return ::operator new(size);
    if (!FreeList) Grow();
    ++Live;
    TFreeBlock* block = FreeList;
    FreeList = block->Next;
    return block;
}

void Free(void* block) noexcept {
    if (!block) return;
    --Live;
    auto* free = static_cast<TFreeBlock*>(block);
    free->Next = FreeList;
    FreeList = free;
}

size_t BytesInUse() {
    return Live * BlockSize;
}
size_t SlabBytes() {
    return Slabs().size() * BlocksPerSlab * BlockSize;
}

#endif

} // namespace OrgPool
