// Taking organisms out of the world and putting them back exactly, and the
// world's tally of what an edit changes besides its layers and organisms:
// what undoing the user's edits needs from the core.
//
// Contract: a snapshot holds everything the world keeps of an organism (its
// body, memory, cell, ages, colour, name and identity) and where it stood:
// its place in Orgs and in its cell's list, both counted in the world as it
// was before the edit took any organism out. Putting back a set of
// organisms taken out by one edit, in a world that has not changed since,
// restores Orgs and every cell list exactly; in a world that has changed,
// the places are kept as far as the lists are long enough. Nothing here runs
// in a step or costs the step anything.
#pragma once

#include "core/world/Random.h"
#include "core/world/SpeciesStats.h"

#include <cstdint>
#include <vector>

class TEnv;
class TOrg;

struct TOrgSnapshot {
    uint64_t Serial = 0;
    uint8_t Mass = 0;
    uint8_t Vacuole = 0;
    uint8_t Energy = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t MovesLeft = 0;
    int32_t Age = 0;
    int32_t MaxAge = 0;
    int32_t Generation = 0;
    uint32_t Color = 0;
    char Species[64] = {};
    std::vector<int32_t> Memory; // MemorySize entries
    int32_t ListIndex = 0;       // place in Orgs
    int32_t CellPlace = 0;       // place in its cell's list, 0 first
};

// The organism's identity, given at the first request; never 0, and never
// the same for two organisms of one process.
uint64_t OrgSerial(TOrg& org);
// Everything needed to put `org` (alive, outside a step) back later.
TOrgSnapshot SnapshotOrg(TOrg& org);

// What an edit changes in the world besides the layers and the organisms
// themselves: the generator (brushes draw from it, bodies are scattered with
// it), the graph's scale, the food held by organisms as the world counts it
// (a death with DistributeEnergy off leaves it above the organisms' sum) and
// the species' statistics (a kill counts a death).
struct TEnvTally {
    TRandom Generator;
    int32_t MaxCount = 1;
    int32_t OrgFood = 0;
    std::vector<TSpeciesStats> Stats; // in SpeciesList order
};
