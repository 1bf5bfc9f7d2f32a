#include "Renovex.h"

#include "Messages.h"
#include "RenameSection.h"

#include <vector>

namespace renovex {

namespace {

// In this order: the lines of the second end up above those of the first in
// the "[rename]" section.
const char* const Libraries[] = {"oleaut32.dll", "comctl32.dll"};

} // namespace

std::string TempName(const std::string& library) {
    const std::size_t dot = library.find_last_of('.');
    return (dot == std::string::npos ? library : library.substr(0, dot)) + ".tmp";
}

TRenovex::TRenovex(TPlatform& platform) : Platform(platform) {}

int TRenovex::Run() {
    if (!IsWindows95()) {
        Platform.ShowMessage(Caption, WrongSystemText, TMsgIcon::Information, TMsgButtons::Ok);
        return 0;
    }
    const bool haveDirectories = ReadDirectories();
    for (const char* library : Libraries) {
        // Without both folders every path below would be relative to the root
        // of the current drive: report the first library as failed instead.
        if (!haveDirectories || !UpgradeLibrary(library)) {
            Platform.ShowMessage(Caption, LibraryFailedText(library), TMsgIcon::Error,
                                 TMsgButtons::Ok);
            return 1;
        }
    }
    if (!Upgraded) {
        Platform.ShowMessage(Caption, NothingToUpgradeText, TMsgIcon::Information, TMsgButtons::Ok);
        return 0;
    }
    if (Platform.ShowMessage(Caption, UpgradeScheduledText, TMsgIcon::Question,
                             TMsgButtons::YesNo) == TMsgAnswer::Yes)
        Platform.RequestRestart();
    return 0;
}

bool TRenovex::IsWindows95() {
    const TOsVersion version = Platform.OsVersion();
    return version.PlatformId == PlatformWin9x && version.Major == 4 && version.Minor == 0;
}

bool TRenovex::ReadDirectories() {
    SystemDir = Platform.SystemFolder();
    WindowsDir = Platform.WindowsFolder();
    return !SystemDir.empty() && !WindowsDir.empty();
}

bool TRenovex::UpgradeLibrary(const std::string& library) {
    return !NeedsUpgrade(library) || ScheduleReplacement(library);
}

bool TRenovex::NeedsUpgrade(const std::string& library) {
    const std::string system = SystemPath(library);
    if (!Platform.FileExists(system)) return true;
    const std::optional<TFileTime> shipped = Platform.FileTime(ShippedPath(library));
    if (!shipped) return false;
    // A system copy whose time cannot be read counts as older.
    const std::optional<TFileTime> installed = Platform.FileTime(system);
    return !installed || *installed < *shipped;
}

bool TRenovex::ScheduleReplacement(const std::string& library) {
    Upgraded = true;
    const std::string shipped = ShippedPath(library);
    // A shipped copy that is missing is a failure of its own, not something to
    // hand to the copy.
    if (!Platform.FileExists(shipped) || !Platform.CopyFileOver(shipped, TempPath(library)))
        return false;

    const std::string winInit = WinInitPath();
    std::vector<std::string> lines;
    if (Platform.FileExists(winInit) && !Platform.ReadLines(winInit, lines)) return false;
    AddRenameEntries(lines, SystemPath(library), TempPath(library));
    return Platform.WriteLines(winInit, lines);
}

std::string TRenovex::ShippedPath(const std::string& library) {
    return Platform.ProgramFolder() + "DLL\\" + library;
}

std::string TRenovex::SystemPath(const std::string& library) const {
    return SystemDir + "\\" + library;
}

std::string TRenovex::TempPath(const std::string& library) const {
    return SystemDir + "\\" + TempName(library);
}

std::string TRenovex::WinInitPath() const {
    return WindowsDir + "\\wininit.ini";
}

} // namespace renovex
