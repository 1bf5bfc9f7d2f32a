// A rebuilt species library loaded into a running world from a private copy,
// on the sandboxed species thread: the organisms carry on with the new code
// from the next step with their places, bodies and memory; a rebuild that is
// no species leaves the old code running; a library that appears later is
// appended as a new species with History kept.
#include "core/plugin/LibraryCopy.h"
#include "core/plugin/SpeciesSandbox.h"
#include "core/plugin/SpeciesThread.h"
#include "core/world/SpeciesThreadWorld.h"
#include "core/world/ZymObjects.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string Revision1 = ZYM_TEST_ORG_RELOAD "-1/Pokus.so";     // adds 1 per turn
const std::string Revision100 = ZYM_TEST_ORG_RELOAD "-100/Pokus.so"; // adds 100 per turn
const std::string WrongVersion = ZYM_TEST_ORG_RELOAD "-0/Pokus.so";

struct TBody {
    int32_t X, Y, Mass, Energy, Age;
};

TBody BodyOf(const TOrg* o) {
    return {o->X, o->Y, o->Mass, o->Energy, o->Age};
}

class SpeciesReload : public ::testing::Test {
protected:
    void SetUp() override {
        Org = Folder.Path() + "/org";
        fs::create_directories(Org);
        Install(Revision1);
        std::string reason;
        Copies = MakeLibraryCopyFolder(reason);
        ASSERT_FALSE(Copies.empty()) << reason;
        Thread = std::make_unique<TSpeciesThread>(SpeciesSandboxByDefault(),
                                                  std::vector<std::string>{Org, Copies});
        Env = MakeWorldOn(*Thread, 8, 8, {Org});
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                Env->SetFood(x, y, 255);
        Env->AddUserOrg("Pokus", 1, 2);
        Env->AddUserOrg("Pokus", 5, 6);
    }
    void TearDown() override {
        EXPECT_EQ(CheckWorld(*Env), "");
        fs::remove_all(Copies);
    }

    // The author's rebuild: a new file in the place of the old, as the
    // linker makes it (rewriting a loaded library in place would change the
    // running code under the program).
    void Install(const std::string& build, const std::string& as = "Pokus.so") {
        const std::string to = Org + "/" + as;
        fs::copy_file(build, to + ".new");
        fs::rename(to + ".new", to);
    }
    std::string Reload() {
        std::string reason;
        const std::string copy = CopyLibraryPrivately(Org + "/Pokus.so", Copies, reason);
        if (copy.empty()) return reason;
        ChangeSpeciesOn(*Thread, *Env, [&] { reason = Env->ReloadSpecies(*Pokus(), copy); });
        return reason;
    }
    TSpecies* Pokus() const { return Env->SpeciesList[0].get(); }

    TTempDir Folder;
    std::string Org, Copies;
    std::unique_ptr<TSpeciesThread> Thread;
    std::unique_ptr<TEnv> Env;
};

TEST_F(SpeciesReload, TheRebuildRunsFromTheNextStepWithOrganismsAndMemoryKept) {
    StepOn(*Thread, *Env);
    StepOn(*Thread, *Env);
    ASSERT_EQ(Env->Orgs().size(), 2u);
    const TOrg* first = Env->Orgs()[0];
    const TOrg* second = Env->Orgs()[1];
    EXPECT_EQ(first->GetMemory(0), 2);
    EXPECT_EQ(second->GetMemory(1), 4) << "one library's calls counted in its static";
    const TBody before = BodyOf(first);
    const TColor colour = Pokus()->Color;

    Install(Revision100);
    ASSERT_EQ(Reload(), "");
    // Nothing changes until the next step.
    EXPECT_EQ(first->GetMemory(0), 2);
    EXPECT_EQ(BodyOf(first).X, before.X);
    EXPECT_EQ(BodyOf(first).Mass, before.Mass);
    EXPECT_EQ(BodyOf(first).Energy, before.Energy);
    EXPECT_EQ(CheckWorld(*Env), "");

    StepOn(*Thread, *Env);
    ASSERT_EQ(Env->Orgs().size(), 2u);
    EXPECT_EQ(Env->Orgs()[0], first) << "the same organisms, in their order";
    EXPECT_EQ(Env->Orgs()[1], second);
    EXPECT_EQ(first->GetMemory(0), 102) << "memory kept, new behaviour";
    EXPECT_EQ(second->GetMemory(0), 102);
    EXPECT_EQ(first->GetMemory(1), 1) << "the new library's statics start fresh";
    EXPECT_EQ(second->GetMemory(1), 2);
    EXPECT_EQ(first->X, before.X);
    EXPECT_EQ(first->Y, before.Y);
    EXPECT_EQ(first->Age, before.Age + 1);
    EXPECT_EQ(Pokus()->Index, 0);
    EXPECT_EQ(Pokus()->Color, colour);
    EXPECT_EQ(Pokus()->Path, Org + "/Pokus.so") << "the species still names its own file";
}

