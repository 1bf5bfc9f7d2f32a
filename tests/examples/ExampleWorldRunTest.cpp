// The start world examples/ekosystem.env loads with the example species, and
// a short run of it keeps all three alive. Whether its numbers keep swinging
// over thousands of steps is measured by scripts/measure-ecosystem.py.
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

} // namespace
