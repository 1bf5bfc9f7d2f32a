// Checks of the values Python hands the module, with the runner's limits and
// Czech messages. A bad value raises std::invalid_argument (ValueError in
// Python) before anything changes; a value of the wrong kind is the
// binding's TypeError.
#pragma once

#include "core/world/Options.h"

#include <cstdint>
#include <string>

// "Chybný argument: <what>", as the runner's messages.
[[noreturn]] void BadArgument(const std::string& what);

// `value` in [lo, hi], else BadArgument naming `what` and the range.
int64_t CheckRange(int64_t value, int64_t lo, int64_t hi, const std::string& what);

// The names of the six options, in the order of TSimOptions.
inline constexpr const char* OptionNames[] = {"FuzzyAttack", "EnergyPerStep",    "DistributeEnergy",
                                              "ChemGoAway",  "CompressENVFiles", "FoodGamma"};

// Whether `name` is one of OptionNames.
bool KnownOption(const std::string& name);
// Sets the flag option `name` from 0 or 1 (the runner's --set values).
void SetFlagOption(TSimOptions& options, const std::string& name, int64_t value);
// EnergyPerStep in 0..10.
void SetEnergyPerStep(TSimOptions& options, int64_t value);
// FoodGamma: a number above 0 that is finite as a float.
void SetFoodGamma(TSimOptions& options, double value);
