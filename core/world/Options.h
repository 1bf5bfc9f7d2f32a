// TSimOptions: the six simulation options a world runs by. A plain value: each
// world holds its own (TEnv::Options, changed through TEnv::ApplyOptions), the
// window's settings and the runner's --set fill one in, and species read the
// world's copy through IOrg::GetOptions. The field names are the settings keys.
#pragma once

#include <cstdint>

struct TSimOptions {
    bool FuzzyAttack = true;       // fights won by weighted chance (true) or by strength alone
    int32_t EnergyPerStep = 1;     // energy every organism loses at the start of its turn; 0..10
    bool DistributeEnergy = true;  // food leaving organisms returns to the food map
    bool ChemGoAway = true;        // chemicals fade at random cells every step
    bool CompressENVFiles = false; // environment files are written zlib-compressed
    float FoodGamma = 1.0f;        // brightness curve of the food layer; > 0

    bool operator==(const TSimOptions&) const = default;
};
