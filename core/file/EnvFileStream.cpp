#include "core/file/EnvFileStream.h"

#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why a file that is not a regular file cannot be read or written: a
// folder, or a named pipe, device or socket.
std::string NotRegularText(mode_t mode) {
    return S_ISDIR(mode) ? ErrnoText(EISDIR) : "není to obyčejný soubor";
}

// The path a chain of symbolic links ends in, followed link by link so that
// a link to a file that does not exist yet gives that file's path (realpath
// would fail). A relative link is taken from the folder of the link.
std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char link[PATH_MAX];
        ssize_t length = readlink(current.c_str(), link, sizeof link);
        if (length <= 0 || size_t(length) >= sizeof link) return current;
        std::string next(link, size_t(length));
        current = next[0] == '/' ? next : FolderOf(current) + "/" + next;
    }
    errno = ELOOP;
    return {};
}

// The permissions a newly created file gets under the process's umask.
mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

size_t TMemoryStream::Read(void* buffer, size_t n) {
    size_t count = std::min(n, Data.size() - Position);
    if (count) std::memcpy(buffer, Data.data() + Position, count);
    Position += count;
    return count;
}

void TMemoryStream::Write(const void* buffer, size_t n) {
    auto bytes = static_cast<const uint8_t*>(buffer);
    Data.insert(Data.end(), bytes, bytes + n);
}

TFileReadStream::TFileReadStream(const std::string& path) : Path(path) {
    // Opening a named pipe blocks until a writer comes, and a device may
    // block too: the file is opened without waiting and checked before
    // anything is read from it.
    Fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    auto fail = [&](const std::string& reason) {
        if (Fd >= 0) close(Fd);
        Fd = -1;
        throw EZymError("Soubor \"" + Path + "\" nelze otevřít: " + reason + ".");
    };
    if (Fd < 0) fail(ErrnoText(errno));
    struct stat st {};
    if (fstat(Fd, &st) != 0) fail(ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) fail(NotRegularText(st.st_mode));
    Size = int64_t(st.st_size);
}

TFileReadStream::~TFileReadStream() {
    if (Fd >= 0) close(Fd);
}

size_t TFileReadStream::Read(void* buffer, size_t n) {
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < n) {
        ssize_t got = read(Fd, out + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw EZymError("Soubor \"" + Path + "\" nelze přečíst: " + ErrnoText(errno) + ".");
        }
        if (got == 0) break;
        done += size_t(got);
    }
    Offset += int64_t(done);
    return done;
}

void TFileReadStream::Write(const void*, size_t) {
    throw EZymError("Soubor \"" + Path + "\" nelze zapsat: " + ErrnoText(EBADF) + ".");
}

int64_t TFileReadStream::Remaining() const {
    return Size < 0 ? -1 : std::max<int64_t>(0, Size - Offset);
}

TSafeFileStream::TSafeFileStream(const std::string& path) : Path(path) {
    Target = FollowLinks(path);
    if (Target.empty()) Fail(errno);
    struct stat st {};
    mode_t mode = NewFileMode();
    if (stat(Target.c_str(), &st) == 0) {
        // A pipe, device or folder is never replaced by a regular file.
        if (!S_ISREG(st.st_mode)) Fail(NotRegularText(st.st_mode));
        // A file the user may not write is not replaced either.
        if (access(Target.c_str(), W_OK) != 0) Fail(errno);
        mode = st.st_mode & 07777;
    }
    std::string pattern = FolderOf(Target) + "/." + NameOf(Target) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Fd = mkostemp(name.data(), O_CLOEXEC);
    if (Fd < 0) Fail(errno);
    Temp = name.data();
    if (fchmod(Fd, mode) != 0) Fail(errno);
}

TSafeFileStream::~TSafeFileStream() {
    Discard();
}

void TSafeFileStream::Discard() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
    if (!Temp.empty()) unlink(Temp.c_str());
    Temp.clear();
}

void TSafeFileStream::Fail(int error) {
    Fail(ErrnoText(error));
}

void TSafeFileStream::Fail(const std::string& reason) {
    Discard();
    throw EZymError("Soubor \"" + Path + "\" nelze zapsat: " + reason + ".");
}

size_t TSafeFileStream::Read(void*, size_t) {
    throw EZymError("Soubor \"" + Path + "\" nelze přečíst: " + ErrnoText(EBADF) + ".");
}

void TSafeFileStream::Write(const void* buffer, size_t n) {
    if (Fd < 0) Fail(EBADF);
    auto* bytes = static_cast<const char*>(buffer);
    while (n > 0) {
        ssize_t put = write(Fd, bytes, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        bytes += put;
        n -= size_t(put);
    }
}

void TSafeFileStream::Commit() {
    if (Fd < 0) Fail(EBADF);
    if (fsync(Fd) != 0) Fail(errno);
    int fd = Fd;
    Fd = -1;
    if (close(fd) != 0) Fail(errno);
    if (rename(Temp.c_str(), Target.c_str()) != 0) Fail(errno);
    Temp.clear();
    // Make the rename itself durable; the data is safe either way.
    int dir = open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}
