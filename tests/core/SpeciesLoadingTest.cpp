// Finding, checking, ordering, naming and unloading species plug-ins, and
// looking species up by name.
#include "TestWorld.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

// A plain copy of what the tests compare for each species, so that a whole list can be checked
// with one EXPECT_EQ.
struct TLoaded {
    std::string Name, FileName;
    TColor Color;
    int32_t Index;
    bool operator==(const TLoaded&) const = default;
};

// The strings are copied, so the result stays valid after the world is gone.
std::vector<TLoaded> Loaded(const TEnv& env) {
    std::vector<TLoaded> out;
    for (const auto& s : env.SpeciesList)
        out.push_back({s->Name, s->FileName, s->Color, s->Index});
    return out;
}

// GoogleTest calls this when a comparison fails, so the lists show up readable, with the colour as
// hexadecimal digits.
void PrintTo(const TLoaded& s, std::ostream* os) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%06X", s.Color);
    *os << "{" << s.Index << " " << s.Name << " " << colour << " " << s.FileName << "}";
}

TEST(SpeciesLoadingTest, SortsWithoutCaseAndSkipsWhatIsNoSpecies) {
    std::vector<std::string> reported;
    TEnv env(
        8, 8, [&](TEnv*, const std::string& name) { reported.push_back(name); }, LoadingOrgDir);
    // The rejected files sort between the good ones; the good ones still get
    // indices 0, 1, 2 and the first three colours.
    EXPECT_EQ(Loaded(env), (std::vector<TLoaded>{{"A", "A.so", 0x0000FF, 0},
                                                 {"b", "b.so", 0x00FF00, 1},
                                                 {"c", "c.SO", 0xFF0000, 2}}));
    EXPECT_EQ(env.SpeciesCount(), 3);
    // History has 1024 entries for each loaded species; the rejected files get none.
    EXPECT_EQ(env.History().size(), 3u * 1024u);
    // Every candidate file in sorted order, before it is tried, then an empty
    // name; the folder is no candidate.
    EXPECT_EQ(reported,
              (std::vector<std::string>{"A.so", "a_not_a_library.so", "a_version_30000.so",
                                        "a_version_40001.so", "a_version_50000.so", "b.so",
                                        "b_only_run.so", "c.SO", ""}));
}

TEST(SpeciesLoadingTest, FifteenSpeciesWrapAroundTheFourteenColours) {
    TTempDir dir;
    for (int i = 0; i < 15; ++i) {
        char name[16];
        // The two-digit number makes the sorted order equal the numeric one, so s10 does not come
        // before s02 and each index can be checked against i.
        std::snprintf(name, sizeof name, "s%02d.so", i);
        dir.Copy(PlainSpeciesFile, name);
    }
    TEnv env(1, 1, {}, dir.Path());
    ASSERT_EQ(env.SpeciesCount(), 15);
    for (int32_t i = 0; i < 15; ++i) {
        EXPECT_EQ(env.SpeciesList[size_t(i)]->Index, i);
        // Species 14 takes colour 14 % 14 = 0, the same as the first.
        EXPECT_EQ(env.GetSpeciesColor(i), SpeciesColors[size_t(i % 14)]) << "species " << i;
    }
    EXPECT_EQ(env.GetSpeciesColor(14), env.GetSpeciesColor(0));
    EXPECT_EQ(env.GetSpeciesName(14), "s14");
}

TEST(SpeciesLoadingTest, LongNamesAreCutTo63Bytes) {
    TTempDir dir;
    // The 7 stands at the 70th place, so the cut to 63 bytes must leave nothing but x.
    const std::string stem = std::string(69, 'x') + "7"; // 70 characters
    dir.Copy(PlainSpeciesFile, stem + ".so");
    // A name of exactly 63 bytes is the longest that stays whole.
    dir.Copy(PlainSpeciesFile, std::string(63, 'y') + ".so");
    TEnv env(4, 4, {}, dir.Path());
    ASSERT_EQ(env.SpeciesCount(), 2);
    EXPECT_EQ(env.GetSpeciesName(0), std::string(63, 'x'));
    EXPECT_EQ(env.GetSpeciesName(1), std::string(63, 'y'));
    // The cut name fits an organism's 64-byte name field and finds its species.
    TOrg* org = env.AddUserOrg(std::string(63, 'X').c_str(), 1, 1);
    EXPECT_EQ(std::string(org->Species), std::string(63, 'X'));
    EXPECT_EQ(org->SpeciesRec, env.SpeciesList[0].get());
}

