// The start world examples/ekosystem.env loads with the example species, a
// short run of it keeps all three alive, and after the first boom each keeps a
// real share of the organisms. Whether the shares hold and the numbers swing
// in waves over thousands of steps and ten seeds is measured by
// scripts/measure-ecosystem.py.
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldCheck.h"

#include "core/file/EnvFile.h"
#include "core/world/Env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Every species of the world has living organisms.
void ExpectAllAlive(const TEnv& env) {
    ASSERT_EQ(env.SpeciesCount(), 3);
    for (int32_t s = 0; s < env.SpeciesCount(); ++s)
        EXPECT_GT(env.GetHistory(0, s), 0) << env.GetSpeciesName(s);
}

TEST(ExampleWorld, LoadsAndKeepsAllThreeSpeciesAliveForThreeHundredSteps) {
    {
        TEnv start(1, 1, {}, ZYM_ORG_DIR);
        TEnvFileFacts facts = LoadEnvFile(start, ZYM_EXAMPLE_WORLD);
        EXPECT_TRUE(facts.UnknownSpecies.empty());
        EXPECT_EQ(start.Cycle, 0);
        ExpectAllAlive(start);
        EXPECT_EQ(CheckWorld(start), "");
    }

    const TTempDir dir;
    const std::string after = (dir / "after.env").string();
    ASSERT_EQ(RunProgram({ZYM_CLI, "run", "--org-dir", ZYM_ORG_DIR, "--open", ZYM_EXAMPLE_WORLD,
                          "--seed", "1", "--steps", "300", "--save", after}),
              0);
    TEnv world(1, 1, {}, ZYM_ORG_DIR);
    LoadEnvFile(world, after);
    EXPECT_EQ(world.Cycle, 300);
    ExpectAllAlive(world);
    EXPECT_EQ(CheckWorld(world), "");
}

// From step 500 to step 1,000 (the history's slots 500 down to 0 of the saved
// world) no species falls below 3 % of all organisms: the first boom of the
// fresh world has not crowded one out.
TEST(ExampleWorld, EverySpeciesKeepsAtLeastThreePercentFromStepFiveHundredToAThousand) {
    const TTempDir dir;
    const std::string after = (dir / "after.env").string();
    ASSERT_EQ(RunProgram({ZYM_CLI, "run", "--org-dir", ZYM_ORG_DIR, "--open", ZYM_EXAMPLE_WORLD,
                          "--seed", "1", "--steps", "1000", "--save", after}),
              0);
    TEnv world(1, 1, {}, ZYM_ORG_DIR);
    LoadEnvFile(world, after);
    ASSERT_EQ(world.Cycle, 1000);
    ASSERT_EQ(world.SpeciesCount(), 3);
    for (int32_t slot = 0; slot <= 500; ++slot) {
        int32_t total = 0;
        for (int32_t s = 0; s < world.SpeciesCount(); ++s)
            total += world.GetHistory(slot, s);
        for (int32_t s = 0; s < world.SpeciesCount(); ++s)
            ASSERT_GE(100 * world.GetHistory(slot, s), 3 * total)
                << world.GetSpeciesName(s) << " at step " << 1000 - slot;
    }
    EXPECT_EQ(CheckWorld(world), "");
}

} // namespace
