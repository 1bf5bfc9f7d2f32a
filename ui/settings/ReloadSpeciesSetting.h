// The setting "Načítat změněné druhy automaticky" (key ReloadSpecies: 0 off,
// the default, 1 on): a species library rebuilt while the window runs is
// loaded between two steps as soon as it is complete, without the command
// "Simulace > Znovu načíst změněné druhy". The window's own, on the UI
// thread; the headless runner never reloads.
#pragma once

class TRegistryEx;

bool ReloadSpeciesSetting();
void SetReloadSpeciesSetting(bool on);
void LoadReloadSpeciesSetting(TRegistryEx& reg);
void StoreReloadSpeciesSetting(TRegistryEx& reg);
