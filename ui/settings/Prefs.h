// The global simulation options. They are the core's program-wide variables
// (Options.h); this unit adds the state they hold before the settings are
// loaded.
#pragma once

#include "core/world/Options.h"

#include <QString>

#include <functional>

class TRegistryEx;

// Puts the six options in their state before loading: every flag false,
// EnergyPerStep 0, FoodGamma 1.0. Loading the settings then gives each its
// stored value or its default.
void SetOptionsBeforeLoading();

// The six options' keys and the plug-in call limit ("CallTimeout", in
// seconds: the program's, never a world's). A limit out of range takes the
// default and a gamma out of range the nearest sensible one; each correction
// is passed to `note`. The food palette is the caller's to renew.
void LoadSimulationOptions(TRegistryEx& reg, const std::function<void(const QString&)>& note);
void StoreSimulationOptions(TRegistryEx& reg);
