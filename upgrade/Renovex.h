// The upgrade utility's logic. On Windows 95 it brings "oleaut32.dll" and
// "comctl32.dll" in the system folder up to the copies shipped in the folder
// "DLL" beside the program: a missing or older library is copied into the
// system folder under a temporary name and scheduled to replace the library at
// the next start of Windows; then it offers to restart. On any other system it
// only says that it is not needed.
#pragma once

#include "Platform.h"

#include <string>

namespace renovex {

class TRenovex {
public:
    explicit TRenovex(TPlatform& platform);

    // The whole program; returns its exit code: 1 right after a library failed,
    // 0 otherwise.
    int Run();

    // True when the system is Windows 95 (the 9x family at version 4.0).
    bool IsWindows95();
    // Fills SystemDir and WindowsDir; false when the system reports either as
    // empty.
    bool ReadDirectories();
    // Upgrades one library if it needs it; false when it needed it and could
    // not be scheduled.
    bool UpgradeLibrary(const std::string& library);
    // True when the system has no copy of the library or its copy is strictly
    // older than the shipped one. A library with no shipped copy beside a copy
    // in the system has nothing to upgrade from.
    bool NeedsUpgrade(const std::string& library);
    // Copies the shipped library into the system folder under its temporary
    // name and schedules the replacement in "wininit.ini". On failure nothing
    // already done is undone.
    bool ScheduleReplacement(const std::string& library);

    std::string ShippedPath(const std::string& library);
    std::string SystemPath(const std::string& library) const;
    std::string TempPath(const std::string& library) const;
    std::string WinInitPath() const;

    std::string SystemDir;
    std::string WindowsDir;
    bool Upgraded = false;

private:
    TPlatform& Platform;
};

// The library's name with its extension replaced by ".tmp".
std::string TempName(const std::string& library);

} // namespace renovex
