// Species come from several folders in order: by default the folder org
// beside the program, then the user's data folder; a later folder's species
// replaces an earlier one of the same name in its place.
#include "TestWorld.h"

#include "core/base/InstallLayout.h"
#include "core/plugin/SpeciesFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// Sets an environment variable for the scope, or unsets it (nullopt).
class TScopedEnv {
public:
    // The name is kept as a pointer, so it must outlive the object; the callers here pass
    // literals.
    TScopedEnv(const char* name, std::optional<std::string> value) : Name(name) {
        // The old value is copied into a string before the change, because setenv and unsetenv may
        // invalidate what getenv returned.
        if (const char* old = std::getenv(name)) Old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Restoring in the destructor also covers a test left early by a failed ASSERT or an
    // exception.
    ~TScopedEnv() {
        if (Old)
            setenv(Name, Old->c_str(), 1);
        else
            unsetenv(Name);
    }

private:
    const char* Name;
    // Empty means that the variable was not set, which is different from set to an empty string.
    std::optional<std::string> Old;
};

TEST(SpeciesFolders, TheUserFolderFollowsTheDataHome) {
    struct Case {
        std::optional<std::string> DataHome, Home;
        std::string Folder;
    };
    // Only an absolute data home is used. Unset, empty and relative values fall back to
    // .local/share under HOME, and without HOME either the result is an empty path.
    const Case cases[] = {
        {"/data", "/home/u", "/data/Harvelo/Zymora/org"},
        {std::nullopt, "/home/u", "/home/u/.local/share/Harvelo/Zymora/org"},
        {"", "/home/u", "/home/u/.local/share/Harvelo/Zymora/org"},
        {"relative/data", "/home/u", "/home/u/.local/share/Harvelo/Zymora/org"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // Both variables are set anew for each case and put back at the end of the round, so no
        // case sees the values of another.
        TScopedEnv data("XDG_DATA_HOME", c.DataHome);
        TScopedEnv home("HOME", c.Home);
        EXPECT_EQ(UserSpeciesFolder(), c.Folder) << c.DataHome.value_or("(unset)");
    }
}

TEST(SpeciesFolders, ShippedFoldersBesideTheProgramsFirstThenUnderThePrefix) {
    TTempDir prefix;
    const std::string bin = prefix.Path() + "/bin";
    std::filesystem::create_directories(bin);
    // A plain file of the right name must not count as the folder: once share/zymora/help exists,
    // it wins over this file.
    std::ofstream(bin + "/help") << "a file, not a folder";
    struct Case {
        const char* Create; // made before the look-ups, relative to the prefix
        std::string Org, Help, Examples;
    };
    const std::string p = prefix.Path();
    // The cases build on each other in one prefix, so their order matters. With nothing there, the
    // path beside the program is the answer. lib/zymora/org then takes over for org, until bin/org
    // is made and goes before it.
    const Case cases[] = {
        {nullptr, bin + "/org", bin + "/help", bin + "/examples"},
        {"lib/zymora/org", p + "/lib/zymora/org", bin + "/help", bin + "/examples"},
        {"share/zymora/help", p + "/lib/zymora/org", p + "/share/zymora/help", bin + "/examples"},
        {"share/zymora/examples", p + "/lib/zymora/org", p + "/share/zymora/help",
         p + "/share/zymora/examples"},
        {"bin/org", bin + "/org", p + "/share/zymora/help", p + "/share/zymora/examples"},
        {"bin/examples", bin + "/org", p + "/share/zymora/help", bin + "/examples"},
    };
    for (const Case& c : cases) {
        if (c.Create) std::filesystem::create_directories(p + "/" + c.Create);
        SCOPED_TRACE(c.Create ? c.Create : "(nothing)");
        EXPECT_EQ(ShippedFolder(bin, "org"), c.Org);
        EXPECT_EQ(ShippedFolder(bin, "help"), c.Help);
        EXPECT_EQ(ShippedFolder(bin, "examples"), c.Examples);
    }
}

TEST(SpeciesFolders, ByDefaultTheProgramsFolderThenTheUsers) {
    TTempDir data;
    const std::string user = data.Path() + "/Harvelo/Zymora/org";
    std::filesystem::create_directories(user);
    // The user's folder gets one new species and one whose name differs from the shipped Vedle
    // only in case.
    std::filesystem::copy_file(PlainSpeciesFile, user + "/Mlok.so");
    std::filesystem::copy_file(PlainSpeciesFile, user + "/vedle.so");
    TScopedEnv env("XDG_DATA_HOME", data.Path());

    // No folders are given, so the world reads the two default ones, the second found through the
    // variable set above.
    TEnv world(2, 2);
    ASSERT_EQ(world.SpeciesCount(), 2);
    // The user's vedle.so takes the place of Vedle.so beside the program.
    EXPECT_EQ(world.GetSpeciesName(0), "vedle");
    // The replacing species keeps index 0 and the first colour, though Mlok sorts before it within
    // the user's own folder.
    EXPECT_EQ(world.SpeciesList[0]->Path, user + "/vedle.so");
    EXPECT_EQ(world.GetSpeciesColor(0), SpeciesColors[0]);
    EXPECT_EQ(world.GetSpeciesName(1), "Mlok");
    // The replaced library is not dropped silently: it is listed as rejected, with the path of the
    // one that took its place.
    ASSERT_EQ(world.RejectedLibraries.size(), 1u);
    EXPECT_EQ(world.RejectedLibraries[0].Path, ProgramSpeciesFolder() + "/Vedle.so");
    EXPECT_EQ(world.RejectedLibraries[0].Reason,
              "nahrazena stejnojmenným druhem z \"" + user + "/vedle.so\"");
    ExpectConsistent(world);
}

TEST(SpeciesFolders, NamedFoldersInTheirOrderAndNoDefaults) {
    TTempDir first, second;
    first.Copy(PlainSpeciesFile, "Zeta.so");
    first.Copy(PlainSpeciesFile, "Beta.so");
    second.Copy(PlainSpeciesFile, "Alfa.so");
    second.Copy(PlainSpeciesFile, "BETA.so");
    // The first folder gives Beta and Zeta. From the second, Alfa is added at the end and BETA
    // takes the place of Beta, which leaves BETA, Zeta, Alfa.
    TEnv env(2, 2, {}, std::vector<std::string>{first.Path(), second.Path()});
    std::vector<std::string> names, paths;
    for (const auto& s : env.SpeciesList) {
        names.push_back(s->Name);
        paths.push_back(s->Path);
    }
    // Each folder in name order, the first folder's first; the folder org
    // beside the program is not read.
    EXPECT_EQ(names, (std::vector<std::string>{"BETA", "Zeta", "Alfa"}));
    EXPECT_EQ(paths,
              (std::vector<std::string>{second.Path() + "/BETA.so", first.Path() + "/Zeta.so",
                                        second.Path() + "/Alfa.so"}));
    ASSERT_EQ(env.RejectedLibraries.size(), 1u);
    EXPECT_EQ(env.RejectedLibraries[0].Path, first.Path() + "/Beta.so");
    // Organisms of the replaced species run the replacing library.
    env.AddUserOrg("beta", 0, 0);
    env.Step();
    ExpectConsistent(env);
}

TEST(SpeciesFolders, ANamedFolderMustExist) {
    TTempDir dir;
    dir.Copy(PlainSpeciesFile, "A.so");
    const std::string missing = dir.Path() + "/chybi";
    try {
        // The first folder is good and holds a species, so this shows that one missing folder
        // among several is enough to refuse the world.
        TEnv env(2, 2, {}, std::vector<std::string>{dir.Path(), missing});
        ADD_FAILURE() << "a missing folder was accepted";
    } catch (const EZymError& e) {
        EXPECT_EQ(std::string(e.what()), "Složka druhů \"" + missing + "\" neexistuje.");
    }
    const std::string file = dir.Path() + "/A.so";
    // An existing path that is a file is refused as well.
    EXPECT_THROW(TEnv(2, 2, {}, file), EZymError);
}

} // namespace

namespace {

TEST(SpeciesFolders, AMissingUserFolderIsFineAnUnreadableOneIsSaid) {
    TTempDir data;
    TScopedEnv env("XDG_DATA_HOME", data.Path());
    {
        // The data folder exists but has nothing in it, so only the species beside the program is
        // loaded and nothing is reported.
        TEnv world(2, 2);
        EXPECT_EQ(world.SpeciesCount(), 1);
        EXPECT_TRUE(world.RejectedLibraries.empty());
    }
    // A file where the folder should be.
    std::filesystem::create_directories(data.Path() + "/Harvelo/Zymora");
    std::ofstream(data.Path() + "/Harvelo/Zymora/org") << "not a folder";
    // Unlike a folder named by the caller, a default folder that cannot be read does not stop the
    // world from being made. It becomes an entry among the rejected libraries.
    TEnv world(2, 2);
    EXPECT_EQ(world.SpeciesCount(), 1);
    ASSERT_EQ(world.RejectedLibraries.size(), 1u);
    EXPECT_EQ(world.RejectedLibraries[0].Path, data.Path() + "/Harvelo/Zymora/org");
    // Only the start of the reason is compared, and the text after the colon is left open.
    EXPECT_TRUE(world.RejectedLibraries[0].Reason.starts_with("složku nelze přečíst: "))
        << world.RejectedLibraries[0].Reason;
}

} // namespace
