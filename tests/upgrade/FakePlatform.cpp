/*
 * Maps Windows paths on drive C: into a temporary folder and lets TPosixFiles do the real file
 * work there. The overridden file operations first write themselves into FileLog, so failed calls
 * are logged too, and then pass the call on unless a failure flag stops it. Tests set the scene
 * and check the result with Put, MakeFolder, Remove, Exists and Read, which leave the log alone.
 */
#include "FakePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace renovex::test {

namespace fs = std::filesystem;

TFakePlatform::TFakePlatform() {
    // mkdtemp overwrites the six X in place, so the string afterwards holds the folder's real
    // name.
    std::string pattern = (fs::temp_directory_path() / "renovex-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    Root = pattern;
    fs::create_directories(Root / "C/WINDOWS/SYSTEM");
}

TFakePlatform::~TFakePlatform() {
    // With an error code, a failed deletion does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(Root, ec);
}

// "C:\WINDOWS\A.DLL" becomes Root/C/WINDOWS/A.DLL. Letter case is kept, so it matters on a
// case-sensitive disk.
std::string TFakePlatform::HostPath(const std::string& path) {
    EXPECT_TRUE(path.starts_with("C:\\")) << "not a path on drive C: " << path;
    std::string host = Root.string() + "/C" + path.substr(2);
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
}

bool TFakePlatform::FileExists(const std::string& path) {
    FileLog.push_back("exists " + path);
    return TPosixFiles::FileExists(path);
}

std::optional<TFileTime> TFakePlatform::FileTime(const std::string& path) {
    FileLog.push_back("time " + path);
    return TPosixFiles::FileTime(path);
}

bool TFakePlatform::CopyFileOver(const std::string& source, const std::string& target) {
    FileLog.push_back("copy " + source + " " + target);
    return TPosixFiles::CopyFileOver(source, target);
}

bool TFakePlatform::ReadLines(const std::string& path, std::vector<std::string>& lines) {
    FileLog.push_back("read " + path);
    // When told to fail, it leaves the caller's lines untouched.
    return !FailRead && TPosixFiles::ReadLines(path, lines);
}

bool TFakePlatform::WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    FileLog.push_back("write " + path);
    return !FailWrite && TPosixFiles::WriteLines(path, lines);
}

TMsgAnswer TFakePlatform::ShowMessage(const std::string& caption, const std::string& text,
                                      TMsgIcon icon, TMsgButtons buttons) {
    Messages.push_back({caption, text, icon, buttons});
    // The scripted answer counts only for Yes/No boxes.
    return buttons == TMsgButtons::YesNo ? Answer : TMsgAnswer::Ok;
}

void TFakePlatform::Put(const std::string& path, const std::string& bytes, std::int64_t time) {
    const fs::path host = HostPath(path);
    fs::create_directories(host.parent_path());
    // The temporary stream closes at the end of this statement; a later write would replace the
    // time set below.
    std::ofstream(host, std::ios::binary) << bytes;
    const timespec times[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
}

void TFakePlatform::MakeFolder(const std::string& path) {
    fs::create_directories(HostPath(path));
}

void TFakePlatform::Remove(const std::string& path) {
    fs::remove(HostPath(path));
}

bool TFakePlatform::Exists(const std::string& path) {
    return fs::is_regular_file(HostPath(path));
}

// A missing file reads as an empty string, just like an empty one; Exists tells them apart.
std::string TFakePlatform::Read(const std::string& path) {
    std::ifstream in(HostPath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace renovex::test
