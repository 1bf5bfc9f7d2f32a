#include "core/world/OrgPool.h"

#include "core/world/Org.h"

#include <memory>
#include <new>
#include <vector>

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
constexpr size_t BlocksPerSlab = 2048;

struct TFreeBlock {
    TFreeBlock* Next;
};

TFreeBlock* FreeList = nullptr;
size_t Live = 0;
std::vector<std::unique_ptr<std::byte[]>>& Slabs() {
    static std::vector<std::unique_ptr<std::byte[]>> slabs;
    return slabs;
}

void Grow() {
    auto slab = std::make_unique<std::byte[]>(BlockSize * BlocksPerSlab);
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
