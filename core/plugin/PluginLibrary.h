// The small platform layer for species plug-ins: shared libraries loaded by
// full path, exports looked up by name, and the folder of the running program.
#pragma once

#include <string>
#include <vector>

// Loads the library at `path` with every symbol resolved now and kept local.
// Returns nullptr when it cannot be loaded; PluginLoaderError then says why.
void* LoadPluginLibrary(const std::string& path);
// The dynamic linker's own text for the last failed load (English, as the
// C library writes it), without the library's path in front.
std::string PluginLoaderError(const std::string& path);
void* FindPluginExport(void* module, const char* name);
void UnloadPluginLibrary(void* module);

// The running executable's file, and the folder that holds it (no trailing slash).
std::string ProgramPath();
std::string ProgramFolder();

// 0 when `folder` can be listed, else the error number (ENOENT when it does
// not exist, ENOTDIR when it is a file).
int FolderAccessError(const std::string& folder);

// Names (without folder) of the regular files in `folder`, hidden ones
// included, whose extension is `ext` compared without regard to case
// (ext with its dot, e.g. ".so"). Empty when the folder does not exist.
std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext);
