/*
 * Range and name checks that either store a value in the options or throw before writing anything.
 * They work on plain C++ values, so they need no interpreter lock and also run inside jobs on a
 * world's thread.
 */
#include "python/WorldArguments.h"

#include <cmath>
#include <stdexcept>

void BadArgument(const std::string& what) {
    throw std::invalid_argument("Chybný argument: " + what);
}

int64_t CheckRange(int64_t value, int64_t lo, int64_t hi, const std::string& what) {
    if (value < lo || value > hi)
        BadArgument(what + " " + std::to_string(value) + " (čekáno " + std::to_string(lo) + ".." +
                    std::to_string(hi) + ")");
    return value;
}

bool KnownOption(const std::string& name) {
    for (const char* known : OptionNames)
        if (name == known) return true;
    return false;
}

void SetFlagOption(TSimOptions& options, const std::string& name, int64_t value) {
    if (value != 0 && value != 1) BadArgument(name + " přijímá jen 0 nebo 1");
    // Only the four bool options are mapped. EnergyPerStep and FoodGamma leave the pointer null
    // and are refused here, so SetOption has to branch them off earlier.
    bool* flag = name == "FuzzyAttack"        ? &options.FuzzyAttack
                 : name == "DistributeEnergy" ? &options.DistributeEnergy
                 : name == "ChemGoAway"       ? &options.ChemGoAway
                 : name == "CompressENVFiles" ? &options.CompressENVFiles
                                              : nullptr;
    if (!flag) BadArgument("neznámá volba simulace \"" + name + "\"");
    *flag = value == 1;
}

void SetEnergyPerStep(TSimOptions& options, int64_t value) {
    if (value < 0 || value > 10) BadArgument("EnergyPerStep musí ležet v rozsahu 0..10");
    options.EnergyPerStep = int32_t(value);
}

// The negated comparison also catches NaN, for which value > 0 is false. 1e300 is finite as a
// double but infinite as a float, so it is refused.
void SetFoodGamma(TSimOptions& options, double value) {
    // As a float, the type the option holds.
    if (!(value > 0) || !std::isfinite(float(value)))
        BadArgument("FoodGamma musí být kladné konečné číslo");
    options.FoodGamma = float(value);
}