TEST(SpeciesLoadingTest, FindSpeciesFoldsOnlyTheLettersAToZ) {
    TTempDir dir;
    dir.Copy(PlainSpeciesFile, "Bakterie.so");
    // The literal is split because e is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    dir.Copy(PlainSpeciesFile, "\xC4\x8C"
                               "erv.so"); // "Červ" in UTF-8
    dir.Copy(PlainSpeciesFile, "x_1.so");
    TEnv env(4, 4, {}, dir.Path());
    ASSERT_EQ(env.SpeciesCount(), 3);
    struct Case {
        const char* Query;
        const char* Found; // nullptr: not found
    };
    // A name must match over its full length, so a missing letter or an added space finds nothing.
    // The bytes of the accented letter are compared as they are: C4 8C and C4 8D differ, although
    // the plain letters after it match in either case.
    const Case cases[] = {
        {"Bakterie", "Bakterie"},
        {"bakterie", "Bakterie"},
        {"BAKTERIE", "Bakterie"},
        {"bAkTeRiE", "Bakterie"},
        {"Bakteri", nullptr},
        {"Bakterie ", nullptr},
        {"\xC4\x8C"
         "ERV",
         "\xC4\x8C"
         "erv"},
        {"\xC4\x8D"
         "erv",
         nullptr}, // "červ": the accented letter differs in case
        {"X_1", "x_1"},
        {"x-1", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        if (c.Found) {
            EXPECT_EQ(env.FindSpecies(c.Query)->Name, c.Found) << c.Query;
            continue;
        }
        try {
            env.FindSpecies(c.Query);
            // ADD_FAILURE does not leave the test, so the remaining queries are still tried.
            ADD_FAILURE() << "found \"" << c.Query << "\"";
        } catch (const EZymError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Organismus \"") + c.Query + "\" nebyl nalezen.");
        }
    }
}

TEST(SpeciesLoadingTest, NoSpeciesAtAll) {
    TTempDir dir;
    std::vector<std::string> reported;
    for (const std::string& folder : {dir.Path()}) {
        reported.clear();
        TEnv env(
            10, 10, [&](TEnv*, const std::string& name) { reported.push_back(name); }, folder);
        EXPECT_EQ(env.SpeciesCount(), 0);
        EXPECT_TRUE(env.SpeciesList.empty());
        EXPECT_TRUE(env.History().empty());
        // The closing empty name is reported even when there was no candidate file.
        EXPECT_EQ(reported, std::vector<std::string>{""});
        EXPECT_THROW(env.AddUserOrg("Vornik", 0, 0), EZymError);
        EXPECT_EQ(env.OrgFood(), 0);
        for (int i = 0; i < 3; ++i) {
            // The false maximum of 17 is set before each step to show that the step works it out
            // anew. In an empty world the result is 1, not 0.
            env.SetMaxCount(17);
            env.Step();
            EXPECT_EQ(env.MaxCount(), 1);
        }
        EXPECT_EQ(env.Cycle, 3);
        ExpectConsistent(env);
    }
}

TEST(SpeciesLoadingTest, ByDefaultTheFolderOrgBesideTheProgram) {
    TEnv env(2, 2);
    EXPECT_EQ(Loaded(env), (std::vector<TLoaded>{{"Vedle", "Vedle.so", 0x0000FF, 0}}));
}

// A species' destructors must never run outside the sandbox, which the
// thread that ends a world need not be in: its libraries stay loaded. Those
// that were rejected are unloaded at once, on the loading thread.
TEST(SpeciesLoadingTest, LibrariesStayLoadedAfterTheWorld) {
    auto loaded = [](const char* file) {
        void* handle = dlopen((LoadingOrgDir + "/" + file).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    };
    { TEnv env(2, 2, {}, LoadingOrgDir); }
    EXPECT_TRUE(loaded("b.so"));
    auto refuseC = [](TEnv*, const std::string& name) {
        if (name == "c.SO") throw EZymError("Načítání přerušeno.");
    };
    EXPECT_THROW(TEnv(4, 4, refuseC, LoadingOrgDir), EZymError);
    EXPECT_TRUE(loaded("A.so"));
    for (const char* rejected : {"b_only_run.so", "a_version_30000.so", "a_version_50000.so"})
        EXPECT_FALSE(loaded(rejected)) << rejected;
}

} // namespace
