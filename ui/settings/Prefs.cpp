#include "ui/settings/Prefs.h"

void SetOptionsBeforeLoading() {
    FuzzyAttack = false;
    EnergyPerStep = 0;
    DistributeEnergy = false;
    ChemGoAway = false;
    CompressENVFiles = false;
    FoodGamma = 1.0f;
}
