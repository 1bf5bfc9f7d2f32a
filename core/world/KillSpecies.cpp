// Removing a whole species, or a chosen set of organisms, from the world at once.
#include "core/world/Env.h"

#include "core/world/Org.h"

int32_t TEnv::KillSpecies(const TSpecies* species) {
    FOwner.Check("TEnv::KillSpecies");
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

int32_t TEnv::KillOrgs(const std::vector<TOrg*>& orgs) {
    FOwner.Check("TEnv::KillOrgs");
    // As above: one packing for the whole set.
    FStepping = true;
    for (TOrg* org : orgs)
        org->Die();
    PackLists();
    FStepping = false;
    return int32_t(orgs.size());
}
