// What saving and opening do with targets that are not plain files: pipes
// and devices are refused at once (never waited on, never replaced), a
// symbolic link is written through, also when its file does not exist yet.
#include "FileTestKit.h"

#include "core/file/EnvFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string NotRegular = "není to obyčejný soubor";

class FileTargets : public ::testing::Test {
protected:
    void SetUp() override {
        // A read that waits on a pipe would hang the test: end it loudly instead.
        alarm(60);
        Folder = Temp.Path();
        Env = MakeWorld("ab", 6, 5);
        Decorate(*Env);
        AddOrg(*Env, "A", 2, 3, 4, 5, 6, {7, 8});
    }
    void TearDown() override { alarm(0); }

    TTempDir Temp;
    fs::path Folder;
    std::unique_ptr<TEnv> Env;
};

// A character device of our own, so that a save that wrongly replaced it
// would harm nothing; /dev/null where nodes cannot be made and the user
// cannot write /dev anyway.
std::string DeviceNode(const fs::path& folder) {
    const fs::path node = folder / "zarizeni.env";
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return node.string();
    return geteuid() == 0 ? std::string() : std::string("/dev/null");
}

struct TTarget {
    const char* Name;
    std::function<std::string(const fs::path& folder)> Make; // the path to use; "" skips
    const char* SaveError;                                   // "" when the save succeeds
    const char* OpenError;                                   // "" when the open succeeds
    // After the save: where the data went, or what must still be there.
    std::function<void(const fs::path& folder, const std::string& path)> After;
};

TEST_F(FileTargets, SaveAndOpenEachKindOfTarget) {
    const std::vector<uint8_t> saved = SaveToBytes(*Env);
    auto reference = MakeWorld("ab");
    LoadBytes(*reference, saved);
    const std::string expected = DumpWorld(*reference);
    auto holdsWorld = [&](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), saved) << file;
    };
    const std::vector<TTarget> targets = {
        {"a named pipe",
         [](const fs::path& f) {
             const fs::path p = f / "roura.env";
             return mkfifo(p.c_str(), 0644) == 0 ? p.string() : std::string();
         },
         NotRegular.c_str(), NotRegular.c_str(),
         [](const fs::path&, const std::string& p) { EXPECT_TRUE(fs::is_fifo(p)); }},
        {"a device", DeviceNode, NotRegular.c_str(), NotRegular.c_str(),
         [](const fs::path&, const std::string& p) { EXPECT_TRUE(fs::is_character_file(p)); }},
        {"a folder",
         [](const fs::path& f) {
             fs::create_directory(f / "slozka.env");
             return (f / "slozka.env").string();
         },
         "jde o složku", "jde o složku",
         [](const fs::path&, const std::string& p) { EXPECT_TRUE(fs::is_empty(p)); }},
        {"a link to a file that does not exist yet",
         [](const fs::path& f) {
             fs::create_directory(f / "cil");
             fs::create_symlink("cil/novy.env", f / "odkaz.env");
             return (f / "odkaz.env").string();
         },
         "", "",
         [&](const fs::path& f, const std::string& p) {
             EXPECT_TRUE(fs::is_symlink(p));
             holdsWorld(f / "cil" / "novy.env");
             EXPECT_EQ(std::distance(fs::directory_iterator(f / "cil"), {}), 1);
         }},
        {"a link to an existing file",
         [](const fs::path& f) {
             std::ofstream(f / "stary.env") << "old";
             fs::create_symlink(f / "stary.env", f / "odkaz2.env");
             return (f / "odkaz2.env").string();
         },
         "", "",
         [&](const fs::path& f, const std::string& p) {
             EXPECT_TRUE(fs::is_symlink(p));
             holdsWorld(f / "stary.env");
         }},
    };
    for (const TTarget& t : targets) {
        SCOPED_TRACE(t.Name);
        const std::string path = t.Make(Folder);
        if (path.empty()) {
            std::cerr << "skipped " << t.Name << ": it cannot be made here\n";
            continue;
        }
        try {
            SaveEnvFile(*Env, path);
            EXPECT_STREQ(t.SaveError, "") << "saved";
        } catch (const EZymError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\" nelze zapsat: " + t.SaveError),
                      std::string::npos)
                << e.what();
        }
        t.After(Folder, path);

        auto other = MakeWorld("ab");
        try {
            LoadEnvFile(*other, path);
            EXPECT_STREQ(t.OpenError, "") << "opened";
            EXPECT_EQ(FirstDifference(DumpWorld(*other), expected), "");
        } catch (const EZymError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\" nelze otevřít: " + t.OpenError),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(CheckWorld(*other), "");
    }
    // A link whose file is missing cannot be opened: it says so.
    fs::create_symlink("nikde.env", Folder / "mrtvy.env");
    EXPECT_THROW(LoadEnvFile(*Env, (Folder / "mrtvy.env").string()), EZymError);
    EXPECT_EQ(CheckWorld(*Env), "");
}

} // namespace
