// The upgrade logic on a fake Windows 95 machine in a temporary folder.
#include "Renovex.h"
#include "FakePlatform.h"
#include "TextLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace renovex::test {
namespace {

// The paths are written out in full here instead of being built from the fake platform's folders,
// so the expected wininit.ini texts compare literally. Both prefixes end in a backslash because
// the helpers append a bare library name.
const std::string SystemPrefix = "C:\\WINDOWS\\SYSTEM\\";
const std::string ShippedPrefix = "C:\\Program Files\\Zymora\\DLL\\";
const std::string WinInit = "C:\\WINDOWS\\wininit.ini";
const std::string Oleaut = "oleaut32.dll";
const std::string Comctl = "comctl32.dll";

// Message texts are compared character by character, including the CR LF pairs between the
// paragraphs.
const std::string WrongSystem =
    "Program Renovex je určen pouze pro Windows 95. Není potřeba ho spouštět na jiných "
    "operačních systémech.\r\n\r\nBližší informace najdete v nápovědě Zymora";
const std::string NothingToUpgrade =
    "Všechny DLL knihovny potřebné pro běh Zymora jsou již nainstalovány v dostatečné verzi.";
// The one expected message that is a question: it comes with Yes and No, and the answer decides
// whether a restart is requested.
const std::string Scheduled =
    "Upgrade DLL knihoven byl dokončen. Před spuštěním Zymora je nutno restartovat počítač, "
    "aby se změny projevily.\r\n\r\nChcete restartovat počátač nyní?";

// The shipped copies are written at an odd second, so a system copy one second
// older still falls into the same 2-second slot.
constexpr std::int64_t ShippedTime = 1'000'000'003;

// The system's copy of a library, by its time against the shipped copy.
enum class TSystemCopy { Missing, Older, SameSlot, Equal, Newer };

// The default is a shipped copy and a system copy of equal time, a library with nothing to
// upgrade.
struct TLibrary {
    bool Shipped = true;
    TSystemCopy System = TSystemCopy::Equal;
};

// Cuts the name at its first dot and keeps the system folder, so "oleaut32.dll" gives
// "C:\WINDOWS\SYSTEM\oleaut32.tmp". A name without a dot would be kept whole.
std::string TempOf(const std::string& library) {
    return SystemPrefix + library.substr(0, library.find('.')) + ".tmp";
}

// The two lines that schedule one library in the "[rename]" section.
std::string Entries(const std::string& library) {
    // Windows reads these lines as target=source: the first puts the temporary file in the
    // library's place, the second, with NUL as target, deletes whatever is left under the
    // temporary name.
    return SystemPrefix + library + "=" + TempOf(library) + "\r\nNUL=" + TempOf(library) + "\r\n";
}

// Seconds by which the system copy's time lies after the shipped copy's.
std::int64_t SystemOffset(TSystemCopy copy) {
    // With the shipped time ending in 003 the shared slot holds 002 and 003. One second less gives
    // 002, the same slot; two less gives 001, the slot before; one more gives 004, the next.
    switch (copy) {
    case TSystemCopy::Older: return -2; // the 2-second slot before
    case TSystemCopy::SameSlot: return -1;
    case TSystemCopy::Newer: return 1; // the next slot
    // Equal ends here. Missing would as well, but Install asks for no offset when there is no
    // system copy to write.
    default: return 0;
    }
}

// The two copies get different contents, "shipped ..." and "system ...", so a test can tell from a
// file's text which copy it came from.
void Install(TFakePlatform& platform, const std::string& library, TLibrary setup) {
    if (setup.Shipped) platform.Put(ShippedPrefix + library, "shipped " + library, ShippedTime);
    if (setup.System != TSystemCopy::Missing)
        platform.Put(SystemPrefix + library, "system " + library,
                     ShippedTime + SystemOffset(setup.System));
}

// Searches for a part of a log entry: "copy " finds any copy, a library name finds any operation
// on a path that contains it. Tests that expect an empty log after Install also rely on Put
// leaving no entry.
bool Touched(const TFakePlatform& platform, const std::string& what) {
    for (const std::string& entry : platform.FileLog)
        if (entry.find(what) != std::string::npos) return true;
    return false;
}

void ExpectOneMessage(const TFakePlatform& platform, const std::string& text, TMsgIcon icon,
                      TMsgButtons buttons) {
    // Guards the index below. ASSERT leaves only this helper, so the calling test goes on with its
    // remaining checks.
    ASSERT_EQ(platform.Messages.size(), 1u);
    const TShownMessage& shown = platform.Messages[0];
    EXPECT_EQ(shown.Caption, "Renovex");
    EXPECT_EQ(shown.Text, text);
    EXPECT_EQ(shown.Icon, icon);
    EXPECT_EQ(shown.Buttons, buttons);
}

// --- The system check --------------------------------------------------------

struct TVersionCase {
    // Also becomes the last part of the test's name, so it must be unique within its table and
    // hold only letters, digits and underscores. The same goes for the other case tables.
    const char* Name;
    TOsVersion Version;
    bool Windows95;
};

// GoogleTest finds this overload by the argument's type and uses it to print a parameter; without
// it the raw bytes of the struct would be shown.
void PrintTo(const TVersionCase& c, std::ostream* out) {
    *out << c.Name;
}

class RenovexVersion : public testing::TestWithParam<TVersionCase> {};

// Both libraries are missing from the system, so there is certainly work to do. An empty log on
// another system therefore shows that the version is checked before any file is looked at.
TEST_P(RenovexVersion, RunsOnlyOnWindows95AndOtherwiseTouchesNoFile) {
    TFakePlatform platform;
    platform.Version = GetParam().Version;
    Install(platform, Oleaut, {true, TSystemCopy::Missing});
    Install(platform, Comctl, {true, TSystemCopy::Missing});

    // A wrong system is no error: the exit code is 0 in both branches, and only the message and
    // the files differ.
    EXPECT_EQ(TRenovex(platform).Run(), 0);

    if (GetParam().Windows95) {
        EXPECT_TRUE(platform.Exists(WinInit));
        ExpectOneMessage(platform, Scheduled, TMsgIcon::Question, TMsgButtons::YesNo);
    } else {
        EXPECT_TRUE(platform.FileLog.empty());
        EXPECT_FALSE(platform.Exists(WinInit));
        ExpectOneMessage(platform, WrongSystem, TMsgIcon::Information, TMsgButtons::Ok);
    }
}

// Platform, major and minor number must all match. Windows NT 4 shares 4.0 with Windows 95 but not
// the platform, Windows 98 shares the platform and the major number but has minor 10.
INSTANTIATE_TEST_SUITE_P(, RenovexVersion,
                         testing::Values(TVersionCase{"Windows95", {PlatformWin9x, 4, 0}, true},
                                         TVersionCase{"Windows98", {PlatformWin9x, 4, 10}, false},
                                         TVersionCase{"WindowsMe", {PlatformWin9x, 4, 90}, false},
                                         TVersionCase{"WindowsNT4", {PlatformWinNT, 4, 0}, false},
                                         TVersionCase{"WindowsXP", {PlatformWinNT, 5, 1}, false},
                                         TVersionCase{"Win32s", {PlatformWin32s, 3, 10}, false},
                                         TVersionCase{
                                             "NineXFamilyVersion5", {PlatformWin9x, 5, 0}, false},
                                         TVersionCase{"OtherSystem", {PlatformOther, 4, 0}, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Which libraries are upgraded --------------------------------------------

struct TUpgradeCase {
    const char* Name;
    // Inside a case these names mean the setups and hide the file name constants, so c.Oleaut is a
    // TLibrary while plain Oleaut is "oleaut32.dll".
    TLibrary Oleaut, Comctl;
    bool OleautUpgraded, ComctlUpgraded;
};

void PrintTo(const TUpgradeCase& c, std::ostream* out) {
    *out << c.Name;
}

class RenovexUpgrade : public testing::TestWithParam<TUpgradeCase> {};

TEST_P(RenovexUpgrade, SchedulesExactlyTheMissingOrOlderLibraries) {
    const TUpgradeCase& c = GetParam();
    TFakePlatform platform;
    Install(platform, Oleaut, c.Oleaut);
    Install(platform, Comctl, c.Comctl);

    EXPECT_EQ(TRenovex(platform).Run(), 0);

    // Pairs each file name with its setup and expected result, so that one loop body checks both
    // libraries.
    const std::tuple<std::string, TLibrary, bool> libraries[] = {
        {Oleaut, c.Oleaut, c.OleautUpgraded}, {Comctl, c.Comctl, c.ComctlUpgraded}};
    for (const auto& [library, setup, upgraded] : libraries) {
        SCOPED_TRACE(library);
        EXPECT_EQ(platform.Exists(TempOf(library)), upgraded);
        if (upgraded) {
            EXPECT_EQ(platform.Read(TempOf(library)), "shipped " + library);
            // The copy must keep the shipped time. Once it has replaced the system's file, the
            // next run then finds equal times and schedules nothing.
            EXPECT_EQ(platform.FileTime(TempOf(library)),
                      platform.FileTime(ShippedPrefix + library));
        } else {
            // A library that is not upgraded must not even be the source of an attempted copy.
            EXPECT_FALSE(Touched(platform, "copy " + ShippedPrefix + library));
        }
        // The system's own copy is left for Windows to replace at its start.
        if (setup.System != TSystemCopy::Missing) {
            EXPECT_EQ(platform.Read(SystemPrefix + library), "system " + library);
        }
    }
    if (!c.OleautUpgraded && !c.ComctlUpgraded) {
        EXPECT_FALSE(platform.Exists(WinInit));
        EXPECT_FALSE(Touched(platform, "write "));
        ExpectOneMessage(platform, NothingToUpgrade, TMsgIcon::Information, TMsgButtons::Ok);
    } else {
        // Oleaut is handled first, yet its lines come last: each library is inserted directly
        // below the header, so the later Comctl pushes the earlier entries down.
        EXPECT_EQ(platform.Read(WinInit), "[rename]\r\n" +
                                              (c.ComctlUpgraded ? Entries(Comctl) : "") +
                                              (c.OleautUpgraded ? Entries(Oleaut) : ""));
        ExpectOneMessage(platform, Scheduled, TMsgIcon::Question, TMsgButtons::YesNo);
    }
    // The fake answers No: the replacement stays scheduled, no restart.
    EXPECT_EQ(platform.Restarts, 0);
}

using enum TSystemCopy;
// Each setup reads {Shipped, System}, and the two flags expect an upgrade of Oleaut and of Comctl.
// In OnlyOleautOlder the first copy lies one slot back and is scheduled, while the newer Comctl is
// kept.
INSTANTIATE_TEST_SUITE_P(
    , RenovexUpgrade,
    testing::Values(
        TUpgradeCase{"BothEquallyOld", {true, Equal}, {true, Equal}, false, false},
        TUpgradeCase{"BothNewerInSystem", {true, Newer}, {true, Newer}, false, false},
        TUpgradeCase{
            "OneSecondOlderIsTheSameTime", {true, SameSlot}, {true, SameSlot}, false, false},
        TUpgradeCase{"OnlyComctlOlder", {true, Equal}, {true, Older}, false, true},
        TUpgradeCase{"OnlyOleautOlder", {true, Older}, {true, Newer}, true, false},
        TUpgradeCase{"BothMissingFromSystem", {true, Missing}, {true, Missing}, true, true},
        TUpgradeCase{"BothOlder", {true, Older}, {true, Older}, true, true},
        // Nothing to upgrade from: the system copy is kept and no copy is tried.
        TUpgradeCase{"ShippedOleautMissing", {false, Older}, {true, Older}, false, true},
        TUpgradeCase{"NoShippedCopies", {false, Older}, {false, Equal}, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- The "[rename]" section of wininit.ini ------------------------------------

struct TWinInitCase {
    const char* Name;
    const char* Before; // nullptr: no wininit.ini
    bool Both;          // both libraries, otherwise oleaut32.dll only
    // The whole file expected after the run, not only the inserted lines.
    std::string After;
};

void PrintTo(const TWinInitCase& c, std::ostream* out) {
    *out << c.Name;
}

class RenovexWinInit : public testing::TestWithParam<TWinInitCase> {};

TEST_P(RenovexWinInit, InsertsBelowTheFirstRenameHeaderAndEndsLinesWithCrLf) {
    const TWinInitCase& c = GetParam();
    TFakePlatform platform;
    // A null Before leaves the file out, whereas "" creates an empty one; both must end up with a
    // fresh header.
    if (c.Before) platform.Put(WinInit, c.Before, ShippedTime);
    Install(platform, Oleaut, {true, Missing});
    // An equally old Comctl needs no upgrade, which leaves Oleaut as the only scheduled library.
    Install(platform, Comctl, {true, c.Both ? Missing : Equal});

    EXPECT_EQ(TRenovex(platform).Run(), 0);
    EXPECT_EQ(platform.Read(WinInit), c.After);
}

// Must stay below SystemPrefix, Oleaut and Comctl: constants of one file are initialised in order
// of definition, and Entries reads those three. The flag of the same name in TWinInitCase is
// reached only through c.
const std::string Both = Entries(Comctl) + Entries(Oleaut);

// The header is matched without regard to case and keeps its spelling, but "[rename] " with a
// space does not count, so a new section is added at the end. OtherSectionsAndEntriesKept mixes
// LF, CR and CR LF and has no break after "x=1"; all six old lines come back ending in CR LF.
INSTANTIATE_TEST_SUITE_P(
    , RenovexWinInit,
    testing::Values(
        TWinInitCase{"NoFileOneLibrary", nullptr, false, "[rename]\r\n" + Entries(Oleaut)},
        TWinInitCase{"NoFileBothLibraries", nullptr, true, "[rename]\r\n" + Both},
        TWinInitCase{"EmptyFile", "", false, "[rename]\r\n" + Entries(Oleaut)},
        TWinInitCase{"OtherSectionsAndEntriesKept",
                     "[boot]\nshell=Explorer.exe\r\n[rename]\rC:\\OLD.DLL=C:\\NEW.DLL\n[misc]\nx=1",
                     true,
                     "[boot]\r\nshell=Explorer.exe\r\n[rename]\r\n" + Both +
                         "C:\\OLD.DLL=C:\\NEW.DLL\r\n[misc]\r\nx=1\r\n"},
        TWinInitCase{"CapitalHeader", "[RENAME]\r\nNUL=C:\\X.TMP\r\n", false,
                     "[RENAME]\r\n" + Entries(Oleaut) + "NUL=C:\\X.TMP\r\n"},
        TWinInitCase{"FirstOfTwoHeaders", "[Rename]\r\na=b\r\n[rename]\r\nc=d\r\n", false,
                     "[Rename]\r\n" + Entries(Oleaut) + "a=b\r\n[rename]\r\nc=d\r\n"},
        TWinInitCase{"HeaderWithSpaceIsAnotherLine", "[rename] \r\n", false,
                     "[rename] \r\n[rename]\r\n" + Entries(Oleaut)},
        TWinInitCase{"NoRenameSection", "[boot]\r\nx=1\r\n", true,
                     "[boot]\r\nx=1\r\n[rename]\r\n" + Both}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- The restart question ------------------------------------------------------

TEST(RenovexRestart, YesRequestsOneRestartNoLeavesTheReplacementScheduled) {
    // The answer may change only the restart count. The temporary file and the scheduled lines
    // must be the same after Yes and after No.
    for (TMsgAnswer answer : {TMsgAnswer::Yes, TMsgAnswer::No}) {
        TFakePlatform platform;
        platform.Answer = answer;
        Install(platform, Oleaut, {true, Equal});
        Install(platform, Comctl, {true, Older});

        EXPECT_EQ(TRenovex(platform).Run(), 0);
        EXPECT_EQ(platform.Restarts, answer == TMsgAnswer::Yes ? 1 : 0);
        EXPECT_TRUE(platform.Exists(TempOf(Comctl)));
        EXPECT_EQ(platform.Read(WinInit), "[rename]\r\n" + Entries(Comctl));
    }
}

// --- Failures -----------------------------------------------------------------

struct TFailureCase {
    const char* Name;
    // Runs after both libraries are installed, so it can take a file away again or block a path
    // with a folder.
    std::function<void(TFakePlatform&)> Arrange;
    std::string FailedLibrary;
    // Whether the log holds any copy at all, of either library and successful or not.
    bool CopyTried;
    // Can be true even if Oleaut is the library that failed: when wininit.ini is the obstacle, the
    // copy has already been made and stays.
    bool OleautCopied;
    std::string WinInitAfter; // empty: no wininit.ini
};

void PrintTo(const TFailureCase& c, std::ostream* out) {
    *out << c.Name;
}

class RenovexFailure : public testing::TestWithParam<TFailureCase> {};

TEST_P(RenovexFailure, NamesTheLibraryEndsWithOneAndUndoesNothing) {
    const TFailureCase& c = GetParam();
    TFakePlatform platform;
    Install(platform, Oleaut, {true, Missing});
    Install(platform, Comctl, {true, Missing});
    c.Arrange(platform);

    EXPECT_EQ(TRenovex(platform).Run(), 1);

    ExpectOneMessage(platform, "Chyba při upgradu knihovny \"" + c.FailedLibrary + "\".",
                     TMsgIcon::Error, TMsgButtons::Ok);
    EXPECT_EQ(platform.Restarts, 0);
    EXPECT_EQ(Touched(platform, "copy "), c.CopyTried);
    // FirstCopyFails has a folder under this very name and expects false, so the check depends on
    // Exists counting files only. The wininit.ini check below depends on the same for
    // WinInitIsAFolder.
    EXPECT_EQ(platform.Exists(TempOf(Oleaut)), c.OleautCopied);
    // After a failure of the first library the second is not even looked at.
    if (c.FailedLibrary == Oleaut) {
        EXPECT_FALSE(Touched(platform, Comctl));
    }
    if (c.WinInitAfter.empty()) {
        EXPECT_FALSE(platform.Exists(WinInit));
    } else {
        EXPECT_EQ(platform.Read(WinInit), c.WinInitAfter);
    }
}

// In SecondCopyFailsFirstStaysScheduled Oleaut is copied and entered before Comctl meets the
// folder, so wininit.ini keeps the Oleaut lines although the run ends with 1.
INSTANTIATE_TEST_SUITE_P(
    , RenovexFailure,
    testing::Values(
        TFailureCase{"FirstCopyFails", [](TFakePlatform& p) { p.MakeFolder(TempOf(Oleaut)); },
                     Oleaut, true, false, ""},
        TFailureCase{"SecondCopyFailsFirstStaysScheduled",
                     [](TFakePlatform& p) { p.MakeFolder(TempOf(Comctl)); }, Comctl, true, true,
                     "[rename]\r\n" + Entries(Oleaut)},
        TFailureCase{"WinInitUnreadable",
                     [](TFakePlatform& p) {
                         // The file has to exist for its reading to fail, and its unchanged text
                         // afterwards shows that a failed read does not lead to overwriting it.
                         p.Put(WinInit, "[rename]\r\n", ShippedTime);
                         p.FailRead = true;
                     },
                     Oleaut, true, true, "[rename]\r\n"},
        TFailureCase{"WinInitUnwritable", [](TFakePlatform& p) { p.FailWrite = true; }, Oleaut,
                     true, true, ""},
        TFailureCase{"WinInitIsAFolder", [](TFakePlatform& p) { p.MakeFolder(WinInit); }, Oleaut,
                     true, true, ""},
        // Neither a system copy nor a shipped one: a failure, without a copy
        // of a file that is not there.
        TFailureCase{"NoCopyAnywhere", [](TFakePlatform& p) { p.Remove(ShippedPrefix + Oleaut); },
                     Oleaut, false, false, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Without either folder every path would point at the root of the current
// drive: the first library fails before any file is looked at.
TEST(RenovexFolders, AnUnknownFolderFailsTheFirstLibraryAndTouchesNoFile) {
    // The first round empties the system folder's name, the second the Windows folder's; either
    // one alone must stop the run.
    for (bool system : {true, false}) {
        TFakePlatform platform;
        (system ? platform.SystemDir : platform.WindowsDir).clear();
        // Install writes to the fixed paths above, not to the emptied folder, so the shipped
        // copies are present and cannot be the cause of the failure.
        Install(platform, Oleaut, {true, Missing});
        Install(platform, Comctl, {true, Missing});

        EXPECT_EQ(TRenovex(platform).Run(), 1);
        EXPECT_TRUE(platform.FileLog.empty());
        ExpectOneMessage(platform, "Chyba při upgradu knihovny \"oleaut32.dll\".", TMsgIcon::Error,
                         TMsgButtons::Ok);
    }
}

} // namespace
} // namespace renovex::test
