/*
 * Moves the simulation options between the settings store and a TSimOptions value, correcting
 * out-of-range numbers on the way in. The sandbox and reload settings and the call limit are not
 * part of that value: loading puts them into state kept elsewhere, and storing reads them back
 * from there. The store must be open for loading and storing to reach the file; otherwise reads
 * give their defaults and writes do nothing.
 */
#include "ui/settings/Prefs.h"

#include "core/plugin/CallWatchdog.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/ReloadSpeciesSetting.h"
#include "ui/settings/SettingsLimits.h"
#include "ui/settings/SpeciesSandboxSetting.h"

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

TSimOptions LoadSimulationOptions(TRegistryEx& reg,
                                  const std::function<void(const QString&)>& note) {
    TSimOptions options = OptionsBeforeLoading();
    options.FuzzyAttack = reg.ReadBoolDef("FuzzyAttack", true);
    options.EnergyPerStep = reg.ReadIntegerDef("EnergyPerStep", 1);
    options.DistributeEnergy = reg.ReadBoolDef("DistributeEnergy", true);
    options.ChemGoAway = reg.ReadBoolDef("ChemGoAway", true);
    options.CompressENVFiles = reg.ReadBoolDef("CompressENVFiles", false);
    LoadSpeciesSandboxSetting(reg);
    LoadReloadSpeciesSetting(reg);
    const double gamma = reg.ReadFloatDef("FoodGamma", 1.0);
    options.FoodGamma = SensibleGamma(gamma);
    const int callTimeout = reg.ReadIntegerDef("CallTimeout", DefaultCallTimeoutSeconds);
    // The check comes before the conversion to milliseconds, so only a limit in range, or the
    // default, is multiplied by 1000.
    if (callTimeout < 0 || callTimeout > MaxCallTimeoutSeconds) {
        note(QString::fromUtf8("Limit volání modulu druhu %1 s byl mimo rozsah 0 až %2 s; "
                               "použito %3 s.")
                 .arg(callTimeout)
                 .arg(MaxCallTimeoutSeconds)
                 .arg(DefaultCallTimeoutSeconds));
        SetPluginCallTimeout(DefaultCallTimeoutSeconds * 1000);
    } else {
        SetPluginCallTimeout(callTimeout * 1000);
    }
    // Compared in single precision, so a stored 0.1, which float cannot hold exactly as the double
    // does, is not reported as corrected. A NaN equals nothing, so its replacement by 1.0 is
    // noted.
    if (!(options.FoodGamma == float(gamma)))
        note(QString::fromUtf8("Gama potravy %1 je mimo rozsah; použito %2.")
                 .arg(gamma)
                 .arg(options.FoodGamma));
    return options;
}

void StoreSimulationOptions(TRegistryEx& reg, const TSimOptions& options) {
    reg.WriteBool("FuzzyAttack", options.FuzzyAttack);
    reg.WriteInteger("EnergyPerStep", options.EnergyPerStep);
    reg.WriteBool("DistributeEnergy", options.DistributeEnergy);
    reg.WriteBool("ChemGoAway", options.ChemGoAway);
    reg.WriteBool("CompressENVFiles", options.CompressENVFiles);
    reg.WriteFloat("FoodGamma", double(options.FoodGamma));
    // The division drops a part of a second: a limit of 1500 ms would be stored as 1.
    reg.WriteInteger("CallTimeout", PluginCallTimeout() / 1000);
    StoreSpeciesSandboxSetting(reg);
    StoreReloadSpeciesSetting(reg);
}
