// The folders species are loaded from when the user names none: the
// program's species folder (org beside the program in a build tree,
// lib/zymora/org under the prefix of an installed one), then the user's own
// folder (a user may not be allowed to write beside an installed program).
#pragma once

#include <string>
#include <vector>

// ShippedFolder(ProgramFolder(), "org").
std::string ProgramSpeciesFolder();

// $XDG_DATA_HOME/Harvelo/Zymora/org, with $HOME/.local/share standing in for
// an unset, empty or relative $XDG_DATA_HOME. Empty when neither is usable.
std::string UserSpeciesFolder();
// The user's Zymora folder, $XDG_DATA_HOME/Harvelo/Zymora ($HOME/.local/share
// standing in); empty when neither is an absolute path.
std::string UserZymoraFolder();

// The program's folder, then the user's (when there is one).
std::vector<std::string> DefaultSpeciesFolders();
