// The golden run: 500 steps of a fixed world with all three example species
// (frozen copies), a fixed seed and every option spelled out, run through the
// headless runner. The saved file and the history are pinned by their 64-bit
// FNV-1a hashes, so any change in what a step does, in the order of random
// draws or in what is written shows here.
//
// When a rule changes on purpose, run the test, take the new hashes from its
// failure message and give the reason in the commit that updates them.
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldCheck.h"

#include "core/file/EnvFile.h"
#include "core/world/Env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

uint64_t Fnv1a64(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string Hex(uint64_t v) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

TEST(GoldenRun, FiveHundredStepsOfTheFrozenSpeciesGiveThePinnedFileAndHistory) {
    const TTempDir dir;
    const fs::path env = dir / "golden.env", csv = dir / "golden.csv";

    ASSERT_EQ(RunProgram({ZYM_CLI,     "run",
                          "--org-dir", ZYM_FROZEN_ORG_DIR,
                          "--size",    "64x48",
                          "--seed",    "2024",
                          "--set",     "FuzzyAttack=1",
                          "--set",     "DistributeEnergy=1",
                          "--set",     "ChemGoAway=1",
                          "--set",     "EnergyPerStep=1",
                          "--set",     "CompressENVFiles=0",
                          "--add",     "Vornik:10,10:12",
                          "--add",     "Roj:45,30:8",
                          "--add",     "Lovec:30,20:4",
                          "--steps",   "500",
                          "--save",    env.string(),
                          "--history", csv.string()}),
              0);
    const std::string file = ReadWholeFile(env), history = ReadWholeFile(csv);

    // The saved world is whole and consistent.
    {
        TEnv world(1, 1, {}, ZYM_FROZEN_ORG_DIR);
        LoadEnvFile(world, env.string());
        EXPECT_EQ(world.Cycle, 500);
        EXPECT_GT(world.Orgs().size(), 0u);
        EXPECT_EQ(CheckWorld(world), "");
    }

    EXPECT_EQ(file.size(), 351892u);
    EXPECT_EQ(Hex(Fnv1a64(file)), "3bb5c168ed3164b0");
    EXPECT_EQ(history.size(), 12983u);
    EXPECT_EQ(Hex(Fnv1a64(history)), "0ccdddb56b834ea8");
}

} // namespace
