/*
 * Holds process-wide option values and puts their defaults back on request.
 */
#include "core/world/Options.h"

bool FuzzyAttack = true;
int32_t EnergyPerStep = 1;
bool DistributeEnergy = true;
bool ChemGoAway = true;
bool CompressENVFiles = false;
float FoodGamma = 1.0f;

// These literals repeat the initialisers above; change both together.
void ResetOptions() {
    FuzzyAttack = true;
    EnergyPerStep = 1;
    DistributeEnergy = true;
    ChemGoAway = true;
    CompressENVFiles = false;
    FoodGamma = 1.0f;
}
