/*
 * Gives a process its own folder under the temporary folder and copies species libraries into
 * numbered subfolders of it. MakeLibraryCopyFolder writes an owner file identifying the running
 * process; RemoveStaleLibraryCopyFolders in a later run reads it back and compares it with what
 * /proc says now. An owner that cannot be established counts as alive, so its folder stays. File
 * errors come back as a reason text or an empty result.
 */
#include "core/plugin/LibraryCopy.h"

#include "core/base/ErrnoText.h"
#include "core/plugin/PluginLibrary.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* Prefix = "zymora-druhy-";

std::atomic<int> CopyCount{0};

// Size and modification time: a file being written changes one of them.
bool SameFileState(const struct stat& a, const struct stat& b) {
    // The inode catches a file replaced by renaming another over it, even when size and time
    // agree.
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino;
}

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The kernel's id of this boot; empty when unknown.
std::string BootId() {
    return FirstLine("/proc/sys/kernel/random/boot_id");
}

// "pid:[4026531836]" for the calling process's pid namespace; empty when unknown.
std::string PidNamespace() {
    std::error_code error;
    const fs::path link = fs::read_symlink("/proc/self/ns/pid", error);
    return error ? std::string() : link.string();
}

// The start time of process `pid` in clock ticks after the boot (field 22 of
// /proc/<pid>/stat); empty when no such process runs.
std::string StartTime(const std::string& pid) {
    // The process name in parentheses may itself hold spaces or ')', so fields are counted from
    // the last ')'. The first word after it is field 3, hence i starts at 3.
    const std::string stat = FirstLine("/proc/" + pid + "/stat");
    const size_t name = stat.rfind(')');
    if (name == std::string::npos) return {};
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return field;
    return {};
}

// The owner file's lines: boot id, pid namespace, pid, start time.
struct TOwner {
    std::string Boot, Namespace, Pid, Started;
};

bool ReadOwner(const fs::path& folder, TOwner& owner) {
    std::ifstream in(folder / "owner");
    if (!(std::getline(in, owner.Boot) && std::getline(in, owner.Namespace) &&
          std::getline(in, owner.Pid) && std::getline(in, owner.Started)))
        return false;
    // BootId, PidNamespace and StartTime give an empty text when they fail, which
    // MakeLibraryCopyFolder writes as an empty line; such an owner proves nothing, so its folder
    // is kept.
    return !owner.Boot.empty() && !owner.Namespace.empty() && !owner.Started.empty() &&
           !owner.Pid.empty() && owner.Pid.find_first_not_of("0123456789") == std::string::npos;
}

// Whether the folder's name is one MakeLibraryCopyFolder gives: the prefix,
// the pid, '-' and mkdtemp's six characters.
bool CopyFolderName(const std::string& name, std::string& pid) {
    if (name.rfind(Prefix, 0) != 0) return false;
    const size_t dash = name.find('-', std::char_traits<char>::length(Prefix));
    // In "zymora-druhy-123-abcdef" the prefix takes 13 characters, the dash stands at 16 and the
    // size is 23 = 16 + 7.
    if (dash == std::string::npos || name.size() != dash + 7) return false;
    pid = name.substr(std::char_traits<char>::length(Prefix),
                      dash - std::char_traits<char>::length(Prefix));
    return !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
}

// The order matters: another boot settles the question in whatever namespace, while a pid can be
// compared only within its own. StartTime is empty for a pid that no longer runs, which cannot
// equal Started, since ReadOwner refuses an empty one.
bool OwnerGone(const TOwner& owner) {
    const std::string boot = BootId();
    if (boot.empty()) return false;
    if (owner.Boot != boot) return true;
    if (owner.Namespace != PidNamespace()) return false;
    return StartTime(owner.Pid) != owner.Started;
}

} // namespace

std::string MakeLibraryCopyFolder(std::string& reason) {
    std::string pattern = TemporaryFolder() + "/" + Prefix + std::to_string(getpid()) + "-XXXXXX";
    // mkdtemp replaces the X's in place, so after it pattern is the folder's real path.
    if (!mkdtemp(pattern.data())) {
        reason = "složku pro kopie knihoven nelze vytvořit: " + ErrnoText(errno);
        return {};
    }
    const std::string pid = std::to_string(getpid());
    std::ofstream owner(pattern + "/owner");
    owner << BootId() << '\n' << PidNamespace() << '\n' << pid << '\n' << StartTime(pid) << '\n';
    // Closing flushes the buffer, so a failed write shows in the stream's state before the test
    // below.
    owner.close();
    if (!owner) {
        reason =
            "složku pro kopie knihoven nelze vytvořit: zápis do \"" + pattern + "/owner\" selhal";
        RemoveLibraryCopyFolder(pattern);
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
    // The counter is raised before use: the first copy goes to subfolder 1, and two libraries of
    // one file name cannot collide.
    const fs::path to = fs::path(folder) / std::to_string(++CopyCount) / fs::path(path).filename();
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (!error) fs::copy_file(path, to, fs::copy_options::overwrite_existing, error);
    if (error) {
        reason = "knihovnu nelze zkopírovat: " + error.message();
        return {};
    }
    // If the state differs, the copy may mix old and new bytes, so it is deleted.
    if (stat(path.c_str(), &after) != 0 || !SameFileState(before, after)) {
        reason = "knihovna se během kopírování změnila";
        fs::remove(to, error);
        return {};
    }
    return to.string();
}

TLibraryCopies CopyLibrariesPrivately(const std::vector<std::string>& folders,
                                      const std::string& folder) {
    TLibraryCopies copies;
    for (const std::string& from : folders)
        for (const std::string& name : ListFilesWithExtension(from, ".so")) {
            const std::string path = from + "/" + name;
            std::string reason;
            const std::string copy = CopyLibraryPrivately(path, folder, reason);
            if (copy.empty())
                copies.Failures[path] = reason;
            else
                copies.Copies[path] = copy;
        }
    return copies;
}

void RemoveLibraryCopyFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code error;
    fs::remove_all(folder, error);
}

int RemoveStaleLibraryCopyFolders() {
    std::error_code error;
    int removed = 0;
    for (fs::directory_iterator it(TemporaryFolder(), error), end; !error && it != end;
         it.increment(error)) {
        std::string pid;
        if (!CopyFolderName(it->path().filename().string(), pid)) continue;
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link with a fitting name is skipped, not
        // followed.
        if (lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
            continue;
        TOwner owner;
        if (!ReadOwner(it->path(), owner) || owner.Pid != pid || !OwnerGone(owner)) continue;
        // Kept apart from the loop's own error, so one folder that cannot be removed does not end
        // the sweep.
        std::error_code gone;
        if (fs::remove_all(it->path(), gone) > 0 && !gone) ++removed;
    }
    return removed;
}
