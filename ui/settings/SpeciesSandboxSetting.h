// The setting "Zabezpečení druhů" (key SpeciesSandbox: 0 off, 1 on, default
// 1): whether the window's species run in the species sandbox
// (core/plugin/SpeciesSandbox.h). A sandbox cannot be lifted from a thread,
// so the value read at start holds for the whole run; the options dialog
// changes the stored value, which takes effect at the next start.
#pragma once

#include <QString>

class TRegistryEx;

// Reads the key from `settingsFile` without changing the file (a corrupt
// one is left to the settings loader to report) and remembers the result
// as the one in force. Off also when the environment variable
// ZYMORA_SANDBOX is "off" (SpeciesSandboxByDefault).
bool ReadSpeciesSandboxAtStart(const QString& settingsFile);
bool SpeciesSandboxInForce();
// The user's settings turned the sandbox off for this run (the title says
// so; the environment variable of the sanitizer runs does not count).
bool SpeciesSandboxTurnedOff();

// The stored value, as the dialog shows and edits it.
bool SpeciesSandboxSetting();
void SetSpeciesSandboxSetting(bool on);

void LoadSpeciesSandboxSetting(TRegistryEx& reg);
void StoreSpeciesSandboxSetting(TRegistryEx& reg);
