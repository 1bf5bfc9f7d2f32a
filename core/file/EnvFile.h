// Environment files (.env) for callers of the core: what a read reports, the
// warning about unknown species, and reading or writing a file by path.
//
// Species names are UTF-8 in the program and code page 1250 in files. A
// loaded species whose name has no code page 1250 form is left out of the
// species list and history of the files written; organisms of such a species
// cannot be saved (the save fails before anything is written), so no file
// ever holds a name that would read back as another one.
#pragma once

#include "core/file/EnvFileStream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TEnv;

// What LoadFromStream found besides the world it installed.
struct TEnvFileFacts {
    uint32_t Version = 0;    // 0x00050000 or 0x00040000
    bool Compressed = false; // the body was a zlib stream
    int32_t OrgsInFile = 0;  // organism records in the file
    // Version 5: the writer's species names in its order (UTF-8).
    std::vector<std::string> FileSpecies;
    // Species names of the organisms left out because no loaded species has
    // them (UTF-8), in order of first appearance, without repeats that differ
    // only in case.
    std::vector<std::string> UnknownSpecies;
};

// The title and the text of the warning shown after reading a file whose
// organisms name species that are not loaded.
inline constexpr char UnknownSpeciesTitle[] = "Neznámé druhy organismů";
std::string UnknownSpeciesText(const std::string& fileName, const std::vector<std::string>& names);

// UTF-8 texts equal without regard to case, by Unicode's simple case mapping
// (the case rules of the user's locale for every language but Turkish).
// Bytes that are not valid UTF-8 compare as they are.
bool SameTextIgnoreCase(std::string_view a, std::string_view b);
// The key SameTextIgnoreCase compares: equal keys for equal texts.
std::u32string FoldedText(std::string_view utf8);

// Reads the file at `path` into the world (TEnv::LoadFromStream).
TEnvFileFacts LoadEnvFile(TEnv& env, const std::string& path);
// Writes the world to `path` (TEnv::SaveToStream) through a temporary file
// that replaces the old one only when it is complete and on the disk.
void SaveEnvFile(TEnv& env, const std::string& path);
