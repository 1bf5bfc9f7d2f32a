// The folders of private library copies: each names its process and says in
// its owner file who made it, so that a later start removes the folders of
// processes that are gone and never one that may still be in use.
#include "core/plugin/LibraryCopy.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives the file's lines without their newlines. A file that cannot be opened gives an empty list
// rather than an error, so the caller has to check the size before indexing.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The pid of a process that has ended and was reaped.
pid_t EndedPid() {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("true"), nullptr};
    // posix_spawnp looks the program up in PATH, so no fixed location is needed.
    EXPECT_EQ(posix_spawnp(&pid, "true", nullptr, nullptr, argv, environ), 0);
    int status = 0;
    // Until it is waited for, an ended child stays a zombie and its pid still counts as existing.
    waitpid(pid, &status, 0);
    return pid;
}

// Points TMPDIR at a folder of the test's own, so that the sweep under test meets just the folders
// the test made, and puts the old value back afterwards.
class LibraryCopyFolders : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TMPDIR");
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        OldTmp = old ? old : "";
        // Kept apart from OldTmp, since a variable set to an empty string and one not set at all
        // would both leave OldTmp empty.
        HadTmp = old != nullptr;
        setenv("TMPDIR", Tmp.Path().c_str(), 1);
    }
    void TearDown() override {
        if (HadTmp)
            setenv("TMPDIR", OldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // A folder named for `pid` whose owner file holds `owner` (no file when empty).
    fs::path Folder(const std::string& name, const std::vector<std::string>& owner) {
        const fs::path folder = Tmp / name;
        // The nested folder with a file in it means that a removal has to be recursive to succeed.
        fs::create_directories(folder / "1");
        std::ofstream(folder / "1" / "Pokus.so") << "kopie";
        if (!owner.empty()) {
            std::ofstream out(folder / "owner");
            for (const std::string& line : owner)
                out << line << '\n';
        }
        return folder;
    }

    TTempDir Tmp;
    std::string OldTmp;
    bool HadTmp = false;
};

TEST_F(LibraryCopyFolders, AFolderNamesItsProcessAndItsRemovalLeavesNothing) {
    std::string reason;
    const std::string folder = MakeLibraryCopyFolder(reason);
    ASSERT_FALSE(folder.empty()) << reason;
    const std::string name = fs::path(folder).filename().string();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(name.rfind("zymora-druhy-" + std::to_string(getpid()) + "-", 0), 0u) << name;
    EXPECT_EQ(fs::path(folder).parent_path(), fs::path(Tmp.Path()));
    const std::string copy =
        CopyLibraryPrivately(ZYM_TEST_ORG_RELOAD "-1/Pokus.so", folder, reason);
    ASSERT_FALSE(copy.empty()) << reason;
    // The folder's owner is this running process, so the sweep must count nothing and leave the
    // copy in place.
    EXPECT_EQ(RemoveStaleLibraryCopyFolders(), 0) << "this process's own folder stays";
    EXPECT_TRUE(fs::exists(copy));
    RemoveLibraryCopyFolder(folder);
    EXPECT_FALSE(fs::exists(folder));
    RemoveLibraryCopyFolder(folder); // already gone: quiet
}

TEST_F(LibraryCopyFolders, OnlyTheFoldersOfEndedProcessesAreRemoved) {
    std::string reason;
    const std::string own = MakeLibraryCopyFolder(reason);
    ASSERT_FALSE(own.empty()) << reason;
    // This process's owner file, as the folders below vary it.
    const std::vector<std::string> mine = Lines(fs::path(own) / "owner");
    // The cases below replace lines by index, so the layout is checked first: four lines, with the
    // pid at index 2.
    ASSERT_EQ(mine.size(), 4u);
    ASSERT_EQ(mine[2], std::to_string(getpid()));
    const std::string ended = std::to_string(EndedPid());
    const std::string me = std::to_string(getpid());
    // Takes the owner lines by value, so each call changes a copy and `mine` stays as read.
    auto with = [&](size_t line, const std::string& value, std::vector<std::string> owner) {
        owner[line] = value;
        return owner;
    };
    // Differs from this process's owner lines in the pid alone.
    const std::vector<std::string> endedOwner = with(2, ended, mine);
    struct TCase {
        const char* What;
        std::string Name;
        std::vector<std::string> Owner;
        bool Removed;
    };
    // Three rows are to be removed: the owner's pid has ended, or the pid lives but another owner
    // line shows that it is a different process or an earlier boot. The other rows each lack one
    // thing the removal needs, such as a complete owner file, the same pid namespace, or a folder
    // name that agrees with the owner's pid, and so must stay.
    const TCase cases[] = {
        {"its process ended", "zymora-druhy-" + ended + "-aaaaaa", endedOwner, true},
        {"its pid now another process's", "zymora-druhy-" + me + "-bbbbbb", with(3, "1", mine),
         true},
        {"made before this boot", "zymora-druhy-" + me + "-cccccc",
         with(0, "00000000-0000-0000-0000-000000000000", mine), true},
        {"a live process", "zymora-druhy-" + me + "-dddddd", mine, false},
        {"another pid namespace", "zymora-druhy-" + ended + "-eeeeee",
         with(1, "pid:[1]", endedOwner), false},
        {"no owner file", "zymora-druhy-" + ended + "-ffffff", {}, false},
        {"an owner file cut short",
         "zymora-druhy-" + ended + "-gggggg",
         {mine[0], mine[1], ended},
         false},
        {"the name's pid not the owner's", "zymora-druhy-1-hhhhhh", endedOwner, false},
        {"not a name of ours", "zymora-druhy-" + ended, endedOwner, false},
        {"another program's name", "zymora-" + ended + "-iiiiii", endedOwner, false},
    };
    int removed = 0;
    // All folders are made before the single sweep, so its count can be compared with the number
    // of rows marked Removed, which is 3.
    for (const TCase& c : cases) {
        Folder(c.Name, c.Owner);
        removed += c.Removed;
    }
    EXPECT_EQ(RemoveStaleLibraryCopyFolders(), removed);
    for (const TCase& c : cases)
        EXPECT_EQ(fs::exists(Tmp / c.Name), !c.Removed) << c.What;
    // The real folder of this process lay beside the made-up ones during the sweep.
    EXPECT_TRUE(fs::exists(own));
    RemoveLibraryCopyFolder(own);
}

} // namespace
