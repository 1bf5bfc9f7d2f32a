/*
 * Keeps one process-wide flag that the dialog side sets and the store loads or saves; it is false
 * until a load or a set.
 */
#include "ui/settings/ReloadSpeciesSetting.h"

#include "ui/settings/IniStore.h"

namespace {

const QString Key = QStringLiteral("ReloadSpecies");
bool On = false;

} // namespace

bool ReloadSpeciesSetting() {
    return On;
}

void SetReloadSpeciesSetting(bool on) {
    On = on;
}

void LoadReloadSpeciesSetting(TRegistryEx& reg) {
    On = reg.ReadBoolDef(Key, false);
}

void StoreReloadSpeciesSetting(TRegistryEx& reg) {
    reg.WriteBool(Key, On);
}
