#include "core/base/InstallLayout.h"

#include <filesystem>
#include <system_error>

namespace {

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error; // an unreadable path counts as no folder
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::string ShippedFolder(const std::string& programFolder, const std::string& name) {
    const std::filesystem::path program(programFolder);
    const std::filesystem::path beside = program / name;
    if (IsFolder(beside)) return beside.string();
    // The species are architecture-dependent libraries, the rest is data.
    const std::filesystem::path installed =
        (program / ".." / (name == "org" ? "lib" : "share") / "zymora" / name).lexically_normal();
    if (IsFolder(installed)) return installed.string();
    return beside.string();
}
