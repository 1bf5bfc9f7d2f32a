// The program-wide simulation options. Plain variables: the settings layer
// stores them, the options dialog edits them and the core reads them at the
// moment of use.
#pragma once

#include <cstdint>

extern bool FuzzyAttack;      // fights won by weighted chance (true) or by strength alone
extern int32_t EnergyPerStep; // energy every organism loses at the start of its turn; 0..10
extern bool DistributeEnergy; // food leaving organisms returns to the food map
extern bool ChemGoAway;       // chemicals fade at random cells every step
extern bool CompressENVFiles; // environment files are written zlib-compressed
extern float FoodGamma;       // brightness curve of the food layer; > 0

// Puts all six options back to their defaults.
void ResetOptions();
