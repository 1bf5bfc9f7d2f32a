#include "ui/settings/Prefs.h"

#include "core/plugin/CallWatchdog.h"
#include "ui/settings/IniStore.h"
#include "ui/settings/SettingsLimits.h"

void SetOptionsBeforeLoading() {
    FuzzyAttack = false;
    EnergyPerStep = 0;
    DistributeEnergy = false;
    ChemGoAway = false;
    CompressENVFiles = false;
    FoodGamma = 1.0f;
}

void LoadSimulationOptions(TRegistryEx& reg, const std::function<void(const QString&)>& note) {
    FuzzyAttack = reg.ReadBoolDef("FuzzyAttack", true);
    EnergyPerStep = reg.ReadIntegerDef("EnergyPerStep", 1);
    DistributeEnergy = reg.ReadBoolDef("DistributeEnergy", true);
    ChemGoAway = reg.ReadBoolDef("ChemGoAway", true);
    CompressENVFiles = reg.ReadBoolDef("CompressENVFiles", false);
    const double gamma = reg.ReadFloatDef("FoodGamma", 1.0);
    FoodGamma = SensibleGamma(gamma);
    const int callTimeout = reg.ReadIntegerDef("CallTimeout", DefaultCallTimeoutSeconds);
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
    if (!(FoodGamma == float(gamma)))
        note(QString::fromUtf8("Gama potravy %1 je mimo rozsah; použito %2.")
                 .arg(gamma)
                 .arg(FoodGamma));
}

void StoreSimulationOptions(TRegistryEx& reg) {
    reg.WriteBool("FuzzyAttack", FuzzyAttack);
    reg.WriteInteger("EnergyPerStep", EnergyPerStep);
    reg.WriteBool("DistributeEnergy", DistributeEnergy);
    reg.WriteBool("ChemGoAway", ChemGoAway);
    reg.WriteBool("CompressENVFiles", CompressENVFiles);
    reg.WriteFloat("FoodGamma", double(FoodGamma));
    reg.WriteInteger("CallTimeout", PluginCallTimeout() / 1000);
}
