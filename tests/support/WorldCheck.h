// Test helper: checks the bookkeeping invariants of a world against its
// organisms. Returns an empty string when everything holds, else what broke.
#pragma once

#include <string>

class TEnv;

// Outside a step: the flags are at rest; the layers and images have the
// world's size and every pixel matches its cell; TotalFood is the sum of the
// food map; Orgs has no empty slot, every organism's ListIndex is its
// position, it holds only the world's reference, is not Running or Killed,
// stands inside the world and has a memory of its size; every cell list holds
// exactly the organisms standing on that cell in a well-linked list, and
// CellCount their number; History slot 0 counts the organisms of each species
// (MaxCount is not checked: reading a file keeps its earlier value by design
// until the next step); OrgFood is the sum of Mass +
// Vacuole + Energy (unless checkOrgFood is false: with DistributeEnergy off a
// death leaves OrgFood above that sum by design).
std::string CheckWorld(const TEnv& env, bool checkOrgFood = true);
