// A Windows 95 machine in a temporary folder: drive C: is a folder of its own,
// the program lies in "C:\Program Files\Zymora\", the system folders are
// "C:\WINDOWS\SYSTEM" and "C:\WINDOWS". Files are real; the version, the
// message boxes and the restart are scripted and recorded, and reading or
// writing "wininit.ini" can be made to fail.
#pragma once

#include "PosixFiles.h"

#include <filesystem>
#include <string>
#include <vector>

namespace renovex::test {

struct TShownMessage {
    std::string Caption;
    std::string Text;
    TMsgIcon Icon;
    TMsgButtons Buttons;
};

class TFakePlatform : public TPosixFiles {
public:
    TFakePlatform();
    ~TFakePlatform() override;

    TOsVersion OsVersion() override { return Version; }
    std::string SystemFolder() override { return SystemDir; }
    std::string WindowsFolder() override { return WindowsDir; }
    std::string ProgramFolder() override { return ProgramDir; }

    bool FileExists(const std::string& path) override;
    std::optional<TFileTime> FileTime(const std::string& path) override;
    bool CopyFileOver(const std::string& source, const std::string& target) override;
    bool ReadLines(const std::string& path, std::vector<std::string>& lines) override;
    bool WriteLines(const std::string& path, const std::vector<std::string>& lines) override;

    TMsgAnswer ShowMessage(const std::string& caption, const std::string& text, TMsgIcon icon,
                           TMsgButtons buttons) override;
    void RequestRestart() override { ++Restarts; }

    // Creates the file at a Windows path with the given bytes and
    // modification time (seconds since 1970, UTC).
    void Put(const std::string& path, const std::string& bytes, std::int64_t time);
    // Creates a folder at a Windows path, which stands in the way of a file.
    void MakeFolder(const std::string& path);
    void Remove(const std::string& path);
    // True when a file (not a folder) exists at the Windows path.
    bool Exists(const std::string& path);
    std::string Read(const std::string& path);

    TOsVersion Version{PlatformWin9x, 4, 0};
    std::string SystemDir = "C:\\WINDOWS\\SYSTEM";
    std::string WindowsDir = "C:\\WINDOWS";
    std::string ProgramDir = "C:\\Program Files\\Zymora\\";
    TMsgAnswer Answer = TMsgAnswer::No;
    bool FailRead = false;
    bool FailWrite = false;

    std::vector<TShownMessage> Messages;
    int Restarts = 0;
    // Every file operation in order, as "operation path".
    std::vector<std::string> FileLog;

protected:
    std::string HostPath(const std::string& path) override;

private:
    std::filesystem::path Root;
};

} // namespace renovex::test
