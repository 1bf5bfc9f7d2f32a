// The simulation options as the settings loader starts from them. The options
// themselves belong to the world (TEnv::Options); the main window fills them
// from the settings and hands them to its world.
#pragma once

#include "core/world/Options.h"

// The six options before loading: every flag false, EnergyPerStep 0,
// FoodGamma 1.0. Loading the settings then gives each its stored value or its
// default.
TSimOptions OptionsBeforeLoading();
