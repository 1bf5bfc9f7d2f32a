#include "core/plugin/LibraryCopy.h"

#include "core/base/ErrnoText.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::atomic<int> CopyCount{0};

// Size and modification time: a file being written changes one of them.
bool SameFileState(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino;
}

} // namespace

std::string MakeLibraryCopyFolder(std::string& reason) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zymora-druhy-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        reason = "složku pro kopie knihoven nelze vytvořit: " + ErrnoText(errno);
        return {};
    }
    return pattern;
}

std::string CopyLibraryPrivately(const std::string& path, const std::string& folder,
                                 std::string& reason) {
    struct stat before {
    }, after{};
    if (stat(path.c_str(), &before) != 0) {
        reason = "knihovnu nelze přečíst: " + ErrnoText(errno);
        return {};
    }
    const fs::path to = fs::path(folder) / std::to_string(++CopyCount) / fs::path(path).filename();
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (!error) fs::copy_file(path, to, fs::copy_options::overwrite_existing, error);
    if (error) {
        reason = "knihovnu nelze zkopírovat: " + error.message();
        return {};
    }
    if (stat(path.c_str(), &after) != 0 || !SameFileState(before, after)) {
        reason = "knihovna se během kopírování změnila";
        fs::remove(to, error);
        return {};
    }
    return to.string();
}
