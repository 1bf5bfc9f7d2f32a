/*
 * Keeps a doubly linked list of organisms per cell, linked by slot numbers instead of pointers. A
 * slot is taken, linked into one cell, unlinked and only then freed; Links and Orgs are indexed by
 * it and grow in step.
 */
#include "core/world/CellLists.h"

#include "core/world/Env.h"
#include "core/world/Org.h"

#include <algorithm>
#include <utility>

TCellLists::TCellLists() : Heads(new THead[GridCells]) {}

void TCellLists::Reserve(size_t slots) {
    Links.reserve(slots);
    Orgs.reserve(slots);
    Free.reserve(slots);
}

int32_t TCellLists::TakeSlot(TOrg* org) {
    if (!Free.empty()) {
        const int32_t slot = Free.back();
        Free.pop_back();
        // The links need no reset, since Unlink set both to NoSlot before the slot was freed.
        Orgs[size_t(slot)] = org;
        return slot;
    }
    const size_t slot = Links.size();
    if (slot == Links.capacity() || slot == Orgs.capacity() || slot == Free.capacity()) {
        // All three grow together before the first change, so a failure
        // changes nothing and FreeSlot always finds room.
        Reserve(std::max<size_t>(1024, 2 * slot));
    }
    Links.push_back({});
    Orgs.push_back(org);
    return int32_t(slot);
}

void TCellLists::TakeAll(const std::vector<TOrg*>& orgs) {
    const size_t count = orgs.size();
    // The only step that can throw, so it comes first; the assignments below then fit the reserved
    // room.
    Reserve(count);
    Orgs.assign(orgs.begin(), orgs.end());
    Links.assign(count, TLink{});
    // How many organisms ahead their positions are fetched.
    constexpr size_t ahead = 8;
    for (size_t slot = 0; slot < count; ++slot) {
        if (slot + ahead < count) __builtin_prefetch(orgs[slot + ahead], 1);
        TOrg* org = orgs[slot];
        org->CellSlot = int32_t(slot);
        Append(size_t(TEnv::CellIndex(org->X, org->Y)), int32_t(slot));
    }
}

void TCellLists::FreeSlot(int32_t slot) noexcept {
    Free.push_back(slot);
}

void TCellLists::MoveTo(size_t cell, int32_t slot, int32_t place) noexcept {
    // Places are counted without the moved organism: in A, B, C, moving A to place 1 leaves B, C,
    // steps once to C and links A before it, giving B, A, C.
    Unlink(cell, slot);
    THead& head = Heads[cell];
    int32_t next = head.First;
    for (int32_t k = 0; k < place && next != NoSlot; ++k)
        next = Links[size_t(next)].Next;
    const int32_t prev = next != NoSlot ? Links[size_t(next)].Prev : head.Last;
    Links[size_t(slot)] = {prev, next};
    (prev != NoSlot ? Links[size_t(prev)].Next : head.First) = slot;
    (next != NoSlot ? Links[size_t(next)].Prev : head.Last) = slot;
}

// Organisms are not touched, so each CellSlot still held becomes stale; TEnv::ReleaseAllOrgs
// resets them before calling this.
void TCellLists::Clear() noexcept {
    std::fill(Heads.get(), Heads.get() + GridCells, THead{});
    Links.clear();
    Orgs.clear();
    Free.clear();
}

void TCellLists::Swap(TCellLists& other) noexcept {
    Heads.swap(other.Heads);
    Links.swap(other.Links);
    Orgs.swap(other.Orgs);
    Free.swap(other.Free);
}