TEST_F(SpeciesReload, ARefusedRebuildKeepsTheOldCodeAndSaysWhy) {
    StepOn(*Thread, *Env);
    Install(WrongVersion);
    const std::string reason = Reload();
    EXPECT_NE(reason.find("OrgRequiredVersion vrací"), std::string::npos) << reason;
    StepOn(*Thread, *Env);
    EXPECT_EQ(Env->Orgs()[0]->GetMemory(0), 2) << "the first build still runs";
    EXPECT_EQ(Env->Orgs()[1]->GetMemory(1), 4) << "with its statics";

    // The author mends the build: the next reload takes it.
    Install(Revision100);
    ASSERT_EQ(Reload(), "");
    StepOn(*Thread, *Env);
    EXPECT_EQ(Env->Orgs()[0]->GetMemory(0), 102);
}

TEST_F(SpeciesReload, TheLoadersRefusalNamesTheLibraryNotItsCopy) {
    StepOn(*Thread, *Env);
    Install(ZYM_TEST_ORG_BAD "/undefined.so");
    const std::string reason = Reload();
    EXPECT_NE(reason.find("knihovnu nelze načíst: undefined symbol"), std::string::npos) << reason;
    EXPECT_EQ(reason.find(Copies), std::string::npos) << "the copy is no name the author knows";
    StepOn(*Thread, *Env);
    EXPECT_EQ(Env->Orgs()[0]->GetMemory(0), 2) << "the first build still runs";
}

TEST_F(SpeciesReload, ALibraryAddedLaterIsAppendedWithHistoryKept) {
    StepOn(*Thread, *Env);
    StepOn(*Thread, *Env);
    const TColor colour = Pokus()->Color;
    Install(Revision100, "Druhy.so");
    std::string reason;
    TSpecies* added = nullptr;
    ChangeSpeciesOn(*Thread, *Env, [&] {
        added = Env->AppendSpeciesLibrary(Org + "/Druhy.so", Org + "/Druhy.so", reason);
    });
    ASSERT_NE(added, nullptr) << reason;
    EXPECT_EQ(added->Index, 1);
    EXPECT_EQ(added->Name, "Druhy");
    EXPECT_EQ(Env->SpeciesCount(), 2);
    EXPECT_EQ(Pokus()->Color, colour);
    EXPECT_NE(added->Color, colour);
    EXPECT_EQ(Env->GetHistory(0, 0), 2) << "the counts so far are kept";
    EXPECT_EQ(Env->GetHistory(1, 0), 2);
    EXPECT_EQ(Env->GetHistory(0, 1), 0);
    EXPECT_EQ(CheckWorld(*Env), "");

    Env->AddUserOrg("Druhy", 3, 3);
    StepOn(*Thread, *Env);
    EXPECT_EQ(Env->GetHistory(0, 1), 1);
    EXPECT_EQ(Env->Orgs()[2]->GetMemory(0), 100);

    // A name already loaded is no new species.
    ChangeSpeciesOn(*Thread, *Env, [&] {
        added = Env->AppendSpeciesLibrary(Org + "/pokus.so", Org + "/Pokus.so", reason);
    });
    EXPECT_EQ(added, nullptr);
    EXPECT_NE(reason.find("už je načten"), std::string::npos) << reason;
}

} // namespace
