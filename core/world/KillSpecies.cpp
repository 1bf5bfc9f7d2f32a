// Removing a whole species from the world at once.
#include "core/world/Env.h"

#include "core/world/Org.h"

int32_t TEnv::KillSpecies(const TSpecies* species) {
    // While Stepping a dying organism only empties its slot; one packing at
    // the end then replaces an erase per organism.
    FStepping = true;
    int32_t killed = 0;
    for (TOrg* org : std::vector<TOrg*>(FOrgs)) {
        if (org->SpeciesRec != species) continue;
        org->Die();
        ++killed;
    }
    PackLists();
    FStepping = false;
    return killed;
}
