// Where the module finds the species when the caller names no folder, as the
// runner does relative to itself: the module's package folder is
// build/python/zymora in a build tree (species in build/org) and
// <prefix>/lib/python3/dist-packages/zymora when installed (species in
// <prefix>/lib/zymora/org).
#pragma once

#include <string>
#include <vector>

// The folder of the shared object that holds this code.
std::string ModuleFolder();

// The species folder for a module in `moduleFolder`: the build tree's when it
// is a folder, else the installed one when that is a folder, else the build
// tree's, so that the message about a missing folder names where a build
// has it.
std::string ModuleSpeciesFolder(const std::string& moduleFolder);

// ModuleSpeciesFolder(ModuleFolder()), then the user's folder when it exists.
std::vector<std::string> ModuleDefaultSpeciesFolders();
