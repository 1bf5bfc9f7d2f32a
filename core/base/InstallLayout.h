// Where the files shipped with the programs are found. A build tree keeps
// them beside the programs (org/, help/, examples/); an installed tree keeps
// the programs in <prefix>/bin, the species in <prefix>/lib/zymora/org and
// the help and the example world in <prefix>/share/zymora/{help,examples}.
#pragma once

#include <string>

// The folder `name` ("org", "help" or "examples") of the programs in
// `programFolder`: the one beside them when it is a folder, else the
// installed one relative to them when that is a folder (returned without the
// "bin/.." detour), else the one beside them, so that a message about a
// missing folder names where a build tree has it.
std::string ShippedFolder(const std::string& programFolder, const std::string& name);
