// The organisms standing on each cell of a world, in the order in which they
// arrived. Each organism holds a slot, a small index the lists give it; the
// links of a cell's list are slots kept in one dense array beside the
// organisms, not inside them. Entering or leaving a cell then writes the
// cell's ends and the links of at most two neighbours, a few bytes each in
// an array of 8 bytes per organism, where links inside the organisms meant
// fetching two or three other organisms' memory from anywhere in the heap.
//
// Entering, leaving and dying cost O(1) however crowded the cell is. A dying
// organism unlinks itself at once, also during a step; since every walk of a
// cell list skips empty slots of the world's organism list, that is
// indistinguishable from leaving an empty slot and packing the list at the
// end of the step, and no packing is needed.
//
// Slots are reused last-freed-first, so a birth usually takes the links a
// recent death left warm in the cache. One thread only, like all organism
// code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TOrg;

// The two ends of one cell's list, nullptr for an empty cell.
struct TCellList {
    TOrg* First = nullptr;
    TOrg* Last = nullptr;
};

class TCellLists {
public:
    // The slot of an organism in no list.
    static constexpr int32_t NoSlot = -1;

    // GridCells empty lists, no slots.
    TCellLists();
    TCellLists(const TCellLists&) = delete;
    TCellLists& operator=(const TCellLists&) = delete;

    // The ends of the list of `cell` (a TEnv::CellIndex).
    TCellList operator[](size_t cell) const {
        return {OrgAt(Heads[cell].First), OrgAt(Heads[cell].Last)};
    }
    // The organisms before and after the one of `slot` in its cell's list.
    TOrg* Prev(int32_t slot) const { return OrgAt(Links[size_t(slot)].Prev); }
    TOrg* Next(int32_t slot) const { return OrgAt(Links[size_t(slot)].Next); }

    // Room for `slots` slots in all, so that taking that many allocates
    // nothing more. Raises std::bad_alloc.
    void Reserve(size_t slots);
    // A slot for `org`, in no list yet. Raises std::bad_alloc changing nothing;
    // FreeSlot never allocates.
    int32_t TakeSlot(TOrg* org);
    // Gives lists holding nothing yet slot i to orgs[i], in that order, and
    // links each at the end of the list of its cell. Raises std::bad_alloc
    // changing nothing.
    void TakeAll(const std::vector<TOrg*>& orgs);
    // Gives back a slot that is in no list.
    void FreeSlot(int32_t slot) noexcept;
    // Links the slot (in no list) at the end of the cell's list.
    void Append(size_t cell, int32_t slot) noexcept {
        THead& head = Heads[cell];
        Links[size_t(slot)] = {head.Last, NoSlot};
        (head.Last != NoSlot ? Links[size_t(head.Last)].Next : head.First) = slot;
        head.Last = slot;
    }
    // Takes the slot out of the cell's list.
    void Unlink(size_t cell, int32_t slot) noexcept {
        THead& head = Heads[cell];
        const TLink link = Links[size_t(slot)];
        (link.Prev != NoSlot ? Links[size_t(link.Prev)].Next : head.First) = link.Next;
        (link.Next != NoSlot ? Links[size_t(link.Next)].Prev : head.Last) = link.Prev;
        Links[size_t(slot)] = {NoSlot, NoSlot};
    }
    // Moves the slot (in the cell's list) to stand `place` organisms after the
    // list's start, or last when the list is shorter.
    void MoveTo(size_t cell, int32_t slot, int32_t place) noexcept;
    // Empties every list and frees every slot.
    void Clear() noexcept;
    void Swap(TCellLists& other) noexcept;

    // Cache hints for a turn ahead: the cell's ends, the slot's links, and
    // (once those have arrived) the links an unlink there writes.
    void PrefetchCell(size_t cell) const { __builtin_prefetch(&Heads[cell], 1); }
    void PrefetchSlot(int32_t slot) const { __builtin_prefetch(&Links[size_t(slot)], 1); }
    void PrefetchNeighbours(int32_t slot) const {
        const TLink link = Links[size_t(slot)];
        if (link.Prev != NoSlot) __builtin_prefetch(&Links[size_t(link.Prev)], 1);
        if (link.Next != NoSlot) __builtin_prefetch(&Links[size_t(link.Next)], 1);
    }

private:
    struct THead {
        int32_t First = NoSlot;
        int32_t Last = NoSlot;
    };
    struct TLink {
        int32_t Prev = NoSlot;
        int32_t Next = NoSlot;
    };

    TOrg* OrgAt(int32_t slot) const { return slot == NoSlot ? nullptr : Orgs[size_t(slot)]; }

    std::unique_ptr<THead[]> Heads; // GridCells entries
    std::vector<TLink> Links;       // by slot
    std::vector<TOrg*> Orgs;        // by slot; stale for a free slot
    // The free slots, the next one to hand out last. Its capacity always
    // covers every slot.
    std::vector<int32_t> Free;
};
