// The simulation options as the settings loader starts from them. The options
// themselves belong to the world (TEnv::Options); the main window fills them
// from the settings and hands them to its world.
#pragma once

#include "core/world/Options.h"

#include <QString>

#include <functional>

class TRegistryEx;

// The six options before loading: every flag false, EnergyPerStep 0,
// FoodGamma 1.0. Loading the settings then gives each its stored value or its
// default.
TSimOptions OptionsBeforeLoading();

// The six options' keys, the plug-in call limit ("CallTimeout", in
// seconds: the program's, never a world's), "SpeciesSandbox"
// (SpeciesSandboxSetting.h, stored for the next start) and "ReloadSpecies"
// (ReloadSpeciesSetting.h). A limit out of range takes the
// default and a gamma out of range the nearest sensible one; each correction
// is passed to `note`. Loading starts from OptionsBeforeLoading() and returns
// the options for the world; the call limit is set at once.
TSimOptions LoadSimulationOptions(TRegistryEx& reg,
                                  const std::function<void(const QString&)>& note);
void StoreSimulationOptions(TRegistryEx& reg, const TSimOptions& options);
