// The platform on 32-bit Windows, through the system's own calls. Paths and
// file contents use the system's ANSI code page; message texts are converted
// from UTF-8 and shown through the wide-character message box.
#pragma once

#include "Platform.h"

namespace renovex {

class TWin32Platform : public TPlatform {
public:
    TOsVersion OsVersion() override;
    std::string SystemFolder() override;
    std::string WindowsFolder() override;
    std::string ProgramFolder() override;
    bool FileExists(const std::string& path) override;
    std::optional<TFileTime> FileTime(const std::string& path) override;
    bool CopyFileOver(const std::string& source, const std::string& target) override;
    bool ReadLines(const std::string& path, std::vector<std::string>& lines) override;
    bool WriteLines(const std::string& path, const std::vector<std::string>& lines) override;
    TMsgAnswer ShowMessage(const std::string& caption, const std::string& text, TMsgIcon icon,
                           TMsgButtons buttons) override;
    void RequestRestart() override;
};

} // namespace renovex
