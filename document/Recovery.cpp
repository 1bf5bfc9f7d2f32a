/*
 * Keeps one recovery copy of the world per process, with a file lock telling the copies of running
 * processes from abandoned ones. Save writes the copy under a temporary name, locks it and only
 * then puts it in place, holding the descriptor in LockFd; the system drops the lock when the
 * process ends. Orphans therefore offers just the files it can lock itself, and each TRecoveryFile
 * carries that lock on. Adopt moves such a file to this process's own name and takes its lock
 * over, while Discard deletes it.
 */
#include "document/Recovery.h"

#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"
#include "core/file/EnvFileFormat.h"
#include "core/file/EnvFileStream.h"
#include "core/world/Env.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

constexpr char Prefix[] = "recovery-";
constexpr char Suffix[] = ".env";

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// "recovery-<digits>.env"
bool IsRecoveryName(const std::string& name) {
    const size_t prefix = sizeof Prefix - 1, suffix = sizeof Suffix - 1;
    if (name.size() <= prefix + suffix || name.compare(0, prefix, Prefix) != 0 ||
        name.compare(name.size() - suffix, suffix, Suffix) != 0)
        return false;
    return std::all_of(name.begin() + prefix, name.end() - suffix,
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in the name of a temporary file a save left behind,
// ".recovery-<pid>.env.XXXXXX", or 0.
pid_t WriterOfTemporary(const std::string& name) {
    const std::string start = std::string(".") + Prefix;
    if (name.compare(0, start.size(), start) != 0) return 0;
    const size_t end = name.find(std::string(Suffix) + ".", start.size());
    // Nine digits at most keep the number within a 32-bit pid_t. In ".recovery-4711.env.Ab12Cd"
    // the digits run from index 10 up to 14 and give 4711.
    if (end == std::string::npos || end == start.size() || end - start.size() > 9) return 0;
    pid_t pid = 0;
    for (size_t i = start.size(); i < end; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Makes `folder` and its missing parents, the new ones readable by the user only.
void MakeFolder(const std::string& folder) {
    // The search starts past a leading slash: for "/a/b" it makes "/a", then, with no slash left,
    // the whole "/a/b". A folder that exists already is no error.
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw EZymError("Složku \"" + folder + "\" nelze vytvořit: " + ErrnoText(errno) + ".");
    }
}

int32_t LoadInt32(int fd, off_t offset, bool& ok) {
    int32_t value = 0;
    ok = ok && pread(fd, &value, sizeof value, offset) == ssize_t(sizeof value);
    return value;
}

// The cycle an uncompressed environment file holds, or -1.
int32_t CycleOf(int fd) {
    char head[8 + 4 + 4];
    if (pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) ||
        std::memcmp(head, EnvSignature, sizeof EnvSignature) != 0)
        return -1;
    uint32_t version = 0;
    std::memcpy(&version, head + 8, sizeof version);
    off_t offset = 0;
    if (version == EnvVersion5 && head[12] == 0)
        offset = EnvHeaderSize5;
    else if (version == EnvVersion4)
        offset = EnvHeaderSize4;
    else
        return -1;
    bool ok = true;
    const int32_t width = LoadInt32(fd, offset, ok);
    const int32_t height = LoadInt32(fd, offset + 4, ok);
    if (!ok || width < 1 || width > MaxEnvSize || height < 1 || height > MaxEnvSize) return -1;
    // The cycle follows the two sizes (8 bytes) and two bytes for each cell: at 256 x 256 it lies
    // 8 + 131072 = 131080 bytes past offset.
    const int32_t cycle = LoadInt32(fd, offset + 8 + 2 * off_t(width) * height, ok);
    return ok ? cycle : -1;
}

} // namespace

TRecoveryFile::~TRecoveryFile() {
    CloseFd(LockFd);
}

TRecoveryFile::TRecoveryFile(TRecoveryFile&& other) noexcept
    : Path(std::move(other.Path)), Time(other.Time), Cycle(other.Cycle), LockFd(other.LockFd) {
    other.LockFd = -1;
}

TRecoveryFile& TRecoveryFile::operator=(TRecoveryFile&& other) noexcept {
    if (this != &other) {
        CloseFd(LockFd);
        Path = std::move(other.Path);
        Time = other.Time;
        Cycle = other.Cycle;
        LockFd = other.LockFd;
        other.LockFd = -1;
    }
    return *this;
}

std::string TRecovery::DefaultFolder() {
    std::string base;
    // A relative XDG_DATA_HOME is ignored; HOME, the user's account entry and /tmp follow in turn.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) {
            const passwd* user = getpwuid(getuid());
            home = user ? user->pw_dir : "/tmp";
        }
        base = std::string(home) + "/.local/share";
    }
    return base + "/Harvelo/Zymora";
}

