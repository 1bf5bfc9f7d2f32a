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
} // namespace

// Organisms lie scattered over the heap and stand on random cells; a large
// population spends most of its step waiting for memory. Fetch the organism
// a few turns ahead, and its cell's entries once the organism has arrived.
void TEnv::Prefetch(size_t index, size_t count) const {
    if (index + PrefetchOrgAhead < count) {
        if (const TOrg* org = FOrgs[index + PrefetchOrgAhead]) {
            __builtin_prefetch(org);
            __builtin_prefetch(reinterpret_cast<const char*>(org) + 64);
        }
    }
    if (index + PrefetchCellAhead < count) {
        if (const TOrg* org = FOrgs[index + PrefetchCellAhead]) {
            int32_t cell = CellIndex(org->X, org->Y);
            __builtin_prefetch(&FCellOrgs[size_t(cell)], 1);
            __builtin_prefetch(&FCellCount[size_t(cell)], 1);
        }
    }
}

void TEnv::Step() {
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
    size_t count = FOrgs.size();
    try {
        TSpeciesTimer timer;
        for (size_t index = 0; index < count; ++index) {
            Prefetch(index, count);
            TOrg* org = FOrgs[index];
            if (!org) continue;
            FCurrentIndex = int32_t(index);
            timer.Turn(org->SpeciesRec);
            org->Step();
        }
    } catch (...) {
        EndStepStats(*this);
        PackLists();
        FStepping = false;
        throw;
    }
    PackLists();
    EndStepStats(*this);

    ++Cycle;
    int32_t maxCount = 1;
    for (int32_t v : FHistory)
        maxCount = std::max(maxCount, v);
    FMaxCount = maxCount;

    FStepping = false;
}

// Removes the empty slots of Orgs, keeping the order of the rest. The cell
// lists never hold empty slots (see TCellList).
void TEnv::PackLists() {
    if (FEmptiedOrgSlots > 0) {
        size_t kept = 0;
        for (TOrg* org : FOrgs) {
            if (!org) continue;
            org->ListIndex = int32_t(kept);
            FOrgs[kept++] = org;
        }
        FOrgs.resize(kept);
        FEmptiedOrgSlots = 0;
    }
}
