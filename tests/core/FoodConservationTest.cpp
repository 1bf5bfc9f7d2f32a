// Food is conserved while DistributeEnergy is on: over many steps of a species
// that does random things (eats, converts, excretes, moves, divides, fights,
// dies, emits chemicals, with arguments in and out of their contract), the
// food in the map plus OrgFood changes only by what the test itself adds.
//
// The one sanctioned loss, a scattered unit that finds no cell below 255 in
// 101 tries, cannot happen here: the world holds about half of its capacity,
// so at most half of the cells can be full and a unit is lost with a chance
// below 2^-101.
#include "TestWorld.h"

#include <dlfcn.h>

#include <algorithm>

namespace {

class FoodConservation : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FoodConservation, MapPlusOrgFoodIsConstant) {
    const uint32_t seed = GetParam();
    TEnv env(24, 24, {}, RandomOrgDir);
    ASSERT_EQ(env.SpeciesCount(), 1);
    auto seedActions = reinterpret_cast<ZymTestSeedActionsFn>(
        dlsym(env.SpeciesList[0]->Module, ZYM_TEST_SEED_ACTIONS));
    ASSERT_NE(seedActions, nullptr);
    seedActions(seed);
    env.Generator().Seed(seed);
    TRandom choices;
    choices.Seed(seed, 7);

    int64_t expected = SumFood(env) + env.OrgFood();
    int added = 0, crowded = 0;
    int32_t generation = 0;
    for (int step = 0; step < 1000; ++step) {
        // Keep a population going; each added organism brings its one unit
        // of mass from outside.
        while (env.Orgs().size() < 60) {
            env.AddUserOrg("Nahoda", choices.Below(24), choices.Below(24));
            ++expected;
            ++added;
        }
        // The options may change between steps.
        SetOption(env, &TSimOptions::EnergyPerStep, choices.Below(4));
        SetOption(env, &TSimOptions::FuzzyAttack, choices.Below(2) == 1);
        SetOption(env, &TSimOptions::ChemGoAway, choices.Below(2) == 1);

        env.Step();

        ASSERT_EQ(SumFood(env) + env.OrgFood(), expected) << "step " << step;
        ASSERT_EQ(env.TotalFood(), SumFood(env)) << "step " << step;
        crowded += *std::max_element(&env.CellCount()[0], &env.CellCount()[GridCells]) > 1;
        for (const TOrg* org : env.Orgs())
            generation = std::max(generation, org->Generation);
        if (step % 25 == 0) {
            ExpectConsistent(env);
            if (HasFatalFailure() || HasNonfatalFailure()) FAIL() << "step " << step;
        }
    }
    ExpectConsistent(env);
    // The run did what it is meant to exercise: deaths, births, and cells
    // shared by several organisms (fights, neighbours).
    EXPECT_GT(added, 200);
    EXPECT_GT(generation, 2);
    EXPECT_GT(crowded, 100);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FoodConservation, ::testing::Values(1u, 2024u, 987654321u));

} // namespace
