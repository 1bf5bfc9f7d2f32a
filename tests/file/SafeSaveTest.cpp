// Saving to a file: the old file survives every failure byte for byte and no
// temporary file is left behind.
#include "FileTestKit.h"

#include "core/base/ErrnoText.h"
#include "core/file/EnvFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldOptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty, the same as an empty file.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sorted because directory order is unspecified and the lists are compared for equality.
// Subfolders are listed but not entered.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test starts with a folder holding one small old file and a world far bigger than it, so a
// partial or completed write cannot be mistaken for the old content.
class SafeSave : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = Temp.Path();
        Env = MakeWorld("ab", 64, 64);
        // The positions are all different, since i % 64 and i % 7 repeat together only after 448
        // steps. The 50 memory values each make the uncompressed save much longer than the
        // 1000-byte limit used below.
        for (int32_t i = 0; i < 300; ++i)
            AddOrg(*Env, "A", i % 64, i % 7, 1, 2, 3, std::vector<int32_t>(50, i));
        Target = Folder / "svet.env";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read back.
        std::ofstream(Target, std::ios::binary) << "the previous save";
        Old = ReadAll(Target);
    }
    // A test may have taken the folder's write permission away.
    void TearDown() override { fs::permissions(Folder, fs::perms::owner_all); }

    // The save fails naming the file; the old file and the folder are as before.
    void ExpectFailedSave(const fs::path& path, const std::string& what) {
        // Taken just before the save, so entries a test made itself, such as a folder used as
        // target, are not counted as leftovers.
        std::vector<std::string> before = Listing(Folder);
        try {
            SaveEnvFile(*Env, path.string());
            // Does not return, so the checks of the old file and the folder run even after an
            // unexpected success.
            ADD_FAILURE() << what << ": saved";
        } catch (const EZymError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + path.string() + "\" nelze zapsat"),
                      std::string::npos)
                << what << ": " << e.what();
        }
        EXPECT_EQ(ReadAll(Target), Old) << what;
        EXPECT_EQ(Listing(Folder), before) << what;
    }

    // Destroyed only after TearDown has given the folder its permissions back.
    TTempDir Temp;
    fs::path Folder;
    fs::path Target;
    std::vector<uint8_t> Old;
    std::unique_ptr<TEnv> Env;
};

TEST_F(SafeSave, ReplacesTheFileKeepingItsPermissions) {
    // Mode 0640 differs from the common defaults 0600 and 0644, so a new file that did not take
    // over the old mode would show.
    fs::permissions(Target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SaveEnvFile(*Env, Target.string());
    // Relies on two saves of an unchanged world giving the same bytes.
    EXPECT_EQ(ReadAll(Target), SaveToBytes(*Env));
    EXPECT_EQ(Listing(Folder), std::vector<std::string>{"svet.env"});
    EXPECT_EQ(fs::status(Target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Starts at 8 x 6, while the saved organisms reach x = 63, so the size has to come from the
    // file.
    auto other = MakeWorld("ab");
    LoadEnvFile(*other, Target.string());
    EXPECT_EQ(other->Orgs().size(), 300u);
}

TEST_F(SafeSave, ALinkKeepsPointingAtTheReplacedFile) {
    // The relative link resolves against the folder that holds it, not the working directory.
    fs::create_symlink("svet.env", Folder / "odkaz.env");
    SaveEnvFile(*Env, (Folder / "odkaz.env").string());
    // Renaming a new file over the link's own path would have turned it into a regular file.
    EXPECT_TRUE(fs::is_symlink(Folder / "odkaz.env"));
    EXPECT_EQ(ReadAll(Target), SaveToBytes(*Env));
    EXPECT_EQ(Listing(Folder), (std::vector<std::string>{"odkaz.env", "svet.env"}));
}

TEST_F(SafeSave, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    fs::create_directory(Folder / "slozka.env");
    ExpectFailedSave(Folder / "slozka.env", "a target that is a folder");
    ExpectFailedSave(Target / "pod.env", "a folder that is a file");
    ExpectFailedSave(Folder / "chybi" / "svet.env", "a folder that does not exist");

    // The disk fills up: the file size limit stops the write half-way.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error the save
    // can report. This must precede the lower limit.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit drops, so it can be raised again without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ExpectFailedSave(Target, "a full disk");
    SetOption(*Env, &TSimOptions::CompressENVFiles, true);
    ExpectFailedSave(Target, "a full disk, compressed");
    // The limit goes back before the signal handler, so no write can meet the small limit with the
    // default action in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

TEST_F(SafeSave, AFolderOrFileThatCannotBeWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes every folder and file";
    // A rename needs write permission on the folder, not on the file it replaces, so this refusal
    // has to come from the file's own mode.
    fs::permissions(Target, fs::perms::owner_read);
    ExpectFailedSave(Target, "a read-only file");
    // Makes the file writable again, so that the next failure can come only from the folder.
    fs::permissions(Target, fs::perms::owner_read | fs::perms::owner_write);
    // Read and execute stay, because the checks still list the folder and open the old file in it.
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec);
    ExpectFailedSave(Target, "a read-only folder");
}

TEST_F(SafeSave, ReadingAMissingFileNamesItAndSaysWhyInCzech) {
    try {
        LoadEnvFile(*Env, (Folder / "nic.env").string());
        FAIL() << "read";
    } catch (const EZymError& e) {
        EXPECT_EQ(std::string(e.what()), "Soubor \"" + (Folder / "nic.env").string() +
                                             "\" nelze otevřít: soubor nebo složka neexistuje.");
    }
    // An error number without a Czech text still names the library's text and the number.
    EXPECT_NE(ErrnoText(ENOTSOCK).find(std::to_string(ENOTSOCK)), std::string::npos);
}

} // namespace
