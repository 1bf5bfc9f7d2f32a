#include "ui/settings/Prefs.h"

TSimOptions OptionsBeforeLoading() {
    TSimOptions options;
    options.FuzzyAttack = false;
    options.EnergyPerStep = 0;
    options.DistributeEnergy = false;
    options.ChemGoAway = false;
    options.CompressENVFiles = false;
    options.FoodGamma = 1.0f;
    return options;
}
