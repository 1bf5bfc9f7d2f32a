// Test helper: checks the bookkeeping invariants of a world against its
// organisms. Returns an empty string when everything holds, else what broke.
#pragma once

#include <string>

class TEnv;

// Outside a step: no empty slot in Orgs; every organism's ListIndex is its
// position; every cell list holds exactly the organisms standing on that cell
// (and CellCount their number); History slot 0 counts the organisms of each
// species; OrgFood is the sum of Mass + Vacuole + Energy; TotalFood is the sum
// of the food map; Stepping and Clearing are off; no organism is Running.
std::string CheckWorld(const TEnv& env);
