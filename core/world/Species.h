// One loaded species plug-in.
#pragma once

#include "core/plugin/PluginFault.h"
#include "core/world/Palettes.h"
#include "core/world/SpeciesStats.h"

#include <zymora_org.h>

#include <cstdint>
#include <string>

struct TSpecies {
    std::string Name;     // file name without extension, at most 63 bytes
    std::string FileName; // file name without folder, as found in its folder
    std::string Path;     // the library's folder and file name
    void* Module = nullptr;
    ZymOrgRunFn OrgRun = nullptr;
    TColor Color = 0;  // SpeciesColors[Index mod 14]
    int32_t Index = 0; // position in SpeciesList and column in History
    TSpeciesStats Stats;
    TCodeRange Code; // where the library lies, found at its first call
};

// The longest species name in bytes; it must fit a zero-terminated 64-byte field.
inline constexpr int MaxSpeciesName = 63;

// Case-insensitive name comparison for species lookups: the letters a..z fold
// to A..Z, every other byte must be equal.
bool SameSpeciesName(const char* a, const char* b);
