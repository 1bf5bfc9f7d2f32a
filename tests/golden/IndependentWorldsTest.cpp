// Two worlds in one process share nothing: with different options and seeds,
// stepped in turn, each ends exactly as the same world run alone, down to
// every byte it saves, its food image and its palette.
#include "tests/support/WorldCheck.h"

#include "core/file/EnvFileStream.h"
#include "core/world/Env.h"

#include <gtest/gtest.h>

#include <memory>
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

TEST(IndependentWorlds, TwoWorldsSteppedInTurnEachMatchTheWorldRunAlone) {
    TPlan first{{}, 11, 40, 30};
    TPlan second{{}, 977, 24, 24};
    second.Options.FuzzyAttack = false;
    second.Options.EnergyPerStep = 0;
    second.Options.DistributeEnergy = false;
    second.Options.ChemGoAway = false;
    second.Options.CompressENVFiles = true;
    second.Options.FoodGamma = 2.0f;
    constexpr int Steps = 150;

    TRun firstAlone, secondAlone;
    {
        auto env = MakeWorld(first);
        for (int i = 0; i < Steps; ++i)
            env->Step();
        firstAlone = Result(*env);
    }
    {
        auto env = MakeWorld(second);
        for (int i = 0; i < Steps; ++i)
            env->Step();
        secondAlone = Result(*env);
    }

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

} // namespace
