#include "TestWorld.h"

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

TScript CurrentScript;

void RunCurrentScript(IOrg* org) {
    if (CurrentScript) CurrentScript(org);
}

template <typename Fn> Fn Export(const TSpecies& species, const char* name) {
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

const ZymTestRunCounts& TScriptHost::Counts(const char* species) const {
    auto counts = Export<ZymTestCountsFn>(*Env.FindSpecies(species), ZYM_TEST_COUNTS);
    return *counts();
}

void ScriptedWorld::SetUp() {
    ResetOptions();
    EnergyPerStep = 0;
    ChemGoAway = false;
    MakeWorld(16, 16);
}

void ScriptedWorld::TearDown() {
    if (Env) ExpectConsistent(*Env, CheckOrgFood);
    Host.reset();
    Env.reset();
    ResetOptions();
}

void ScriptedWorld::MakeWorld(int32_t width, int32_t height) {
    Host.reset();
    Env.reset();
    Env = std::make_unique<TEnv>(width, height, TLoadSpeciesEvent{}, ScriptOrgDir);
    ASSERT_EQ(Env->SpeciesCount, 2);
    ZymRandom.Seed(20240611);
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
    for (TOrg* org = env.CellOrgs[size_t(TEnv::CellIndex(x, y))].First; org; org = org->CellNext)
        list.push_back(org);
    return list;
}

int64_t SumFood(const TEnv& env) {
    int64_t sum = 0;
    for (uint8_t v : env.FoodMap)
        sum += v;
    return sum;
}

void ExpectConsistent(const TEnv& env, bool checkOrgFood) {
    EXPECT_FALSE(env.Stepping);
    EXPECT_FALSE(env.Clearing);
    EXPECT_TRUE(env.ReturnBodies);

    const size_t cells = size_t(env.Width) * size_t(env.Height);
    ASSERT_EQ(env.FoodMap.size(), cells);
    ASSERT_EQ(env.ChemMap.size(), cells);
    ASSERT_EQ(env.FoodImage.size(), cells);
    ASSERT_EQ(env.ChemImage.size(), cells);
    EXPECT_EQ(env.TotalFood, SumFood(env));
    size_t badFoodPixels = 0, badChemPixels = 0;
    for (size_t i = 0; i < cells; ++i) {
        badFoodPixels += env.FoodImage[i] != FoodPixel(env.FoodMap[i]);
        badChemPixels += env.ChemImage[i] != ChemPixel(env.ChemMap[i]);
    }
    EXPECT_EQ(badFoodPixels, 0u);
    EXPECT_EQ(badChemPixels, 0u);

    int64_t orgFood = 0;
    std::map<int32_t, int32_t> perCell;
    std::vector<int32_t> perSpecies(size_t(env.SpeciesCount), 0);
    for (size_t i = 0; i < env.Orgs.size(); ++i) {
        const TOrg* org = env.Orgs[i];
        ASSERT_NE(org, nullptr) << "empty slot " << i << " outside a step";
        EXPECT_EQ(org->ListIndex, int32_t(i));
        EXPECT_EQ(org->RefCount, 1);
        EXPECT_FALSE(org->Running);
        EXPECT_FALSE(org->Killed);
        ASSERT_GE(org->X, 0);
        ASSERT_LT(org->X, env.Width);
        ASSERT_GE(org->Y, 0);
        ASSERT_LT(org->Y, env.Height);
        EXPECT_GE(org->MemorySize, 0);
        EXPECT_LE(org->MemorySize, MaxMemorySize);
        EXPECT_EQ(org->Memory != nullptr, org->MemorySize > 0);
        orgFood += org->Mass + org->Vacuole + org->Energy;
        ++perCell[TEnv::CellIndex(org->X, org->Y)];
        if (org->SpeciesRec) ++perSpecies[size_t(org->SpeciesRec->Index)];
    }
    if (checkOrgFood) {
        EXPECT_EQ(env.OrgFood, orgFood);
    }

    size_t badCounts = 0, badLists = 0;
    for (int32_t cell = 0; cell < GridCells; ++cell) {
        auto it = perCell.find(cell);
        int32_t expected = it == perCell.end() ? 0 : it->second;
        badCounts += env.CellCount[size_t(cell)] != expected;
        const TCellList& list = env.CellOrgs[size_t(cell)];
        int32_t walked = 0;
        const TOrg* prev = nullptr;
        for (const TOrg* org = list.First; org; org = org->CellNext) {
            if (org->CellPrev != prev || TEnv::CellIndex(org->X, org->Y) != cell ||
                org->ListIndex < 0 || size_t(org->ListIndex) >= env.Orgs.size() ||
                env.Orgs[size_t(org->ListIndex)] != org)
                ++badLists;
            prev = org;
            if (++walked > expected) break;
        }
        if (walked != expected || list.Last != prev) ++badLists;
    }
    EXPECT_EQ(badCounts, 0u) << "cells whose CellCount is not their number of organisms";
    EXPECT_EQ(badLists, 0u) << "cells whose CellOrgs list is not their organisms";

    ASSERT_EQ(env.History.size(), size_t(env.SpeciesCount) * HistorySlots);
    for (int32_t s = 0; s < env.SpeciesCount; ++s)
        EXPECT_EQ(env.GetHistory(0, s), perSpecies[size_t(s)]) << "species " << s;
    int32_t largest = 1;
    for (int32_t v : env.History)
        largest = std::max(largest, v);
    EXPECT_GE(env.MaxCount, largest);
}

TTempDir::TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zymora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    Dir = pattern;
}

TTempDir::~TTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
}

void TTempDir::Copy(const std::string& source, const std::string& name) const {
    std::filesystem::copy_file(source, std::filesystem::path(Dir) / name);
}
