// The file services of the platform on a POSIX file system. Paths arrive as
// Windows paths and are turned into host paths by HostPath before use.
#pragma once

#include "Platform.h"

namespace renovex {

class TPosixFiles : public TPlatform {
public:
    bool FileExists(const std::string& path) override;
    std::optional<TFileTime> FileTime(const std::string& path) override;
    // Like the Windows copy, the target takes over the source's modification
    // time, so a copy is exactly as new as its original.
    bool CopyFileOver(const std::string& source, const std::string& target) override;
    bool ReadLines(const std::string& path, std::vector<std::string>& lines) override;
    // Writes a new file beside the old one and renames it over the old one, so
    // a failed write leaves the old file as it was.
    bool WriteLines(const std::string& path, const std::vector<std::string>& lines) override;

protected:
    // The host path for a Windows path: every backslash becomes a slash.
    virtual std::string HostPath(const std::string& path);
};

} // namespace renovex
