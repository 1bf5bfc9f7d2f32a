#include "core/world/OrgMemoryPool.h"

#include "core/world/Org.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace OrgMemoryPool {

#if defined(ZYM_SANITIZE)

int32_t* Allocate(int32_t entries) {
    return new int32_t[size_t(entries)];
}
void Free(int32_t* block, int32_t) noexcept {
    delete[] block;
}
void PrefetchAhead(int32_t, size_t) noexcept {}

#else

namespace {

// Block sizes step by 8 entries (32 bytes, the general allocator's own
// smallest step for such blocks), so at most 28 bytes of a block lie unused.
constexpr int32_t Step = 8;
constexpr int32_t Classes = MaxMemorySize / Step;
constexpr size_t SlabBytes = 64 * 1024;

struct TClass {
    std::vector<std::unique_ptr<std::byte[]>> Slabs;
    // The free blocks, the next one to hand out last; its capacity covers
    // every block of every slab, so Free never allocates.
    std::vector<int32_t*> Free;
};

// Never destroyed, so an organism that outlives static destruction can still
// give its memory back.
TClass* ClassesTable() {
    static auto* table = new TClass[Classes];
    return table;
}

int32_t ClassOf(int32_t entries) {
    return (entries - 1) / Step;
}

void Grow(TClass& c, int32_t classIndex) {
    const size_t blockEntries = size_t(classIndex + 1) * Step;
    const size_t perSlab = SlabBytes / (blockEntries * sizeof(int32_t));
    const size_t blocks = (c.Slabs.size() + 1) * perSlab;
    if (c.Free.capacity() < blocks) c.Free.reserve(std::max(blocks, 2 * c.Free.capacity()));
    c.Slabs.reserve(c.Slabs.size() + 1);
    auto slab = std::make_unique_for_overwrite<std::byte[]>(SlabBytes);
    auto* first = reinterpret_cast<int32_t*>(slab.get());
    // The lowest address is handed out first.
    for (size_t i = perSlab; i-- > 0;)
        c.Free.push_back(first + i * blockEntries);
    c.Slabs.push_back(std::move(slab));
}

} // namespace

int32_t* Allocate(int32_t entries) {
    const int32_t k = ClassOf(entries);
    TClass& c = ClassesTable()[k];
    if (c.Free.empty()) Grow(c, k);
    int32_t* block = c.Free.back();
    c.Free.pop_back();
    return block;
}

void Free(int32_t* block, int32_t entries) noexcept {
    if (!block) return;
    ClassesTable()[ClassOf(entries)].Free.push_back(block);
}

void PrefetchAhead(int32_t entries, size_t ahead) noexcept {
    if (entries < 1 || entries > MaxMemorySize) return;
    const auto& free = ClassesTable()[ClassOf(entries)].Free;
    if (ahead >= free.size()) return;
    const auto* block = reinterpret_cast<const char*>(free[free.size() - 1 - ahead]);
    const size_t bytes = size_t(entries) * sizeof(int32_t);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(block + at, 1);
    __builtin_prefetch(block + bytes - 1, 1);
}

#endif

} // namespace OrgMemoryPool
