/*
 * Builds the species search list from the install layout and the environment; an empty path stands
 * for no user folder and is passed up.
 */
#include "core/plugin/SpeciesFolders.h"

#include "core/base/InstallLayout.h"
#include "core/plugin/PluginLibrary.h"

#include <cstdlib>

std::string ProgramSpeciesFolder() {
    return ShippedFolder(ProgramFolder(), "org");
}

std::string UserZymoraFolder() {
    std::string data;
    // The slash test also rejects an empty value, whose first character is the terminator.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        data = std::string(home) + "/.local/share";
    else
        return {};
    return data + "/Harvelo/Zymora";
}

std::string UserSpeciesFolder() {
    const std::string zymora = UserZymoraFolder();
    // Appending to an empty path would yield /org, at the filesystem root.
    return zymora.empty() ? zymora : zymora + "/org";
}

std::vector<std::string> DefaultSpeciesFolders() {
    std::vector<std::string> folders{ProgramSpeciesFolder()};
    if (std::string user = UserSpeciesFolder(); !user.empty()) folders.push_back(std::move(user));
    return folders;
}
