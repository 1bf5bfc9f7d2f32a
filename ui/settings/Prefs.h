// The global simulation options. They are the core's program-wide variables
// (Options.h); this unit adds the state they hold before the settings are
// loaded.
#pragma once

#include "core/world/Options.h"

// Puts the six options in their state before loading: every flag false,
// EnergyPerStep 0, FoodGamma 1.0. Loading the settings then gives each its
// stored value or its default.
void SetOptionsBeforeLoading();
