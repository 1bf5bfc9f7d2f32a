// The small platform layer for species plug-ins: shared libraries loaded by
// full path, exports looked up by name, and the folder of the running program.
#pragma once

#include <string>
#include <vector>

// Loads the library at `path` with every symbol resolved now and kept local.
// Returns nullptr when it cannot be loaded.
void* LoadPluginLibrary(const std::string& path);
void* FindPluginExport(void* module, const char* name);
void UnloadPluginLibrary(void* module);

// The folder that holds the running executable (no trailing slash).
std::string ProgramFolder();

// Names (without folder) of the regular files in `folder`, hidden ones
// included, whose extension is `ext` compared without regard to case
// (ext with its dot, e.g. ".so"). Empty when the folder does not exist.
std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext);
