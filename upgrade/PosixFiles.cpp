/*
 * Carries out the file calls of the platform interface with POSIX and std::filesystem calls. Each
 * path goes through the virtual HostPath before the system sees it, so an override there redirects
 * the file access as a whole. Text comes in through ReadAll and SplitLines and goes out through
 * JoinLines and WriteAll. Failures are reported as false or an empty optional, not as exceptions
 * from the file system calls.
 */
#include "PosixFiles.h"

#include "TextLines.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace renovex {

namespace fs = std::filesystem;

namespace {

// Offset of local time from UTC now, in seconds. Every file time is shifted by
// this one offset, as the Windows conversion to local time does, so the order
// of two times never depends on daylight saving time.
std::int64_t LocalOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return local.tm_gmtoff;
}

// A single write may take only part of the data, so each round resumes at done: if 4096 of 10000
// bytes were taken, the next call offers 5904.
bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::string& data) {
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal arrived before any byte was read; nothing is lost, so the call is repeated.
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

std::string TPosixFiles::HostPath(const std::string& path) {
    std::string host = path;
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
}

bool TPosixFiles::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(HostPath(path), ec);
}

std::optional<TFileTime> TPosixFiles::FileTime(const std::string& path) {
    struct stat info {};
    if (::stat(HostPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // The shift comes before the rounding: time 1001 with an offset of 3600 gives 4601, which
    // becomes 4600.
    return ToFileTime(static_cast<std::int64_t>(info.st_mtime) + LocalOffset());
}

bool TPosixFiles::CopyFileOver(const std::string& source, const std::string& target) {
    const fs::path from = HostPath(source);
    const fs::path to = HostPath(target);
    std::error_code ec;
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) return false;
    // Left with the time of copying, the target would look newer than its source in a later
    // comparison.
    const fs::file_time_type time = fs::last_write_time(from, ec);
    if (ec) return false;
    fs::last_write_time(to, time, ec);
    return !ec;
}

bool TPosixFiles::ReadLines(const std::string& path, std::vector<std::string>& lines) {
    const int fd = ::open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string text;
    const bool read = ReadAll(fd, text);
    ::close(fd);
    if (!read) return false;
    // The caller's lines are replaced only after a complete read.
    lines = SplitLines(text);
    return true;
}

bool TPosixFiles::WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    const std::string host = HostPath(path);
    const std::string fresh = host + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, JoinLines(lines));
    // Closing can report a write error that came late, so its result decides too whether the
    // rename may happen.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(fresh.c_str(), host.c_str()) != 0) {
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

} // namespace renovex