TRecovery::TRecovery(std::string folder, pid_t pid)
    : Folder(std::move(folder)), Path(Folder + "/" + Prefix + std::to_string(pid) + Suffix) {}

TRecovery::~TRecovery() {
    CloseFd(LockFd);
}

void TRecovery::Save(TEnv& env) {
    MakeFolder(Folder);
    // Quick to write and to read back whatever the user's choice for saves.
    struct TSettingsKept {
        // Env is declared first because the members below are initialised from it. The destructor
        // puts the options and the progress handler back even when the save throws.
        TEnv& Env;
        TSimOptions Options = Env.Options();
        TProgressEvent Progress = std::move(Env.OnProgress);
        ~TSettingsKept() {
            Env.ApplyOptions(Options);
            Env.OnProgress = std::move(Progress);
        }
    } kept{env};
    TSimOptions uncompressed = env.Options();
    uncompressed.CompressENVFiles = false;
    env.ApplyOptions(uncompressed);

    TSafeFileStream stream(Path);
    // Locked under its temporary name, since the lock belongs to the open file and survives a
    // rename: the new copy never stands at Path unlocked.
    int lock = open(stream.TempPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (lock >= 0) close(lock);
        throw EZymError("Soubor \"" + Path + "\" nelze zapsat: " + ErrnoText(error) + ".");
    }
    try {
        env.SaveToStream(stream, Path);
        stream.Commit();
    } catch (...) {
        // LockFd is untouched here, so the previous copy stays held after a failed save.
        close(lock);
        throw;
    }
    // The new file is in place and locked: the old one's lock may go.
    CloseFd(LockFd);
    LockFd = lock;
}

void TRecovery::Remove() {
    // Without the lock, a file at Path may be left from an earlier process with the same id, and
    // is not ours to delete.
    if (LockFd < 0) return;
    unlink(Path.c_str());
    CloseFd(LockFd);
}

std::vector<TRecoveryFile> TRecovery::Orphans() const {
    std::vector<TRecoveryFile> found;
    DIR* dir = opendir(Folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string path = Folder + "/" + name;
        if (const pid_t writer = WriterOfTemporary(name)) {
            // A save cut short by the end of its process: its writer is gone
            // and holds no lock on it.
            if (kill(writer, 0) != 0 && errno == ESRCH) {
                int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
                if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
                if (fd >= 0) close(fd);
            }
            continue;
        }
        if (!IsRecoveryName(name) || (LockFd >= 0 && path == Path)) continue;
        // O_NONBLOCK keeps a FIFO of that name from blocking the open; the fstat below then drops
        // it.
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            continue;
        }
        // The entry takes over fd, and with it the lock, so the file stays reserved as long as the
        // entry lives.
        found.emplace_back(path, fd, int64_t(st.st_mtime), CycleOf(fd));
    }
    closedir(dir);
    std::sort(found.begin(), found.end(),
              [](const TRecoveryFile& a, const TRecoveryFile& b) { return a.Time < b.Time; });
    return found;
}

void TRecovery::Adopt(TRecoveryFile&& file) {
    // Taken into a local so that a failed rename releases the lock on the way out.
    TRecoveryFile taken = std::move(file);
    if (taken.Path != Path) {
        MakeFolder(Folder);
        if (rename(taken.Path.c_str(), Path.c_str()) != 0)
            throw EZymError("Soubor \"" + taken.Path + "\" nelze přejmenovat: " + ErrnoText(errno) +
                            ".");
    }
    CloseFd(LockFd);
    LockFd = taken.LockFd;
    taken.LockFd = -1;
}

void TRecovery::Discard(TRecoveryFile&& file) {
    TRecoveryFile taken = std::move(file);
    // Deleted while still locked; the lock goes when taken is destroyed.
    unlink(taken.Path.c_str());
}
