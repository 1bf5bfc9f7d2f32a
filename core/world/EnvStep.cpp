// The simulation step: history ageing, chemical fading, every organism's turn
// in list order, packing of the lists and the counters.
#include "core/world/Env.h"

#include "core/world/Org.h"
#include "core/world/SpeciesStats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr size_t PrefetchOrgAhead = 8;
constexpr size_t PrefetchCellAhead = 4;
constexpr size_t PrefetchNeighbourAhead = 2;
constexpr size_t PrefetchPackAhead = 16;
} // namespace

// Organisms lie scattered over the heap and stand on random cells; a large
// population spends most of its step waiting for memory. Three stages, each
// using what the one before has brought in: the organism a few turns ahead;
// then its cell-list links and the entries of its own and the left and right
// cells (the cells above and below share the own cell's line); last, the
// links of its neighbours in the list, which a move or a death rewrites.
// Prefetches never fault, so a stale link costs nothing but the instruction.
// The newest organism of an adjacent cell, whose links a move there writes,
// is not fetched: reading four cells' ends to find it stalls the loop longer
// than the move waits for it, now that links lie in a small dense array.
void TEnv::Prefetch(size_t index, size_t count) const {
    if (index + PrefetchOrgAhead < count) {
        if (const TOrg* org = FOrgs[index + PrefetchOrgAhead]) {
            __builtin_prefetch(org);
            __builtin_prefetch(reinterpret_cast<const char*>(org) + 64);
        }
    }
    if (index + PrefetchCellAhead < count) {
        if (const TOrg* org = FOrgs[index + PrefetchCellAhead]) {
            FCells.PrefetchSlot(org->CellSlot);
            int32_t cell = CellIndex(org->X, org->Y);
            for (int32_t c : {cell - MaxEnvSize, cell, cell + MaxEnvSize}) {
                if (uint32_t(c) >= uint32_t(GridCells)) continue;
                FCells.PrefetchCell(size_t(c));
                __builtin_prefetch(&FCellCount[size_t(c)], 1);
            }
            // The food of its cell and the rows above and below, which a
            // turn looks at, eats from and moves over; the food image's
            // pixel of its cell, which eating repaints.
            const size_t at = size_t(org->X + org->Y * Width);
            const uint8_t* food = FFoodMap.data();
            __builtin_prefetch(food + at, 1);
            if (org->Y > 0) __builtin_prefetch(food + at - size_t(Width));
            if (org->Y + 1 < Height) __builtin_prefetch(food + at + size_t(Width));
            __builtin_prefetch(&FFoodImage[at], 1);
        }
    }
    if (index + PrefetchNeighbourAhead < count) {
        if (const TOrg* org = FOrgs[index + PrefetchNeighbourAhead]) {
            FCells.PrefetchNeighbours(org->CellSlot);
        }
    }
}

void TEnv::Step() {
    FOwner.Check("TEnv::Step");
    FStepping = true;

    // Slots 0..1022 move to 1..1023 in one block; slot 0 keeps counting.
    if (FSpeciesCount > 0)
        std::memmove(FHistory.data() + FSpeciesCount, FHistory.data(),
                     size_t(FSpeciesCount) * (HistorySlots - 1) * sizeof(int32_t));

    if (FOptions.ChemGoAway) {
        // sqrt of an integer is never exactly x.5, so rounding mode is moot
        // here; nearbyint keeps halves-to-even all the same.
        auto n = int32_t(std::nearbyint(std::sqrt(double(Width) * double(Height))));
        for (int32_t i = 0; i < n; ++i) {
            int32_t x = Random(Width);
            int32_t y = Random(Height);
            SetChem(x, y, 0);
        }
    }

    // Organisms born in this step are appended behind `count` and first run
    // in the next step; slots emptied earlier in this step get no turn.
    //
    // The list is packed as the turns go: an organism that survives its turn
    // moves down to the first free slot while it is still in the cache, so
    // no second pass over the whole population is needed. The list keeps its
    // order at every moment, the holes between the packed part and the
    // organism whose turn runs being empty slots; a turn still sees itself at
    // CurrentIndex.
    size_t count = FOrgs.size();
    size_t kept = 0;    // Orgs[0, kept) is packed
    int32_t passed = 0; // empty slots the loop went past
    try {
        TSpeciesTimer timer;
        for (size_t index = 0; index < count; ++index) {
            Prefetch(index, count);
            TOrg* org = FOrgs[index];
            if (org) {
                FCurrentIndex = int32_t(index);
                timer.Turn(org->SpeciesRec);
                org->Step();
                // A death in the turn emptied the slot; the organism may be gone.
                org = FOrgs[index];
            }
            if (!org) {
                ++passed;
                continue;
            }
            if (kept != index) {
                FOrgs[kept] = org;
                FOrgs[index] = nullptr;
                org->ListIndex = int32_t(kept);
            }
            ++kept;
        }
    } catch (...) {
        EndStepStats(*this);
        PackLists();
        FStepping = false;
        throw;
    }
    // The children born in this step follow the packed part.
    for (size_t index = count; index < FOrgs.size(); ++index) {
        TOrg* org = FOrgs[index];
        if (!org) {
            ++passed;
            continue;
        }
        FOrgs[kept] = org;
        org->ListIndex = int32_t(kept++);
    }
    // Deaths the loop did not go past (a fight lost by an organism already
    // moved down) left holes in the packed part: those need a full packing.
    FOrgs.resize(kept);
    FEmptiedOrgSlots -= passed;
    PackLists();
    EndStepStats(*this);

    ++Cycle;
    int32_t maxCount = 1;
    for (int32_t v : FHistory)
        maxCount = std::max(maxCount, v);
    FMaxCount = maxCount;

    FStepping = false;
}

// Removes the empty slots of Orgs, keeping the order of the rest; skipped
// when EmptiedOrgSlots says there are none. The cell lists never hold empty
// slots (see CellLists.h).
void TEnv::PackLists() {
    if (FEmptiedOrgSlots > 0) {
        size_t kept = 0;
        const size_t count = FOrgs.size();
        for (size_t i = 0; i < count; ++i) {
            // Every organism behind the first emptied slot gets a new index:
            // fetch the ones ahead so their writes do not queue up one by one.
            if (i + PrefetchPackAhead < count) __builtin_prefetch(FOrgs[i + PrefetchPackAhead], 1);
            TOrg* org = FOrgs[i];
            if (!org) continue;
            org->ListIndex = int32_t(kept);
            FOrgs[kept++] = org;
        }
        FOrgs.resize(kept);
        FEmptiedOrgSlots = 0;
    }
}
