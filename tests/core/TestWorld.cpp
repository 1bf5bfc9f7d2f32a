/*
 * Runs test code inside the organisms of a real world. A host hands each scripted species module
 * one plain function, which forwards every OrgRun to the script currently set, and reads the run
 * counts back from the module. The fixture owns the world and its host, and the host must go first
 * because its destructor still walks the world's species. StepWith sets a script for a single
 * step, and the bookkeeping is checked when the test ends.
 */
#include "TestWorld.h"

#include "tests/support/WorldCheck.h"

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

// Shared by the whole process, because the modules take a bare function pointer that cannot carry
// a script; a second host would overwrite it.
TScript CurrentScript;

void RunCurrentScript(IOrg* org) {
    // Calling an empty std::function throws, so without a script the organism simply does nothing.
    if (CurrentScript) CurrentScript(org);
}

template <typename Fn> Fn Export(const TSpecies& species, const char* name) {
    // dlsym gives null for a name the module does not export, and the host uses that to pass over
    // species without the hooks.
    return reinterpret_cast<Fn>(dlsym(species.Module, name));
}

} // namespace

TScriptHost::TScriptHost(TEnv& env) : Env(env) {
    for (const auto& species : Env.SpeciesList) {
        auto set = Export<ZymTestSetScriptFn>(*species, ZYM_TEST_SET_SCRIPT);
        auto counts = Export<ZymTestCountsFn>(*species, ZYM_TEST_COUNTS);
        if (!set || !counts) continue;
        set(RunCurrentScript);
        *counts() = {};
    }
}

TScriptHost::~TScriptHost() {
    for (const auto& species : Env.SpeciesList)
        if (auto set = Export<ZymTestSetScriptFn>(*species, ZYM_TEST_SET_SCRIPT)) set(nullptr);
    CurrentScript = nullptr;
}

void TScriptHost::Set(TScript script) {
    CurrentScript = std::move(script);
}

// The species must be loaded and must export the counts hook.
const ZymTestRunCounts& TScriptHost::Counts(const char* species) const {
    auto counts = Export<ZymTestCountsFn>(*Env.FindSpecies(species), ZYM_TEST_COUNTS);
    return *counts();
}

void ScriptedWorld::SetUp() {
    MakeWorld(16, 16);
    TSimOptions options;
    options.EnergyPerStep = 0;
    options.ChemGoAway = false;
    Env->ApplyOptions(options);
}

void ScriptedWorld::TearDown() {
    if (Env) {
        ExpectConsistent(*Env, CheckOrgFood);
        // A test's notifications point into its body, which has returned:
        // the survivors must not call them when the world goes.
        for (TOrg* org : Env->Orgs())
            org->OnDestroy = {};
    }
    Host.reset();
    Env.reset();
}

void ScriptedWorld::MakeWorld(int32_t width, int32_t height) {
    // Copied out before the old world is destroyed, so options set by a test survive a change of
    // size.
    const TSimOptions options = Env ? Env->Options() : TSimOptions{};
    Host.reset();
    Env.reset();
    Env = std::make_unique<TEnv>(width, height, TLoadSpeciesEvent{}, ScriptOrgDir);
    ASSERT_EQ(Env->SpeciesCount(), 2);
    Env->ApplyOptions(options);
    // A fixed seed makes each run draw the same numbers.
    Env->Generator().Seed(20240611);
    Host = std::make_unique<TScriptHost>(*Env);
}

TOrg* ScriptedWorld::Add(const char* species, int32_t x, int32_t y, uint8_t mass, uint8_t vacuole,
                         uint8_t energy, int32_t memorySize) {
    TOrg* org = TOrg::Create(mass, vacuole, energy, x, y, 0x8000, species, 0, INT32_MAX, 0,
                             memorySize, Env.get());
    Env->AppendOrg(org);
    return org;
}

void ScriptedWorld::StepWith(TScript script) {
    Host->Set(std::move(script));
    Env->Step();
    Host->Set(nullptr);
}

std::vector<TOrg*> CellList(const TEnv& env, int32_t x, int32_t y) {
    std::vector<TOrg*> list;
    for (TOrg* org = env.CellOrgs()[size_t(TEnv::CellIndex(x, y))].First; org;
         org = org->CellNext())
        list.push_back(org);
    return list;
}

int64_t SumFood(const TEnv& env) {
    int64_t sum = 0;
    for (uint8_t v : env.FoodMap())
        sum += v;
    return sum;
}

void ExpectConsistent(const TEnv& env, bool checkOrgFood) {
    EXPECT_EQ(CheckWorld(env, checkOrgFood), "");
    // MaxCount is 1 even for an all-zero history, so the comparison starts there.
    int32_t largest = 1;
    for (int32_t v : env.History())
        largest = std::max(largest, v);
    EXPECT_GE(env.MaxCount(), largest);
}
