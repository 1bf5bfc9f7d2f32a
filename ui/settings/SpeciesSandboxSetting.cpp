/*
 * Keeps the sandbox state of this run apart from the stored choice: the start-up read sets both,
 * while later loads and edits change only the stored one.
 */
#include "ui/settings/SpeciesSandboxSetting.h"

#include "core/plugin/SpeciesSandbox.h"
#include "ui/settings/IniStore.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString Key = QStringLiteral("SpeciesSandbox");
bool InForce = true;
bool TurnedOff = false;
bool Stored = true;

} // namespace

bool ReadSpeciesSandboxAtStart(const QString& settingsFile) {
    bool on = true;
    if (QFileInfo::exists(settingsFile)) {
        const QSettings file(settingsFile, QSettings::IniFormat);
        bool number = false;
        const int value = file.value(Key, 1).toInt(&number);
        // A missing key reads as 1, and text that is no number leaves the sandbox on; only a
        // readable 0 turns it off.
        if (file.status() == QSettings::NoError && number) on = value != 0;
    }
    Stored = on;
    TurnedOff = !on;
    // With 1 stored but SpeciesSandboxByDefault() false, InForce is false while TurnedOff stays
    // false too.
    InForce = on && SpeciesSandboxByDefault();
    return InForce;
}

bool SpeciesSandboxInForce() {
    return InForce;
}

bool SpeciesSandboxTurnedOff() {
    return TurnedOff;
}

bool SpeciesSandboxSetting() {
    return Stored;
}

void SetSpeciesSandboxSetting(bool on) {
    Stored = on;
}

void LoadSpeciesSandboxSetting(TRegistryEx& reg) {
    Stored = reg.ReadBoolDef(Key, true);
}

void StoreSpeciesSandboxSetting(TRegistryEx& reg) {
    reg.WriteBool(Key, Stored);
}
