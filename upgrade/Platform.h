// The operating-system services the upgrade utility needs, behind an interface
// of our own so that the same logic runs on Windows, on Linux and against a
// fake in the tests.
//
// Paths are Windows paths: the logic joins folders and names with a backslash
// and hands the result to the platform unchanged. Texts shown to the user are
// UTF-8; paths and file lines are bytes in the system's own code page and are
// passed through untouched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace renovex {

// Platform identifiers as the Windows version query reports them; any other
// system reports PlatformOther.
constexpr std::uint32_t PlatformWin32s = 0;
constexpr std::uint32_t PlatformWin9x = 1;
constexpr std::uint32_t PlatformWinNT = 2;
constexpr std::uint32_t PlatformOther = 0xFFFFFFFFu;

struct TOsVersion {
    std::uint32_t PlatformId = PlatformOther;
    std::uint32_t Major = 0;
    std::uint32_t Minor = 0;
};

// A last-modification time: seconds of local time since 1970-01-01 00:00,
// rounded down to an even number, the resolution of a FAT file system. Two
// times that fall into the same 2-second slot are equal.
using TFileTime = std::int64_t;

// Rounds a local time in seconds down to the 2-second resolution (towards
// minus infinity, so times before 1970 keep their order too).
constexpr TFileTime ToFileTime(std::int64_t localSeconds) {
    return localSeconds - ((localSeconds % 2) + 2) % 2;
}

enum class TMsgIcon { Information, Question, Error };
enum class TMsgButtons { Ok, YesNo };
enum class TMsgAnswer { Ok, Yes, No };

class TPlatform {
public:
    virtual ~TPlatform() = default;

    // Platform identifier, major and minor version of the running system.
    virtual TOsVersion OsVersion() = 0;
    // The Windows system folder and the Windows folder, without a trailing
    // separator; empty when the system has none or cannot say.
    virtual std::string SystemFolder() = 0;
    virtual std::string WindowsFolder() = 0;
    // The folder of the running program, with a trailing separator.
    virtual std::string ProgramFolder() = 0;

    // True when path names an existing file (not a folder).
    virtual bool FileExists(const std::string& path) = 0;
    // The file's last-modification time; nothing when it does not exist or
    // its time cannot be read.
    virtual std::optional<TFileTime> FileTime(const std::string& path) = 0;
    // Copies source to target, replacing a file of the target's name.
    virtual bool CopyFileOver(const std::string& source, const std::string& target) = 0;
    // Reads a text file as lines; a line ends at CR LF, LF or CR, and a line
    // break at the very end does not start another line. False when the file
    // cannot be read.
    virtual bool ReadLines(const std::string& path, std::vector<std::string>& lines) = 0;
    // Writes the lines, each ended by CR LF, replacing the file. False when
    // the file cannot be written completely.
    virtual bool WriteLines(const std::string& path, const std::vector<std::string>& lines) = 0;

    // Shows a message box without an owner window and returns the answer.
    virtual TMsgAnswer ShowMessage(const std::string& caption, const std::string& text,
                                   TMsgIcon icon, TMsgButtons buttons) = 0;
    // Asks the system to restart the computer; the outcome is not reported.
    virtual void RequestRestart() = 0;
};

} // namespace renovex
