// Two worlds in one process share nothing: with different options and seeds,
// stepped in turn or on two threads at once, each ends exactly as the same
// world run alone, down to every byte it saves, its food image and its
// palette.
#include "tests/support/WorldCheck.h"

#include "core/file/EnvFileStream.h"
#include "core/plugin/PluginFault.h"
#include "core/world/Env.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct TPlan {
    TSimOptions Options;
    uint64_t Seed;
    int32_t Width, Height;
};

// A world of the frozen species: the plan's options and seed, then a dozen
// organisms of each species on cells drawn from the world's generator.
std::unique_ptr<TEnv> MakeWorld(const TPlan& plan) {
    auto env =
        std::make_unique<TEnv>(plan.Width, plan.Height, TLoadSpeciesEvent{}, ZYM_FROZEN_ORG_DIR);
    env->ApplyOptions(plan.Options);
    env->Generator().Seed(plan.Seed);
    for (int32_t i = 0; i < 36; ++i) {
        const int32_t x = env->Random(plan.Width);
        const int32_t y = env->Random(plan.Height);
        env->AddUserOrg(env->GetSpeciesName(i % env->SpeciesCount()).c_str(), x, y);
    }
    return env;
}

std::vector<uint8_t> Saved(TEnv& env) {
    TMemoryStream out;
    env.SaveToStream(out, "svet.env");
    return out.Data;
}

struct TRun {
    std::vector<uint8_t> File;
    std::vector<uint32_t> FoodImage;
    TFoodPalette Palette;
};

TRun Result(TEnv& env) {
    return {Saved(env), env.FoodImage(), env.FoodPalette()};
}

// The first world runs by the default options, the second by options that
// differ in every field.
const TPlan FirstPlan{{}, 11, 40, 30};
TPlan SecondPlan() {
    TPlan second{{}, 977, 24, 24};
    second.Options.FuzzyAttack = false;
    second.Options.EnergyPerStep = 0;
    second.Options.DistributeEnergy = false;
    second.Options.ChemGoAway = false;
    second.Options.CompressENVFiles = true;
    second.Options.FoodGamma = 2.0f;
    return second;
}

TRun RunAlone(const TPlan& plan, int steps) {
    auto env = MakeWorld(plan);
    for (int i = 0; i < steps; ++i)
        env->Step();
    return Result(*env);
}

TEST(IndependentWorlds, TwoWorldsSteppedInTurnEachMatchTheWorldRunAlone) {
    const TPlan first = FirstPlan;
    const TPlan second = SecondPlan();
    constexpr int Steps = 150;

    const TRun firstAlone = RunAlone(first, Steps);
    const TRun secondAlone = RunAlone(second, Steps);

    // Made one after the other, then stepped in an uneven interleaving.
    auto a = MakeWorld(first);
    auto b = MakeWorld(second);
    for (int i = 0, stepsA = 0, stepsB = 0; stepsA < Steps || stepsB < Steps; ++i) {
        if (stepsA < Steps && i % 3 != 2) {
            a->Step();
            ++stepsA;
        }
        if (stepsB < Steps && i % 2 == 0) {
            b->Step();
            ++stepsB;
        }
    }

    EXPECT_EQ(a->Options(), first.Options);
    EXPECT_EQ(b->Options(), second.Options);
    EXPECT_FALSE(a->Orgs().empty());
    EXPECT_FALSE(b->Orgs().empty());
    const TRun together[] = {Result(*a), Result(*b)};
    const TRun* alone[] = {&firstAlone, &secondAlone};
    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE(w == 0 ? "first world" : "second world");
        EXPECT_TRUE(together[w].File == alone[w]->File) << "the saved worlds differ";
        EXPECT_TRUE(together[w].FoodImage == alone[w]->FoodImage);
        EXPECT_EQ(together[w].Palette, alone[w]->Palette);
    }
    EXPECT_NE(together[0].Palette, together[1].Palette);
    EXPECT_EQ(CheckWorld(*a), "");
    EXPECT_EQ(CheckWorld(*b, false), ""); // DistributeEnergy off: OrgFood may stay above
}

// As the window steps its world on a thread of its own: each world is made
// here, handed to a thread of its own and stepped there, both at the same
// time, and handed back. The organism pools, the plug-in call state and the
// species' code are then used by two threads at once (the ThreadSanitizer
// build watches them).
TEST(IndependentWorlds, TwoWorldsSteppedOnTwoThreadsAtOnceEachMatchTheWorldRunAlone) {
    const TPlan plans[] = {FirstPlan, SecondPlan()};
    constexpr int Steps = 300;
    const TRun alone[] = {RunAlone(plans[0], Steps), RunAlone(plans[1], Steps)};

    std::unique_ptr<TEnv> worlds[] = {MakeWorld(plans[0]), MakeWorld(plans[1])};
    const std::thread::id self = std::this_thread::get_id();
    std::latch handed(1);
    auto step = [&](TEnv& env) {
        const TThreadFaultStack pluginThread;
        handed.wait();
        for (int i = 0; i < Steps; ++i)
            env.Step();
        env.HandTo(self);
    };
    std::thread first(step, std::ref(*worlds[0]));
    std::thread second(step, std::ref(*worlds[1]));
    worlds[0]->HandTo(first.get_id());
    worlds[1]->HandTo(second.get_id());
    handed.count_down();
    first.join();
    second.join();

    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE(w == 0 ? "first world" : "second world");
        TEnv& env = *worlds[w];
        ASSERT_TRUE(env.OwnedByCaller());
        EXPECT_EQ(env.Cycle, Steps);
        EXPECT_FALSE(env.Orgs().empty());
        const TRun together = Result(env);
        EXPECT_TRUE(together.File == alone[w].File) << "the saved worlds differ";
        EXPECT_TRUE(together.FoodImage == alone[w].FoodImage);
        EXPECT_EQ(together.Palette, alone[w].Palette);
        EXPECT_EQ(CheckWorld(env, plans[w].Options.DistributeEnergy), "");
    }
}

} // namespace
