// Snapshots of organisms, putting them back, and the world's tally.
#include "core/world/OrgSnapshot.h"

#include "core/world/Env.h"
#include "core/world/Org.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>

uint64_t OrgSerial(TOrg& org) {
    static std::atomic<uint64_t> last{0};
    if (org.Serial == 0) org.Serial = ++last;
    return org.Serial;
}

TOrgSnapshot SnapshotOrg(TOrg& org) {
    TOrgSnapshot s;
    s.Serial = OrgSerial(org);
    s.Mass = org.Mass;
    s.Vacuole = org.Vacuole;
    s.Energy = org.Energy;
    s.X = org.X;
    s.Y = org.Y;
    s.MovesLeft = org.MovesLeft;
    s.Age = org.Age;
    s.MaxAge = org.MaxAge;
    s.Generation = org.Generation;
    s.Color = org.Color;
    std::memcpy(s.Species, org.Species, sizeof s.Species);
    if (org.MemorySize > 0) s.Memory.assign(org.Memory, org.Memory + org.MemorySize);
    s.ListIndex = org.ListIndex;
    int32_t place = 0;
    for (const TOrg* o = org.Env->CellOrgs()[TEnv::CellIndex(org.X, org.Y)].First; o && o != &org;
         o = o->CellNext())
        ++place;
    s.CellPlace = place;
    return s;
}

std::vector<TOrg*> TEnv::RestoreOrgs(const std::vector<TOrgSnapshot>& snapshots) {
    FOwner.Check("TEnv::RestoreOrgs");
    std::vector<TOrg*> made;
    made.reserve(snapshots.size());
    FOrgs.reserve(FOrgs.size() + snapshots.size());
    // Places in Orgs and in the cells' lists, for the organisms made so far;
    // also when a species is missing, so the world stays consistent.
    auto place = [&] {
        const size_t count = made.size();
        std::vector<size_t> order(count);
        std::iota(order.begin(), order.end(), size_t(0));
        // Inserting in ascending order of the places they held before the
        // edit puts each back where it stood.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return snapshots[a].ListIndex < snapshots[b].ListIndex;
        });
        std::vector<TOrg*> merged;
        merged.reserve(FOrgs.size() + count);
        size_t old = 0;
        for (size_t i : order) {
            while (merged.size() < size_t(std::max(snapshots[i].ListIndex, 0)) &&
                   old < FOrgs.size())
                merged.push_back(FOrgs[old++]);
            merged.push_back(made[i]);
        }
        while (old < FOrgs.size())
            merged.push_back(FOrgs[old++]);
        FOrgs.swap(merged);
        for (size_t i = 0; i < FOrgs.size(); ++i)
            FOrgs[i]->ListIndex = int32_t(i);

        // Each was made at its cell's end; by ascending place in each cell,
        // it moves to its place (every organism before it there is back).
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const int32_t ca = CellIndex(snapshots[a].X, snapshots[a].Y);
            const int32_t cb = CellIndex(snapshots[b].X, snapshots[b].Y);
            return ca != cb ? ca < cb : snapshots[a].CellPlace < snapshots[b].CellPlace;
        });
        for (size_t i : order) {
            const TOrg* org = made[i];
            FCells.MoveTo(size_t(CellIndex(org->X, org->Y)), org->CellSlot, snapshots[i].CellPlace);
        }
    };
    try {
        for (const TOrgSnapshot& s : snapshots) {
            TOrg* org = TOrg::Create(s.Mass, s.Vacuole, s.Energy, s.X, s.Y, s.Color, s.Species,
                                     s.Age, s.MaxAge, s.Generation, int32_t(s.Memory.size()), this);
            if (!s.Memory.empty())
                std::memcpy(org->Memory, s.Memory.data(), s.Memory.size() * sizeof(int32_t));
            org->MovesLeft = s.MovesLeft;
            org->Serial = s.Serial;
            made.push_back(org);
        }
    } catch (...) {
        place();
        throw;
    }
    place();
    return made;
}

TEnvTally TEnv::Tally() const {
    FOwner.Check("TEnv::Tally");
    TEnvTally tally;
    tally.Generator = FRandom;
    tally.MaxCount = FMaxCount;
    tally.OrgFood = FOrgFood;
    tally.Stats.reserve(SpeciesList.size());
    for (const auto& species : SpeciesList)
        tally.Stats.push_back(species->Stats);
    return tally;
}

void TEnv::RestoreTally(const TEnvTally& tally) {
    FOwner.Check("TEnv::RestoreTally");
    FRandom = tally.Generator;
    FMaxCount = tally.MaxCount;
    FOrgFood = tally.OrgFood;
    // A species appended since the tally (a library found while the window
    // runs) keeps its statistics: the edit did not touch them. Species are
    // never taken out, so the tally's are the first ones.
    for (size_t i = 0; i < std::min(SpeciesList.size(), tally.Stats.size()); ++i)
        SpeciesList[i]->Stats = tally.Stats[i];
}
