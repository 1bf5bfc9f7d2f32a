#include "render/WorldFrame.h"

#include "core/world/Env.h"
#include "core/world/Org.h"

#include <algorithm>

namespace {
// How many organisms ahead of the one being copied are fetched into the cache.
constexpr size_t PrefetchDistance = 8;
} // namespace

void TWorldFrame::Capture(const TEnv& env) {
    Width = env.Width;
    Height = env.Height;
    Cycle = env.Cycle;
    Food.assign(env.FoodImage().begin(), env.FoodImage().end());
    Chem.assign(env.ChemImage().begin(), env.ChemImage().end());
    const std::vector<TOrg*>& orgs = env.Orgs();
    Orgs.resize(orgs.size());
    Handles.resize(orgs.size());
    size_t n = 0;
    for (size_t i = 0; i < orgs.size(); ++i) {
        // Organisms lie scattered in memory: ask for the ones a few ahead,
        // their colour past the first 64 bytes included.
        if (i + PrefetchDistance < orgs.size()) {
            const char* ahead = reinterpret_cast<const char*>(orgs[i + PrefetchDistance]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        const TOrg* org = orgs[i];
        if (!org) continue;
        Orgs[n] = {uint8_t(org->X), uint8_t(org->Y), org->Mass, org->Color, org->SpeciesColor()};
        Handles[n] = org;
        ++n;
    }
    Orgs.resize(n);
    Handles.resize(n);
}

int64_t TWorldFrame::IndexOf(const TOrg* org) const {
    if (!org) return -1;
    const auto at = std::find(Handles.begin(), Handles.end(), org);
    return at == Handles.end() ? -1 : int64_t(at - Handles.begin());
}
