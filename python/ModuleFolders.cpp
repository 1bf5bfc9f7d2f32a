/*
 * Finds species folders starting from the loaded shared object: dladdr yields its path, the parent
 * folder becomes the anchor, and fixed relative steps lead to two candidates that are tested on
 * disk. The user's folder is added last, so the module's own entry stays first.
 */
#include "python/ModuleFolders.h"

#include "core/plugin/SpeciesFolders.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace {

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error; // an unreadable path counts as no folder
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::string ModuleFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) || !info.dli_fname) return ".";
    std::error_code error;
    std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    // When the path cannot be resolved, the name reported by the loader is used as it stands.
    if (error) file = info.dli_fname;
    return file.parent_path().string();
}

std::string ModuleSpeciesFolder(const std::string& moduleFolder) {
    const std::filesystem::path module(moduleFolder);
    // The dots are folded as text, without touching the disk: /b/python/zymora becomes /b/org.
    const std::filesystem::path build = (module / ".." / ".." / "org").lexically_normal();
    if (IsFolder(build)) return build.string();
    const std::filesystem::path installed =
        (module / ".." / ".." / ".." / "zymora" / "org").lexically_normal();
    if (IsFolder(installed)) return installed.string();
    return build.string();
}

std::vector<std::string> ModuleDefaultSpeciesFolders() {
    std::vector<std::string> folders{ModuleSpeciesFolder(ModuleFolder())};
    if (std::string user = UserSpeciesFolder(); !user.empty() && IsFolder(user))
        folders.push_back(std::move(user));
    return folders;
}
