// The step: history ageing, chemical fading, the turns in list order, packing
// and the counters.
#include "TestWorld.h"

#include <cmath>
#include <set>

namespace {

using Step = ScriptedWorld;

// Slot 5 of species 1 moves to slot 6 in the first step. Another 1017 steps bring it to slot 1023,
// the last one, and one more drops it, so Cycle ends at 1 + 1017 + 1 = 1019.
TEST_F(Step, AnEmptyWorldStillAgesFadesAndCounts) {
    SetOption(*Env, &TSimOptions::ChemGoAway, true);
    for (int32_t x = 0; x < 16; ++x)
        Env->SetChem(x, 0, 9);
    Env->SetHistory(5, 1, 40);
    Env->Step();
    EXPECT_EQ(Env->Cycle, 1);
    EXPECT_EQ(Env->GetHistory(6, 1), 40);
    EXPECT_EQ(Env->GetHistory(5, 1), 0);
    EXPECT_EQ(Env->MaxCount(), 40);
    // The value walks one slot per step and drops off after slot 1023.
    for (int i = 0; i < 1017; ++i)
        Env->Step();
    EXPECT_EQ(Env->GetHistory(1023, 1), 40);
    EXPECT_EQ(Env->MaxCount(), 40);
    // With the 40 gone every slot is zero, and MaxCount falls back to its floor of 1 instead of 0.
    Env->Step();
    EXPECT_EQ(Env->MaxCount(), 1) << "an all-zero history gives 1";
    EXPECT_EQ(Env->Cycle, 1019);
}

// The 1100 steps are more than the history has slots, so the oldest samples have already dropped
// off when the slots are compared.
TEST_F(Step, HistorySlotKHoldsThePopulationOfKStepsAgo) {
    std::vector<std::array<int32_t, 2>> atStart;
    for (int t = 0; t < 1100; ++t) {
        // Multiples of 3 are even and odd in turn, so the additions alternate between Beta (t = 0,
        // 6, ...) and Alfa (t = 3, 9, ...).
        if (t % 3 == 0) Add(t % 2 ? "Alfa" : "Beta", t % 16, 3, 10, 0, 200);
        if (t % 5 == 4 && !Env->Orgs().empty()) Env->Orgs().front()->Die();
        // Sampled after the births and deaths made outside the step and before ageing, so
        // atStart[t] is what step t moves into slot 1.
        atStart.push_back({Env->GetHistory(0, 0), Env->GetHistory(0, 1)});
        Env->Step();
    }
    const int steps = int(atStart.size());
    // Slot k was slot 0 before step 1100 - k: slot 1 matches atStart[1099] and slot 1023 matches
    // atStart[77].
    for (int k = 1; k < HistorySlots; ++k)
        for (int s = 0; s < 2; ++s)
            ASSERT_EQ(Env->GetHistory(k, s), atStart[size_t(steps - k)][size_t(s)])
                << "slot " << k << ", species " << s;
    int32_t largest = 1;
    // Only samples 77 to 1099 are still in the history. An older, larger population must not
    // count, while the present slot 0 is added below.
    for (int k = steps - 1023; k < steps; ++k)
        largest = std::max({largest, atStart[size_t(k)][0], atStart[size_t(k)][1]});
    largest = std::max({largest, Env->GetHistory(0, 0), Env->GetHistory(0, 1)});
    EXPECT_EQ(Env->MaxCount(), largest);
}

// Draws is written out by hand for each size, so the rounding is checked against fixed numbers as
// well as against the formula.
struct FadeCase {
    int32_t Width, Height, Draws;
};

void PrintTo(const FadeCase& c, std::ostream* os) {
    *os << c.Width << "x" << c.Height;
}

class ChemFade : public ScriptedWorld, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(ChemFade, ClearsRoundSqrtOfTheAreaRandomCells) {
    const FadeCase c = GetParam();
    MakeWorld(c.Width, c.Height);
    SetOption(*Env, &TSimOptions::ChemGoAway, true);
    for (int32_t y = 0; y < c.Height; ++y)
        for (int32_t x = 0; x < c.Width; ++x)
            Env->SetChem(x, y, 200);
    // For 100 x 50 the root of 5000 is 70.71, which gives 71; for 3 x 5 the root of 15 is 3.87,
    // which gives 4.
    ASSERT_EQ(int32_t(std::nearbyint(std::sqrt(double(c.Width * c.Height)))), c.Draws);

    // A copy of the generator foretells the draws without advancing the world's own. The world has
    // no organisms, so fading alone uses random numbers in this step.
    TRandom replay = Env->Generator();
    // A set, because the same cell can be drawn twice; fewer than Draws cells may then be cleared.
    std::set<std::pair<int32_t, int32_t>> drawn;
    for (int32_t i = 0; i < c.Draws; ++i) {
        int32_t x = replay.Below(c.Width); // x first, then y
        int32_t y = replay.Below(c.Height);
        drawn.insert({x, y});
    }
    Env->Step();

    for (int32_t y = 0; y < c.Height; ++y)
        for (int32_t x = 0; x < c.Width; ++x)
            ASSERT_EQ(Env->GetChem(x, y), drawn.count({x, y}) ? 0 : 200) << x << "," << y;
    // The next numbers agree only if the step took as many values as the replay, which a repeated
    // cell would otherwise hide.
    EXPECT_EQ(Env->Generator().Next(), replay.Next())
        << "exactly " << c.Draws << " cells were drawn";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChemFade,
                         ::testing::Values(FadeCase{1, 1, 1}, FadeCase{100, 50, 71},
                                           FadeCase{256, 256, 256}, FadeCase{3, 5, 4},
                                           FadeCase{7, 7, 7}, FadeCase{256, 1, 16}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, hence "100x50".
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height);
                         });

// One cell means one draw, and it can only hit (0, 0), so the result does not depend on the seed.
TEST_F(Step, ChemicalsOfAOneCellWorldFadeEveryStep) {
    MakeWorld(1, 1);
    SetOption(*Env, &TSimOptions::ChemGoAway, true);
    Add("Alfa", 0, 0, 10, 0, 200);
    for (int i = 0; i < 3; ++i) {
        // Fading comes before the turns, so the 77 outlives the step that emits it. StepWith then
        // removes the script, and the plain step below clears the cell with nothing written again.
        StepWith([](IOrg* o) { o->lpVtbl->EmitChem(o, 0, 77); });
        EXPECT_EQ(Env->GetChem(0, 0), 77) << "written after the fading";
        Env->Step();
        EXPECT_EQ(Env->GetChem(0, 0), 0);
    }
}

TEST_F(Step, WithoutChemGoAwayTheChemicalLayerIsUntouched) {
    SetOption(*Env, &TSimOptions::ChemGoAway, false);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            Env->SetChem(x, y, uint8_t(x * 16 + y));
    std::vector<uint8_t> before = Env->ChemMap();
    TRandom untouched = Env->Generator();
    Env->Step();
    EXPECT_EQ(Env->ChemMap(), before);
    EXPECT_EQ(Env->Generator().Next(), untouched.Next());
}

TEST_F(Step, TurnsRunInListOrderWithCurrentIndexSet) {
    for (int i = 0; i < 5; ++i)
        Add(i % 2 ? "Alfa" : "Beta", i, 0);
    std::vector<TOrg*> order;
    StepWith([&](IOrg* o) {
        TOrg* org = TOrg::FromIntf(o);
        EXPECT_TRUE(Env->Stepping());
        EXPECT_TRUE(org->Running);
        EXPECT_EQ(org->MovesLeft, 5);
        EXPECT_EQ(Env->Orgs()[size_t(Env->CurrentIndex())], org);
        order.push_back(org);
    });
    EXPECT_EQ(order, Env->Orgs());
    EXPECT_FALSE(Env->Stepping());
}

// The child is appended to Orgs during its parent's turn, yet the step ends without reaching it;
// the second step runs both in list order.
TEST_F(Step, ChildrenBornInAStepWaitForTheNext) {
    TOrg* parent = Add("Alfa", 2, 2, 40, 0, 40);
    std::vector<TOrg*> ran;
    StepWith([&](IOrg* o) {
        ran.push_back(TOrg::FromIntf(o));
        o->lpVtbl->Divide(o);
    });
    ASSERT_EQ(Env->Orgs().size(), 2u);
    TOrg* child = Env->Orgs()[1];
    EXPECT_EQ(ran, std::vector<TOrg*>{parent});
    EXPECT_EQ(child->Age, 0) << "the child had no turn";
    EXPECT_EQ(parent->Age, 1);
    ran.clear();
    StepWith([&](IOrg* o) { ran.push_back(TOrg::FromIntf(o)); });
    EXPECT_EQ(ran, (std::vector<TOrg*>{parent, child}));
}

TEST_F(Step, DeathsLeaveTheRestInOrderAndNoEmptySlot) {
    for (int i = 0; i < 8; ++i)
        Add("Alfa", i % 3, 0, 10, 0, 10, 1);
    // Picked before the step, while the indices still match the order of adding.
    std::vector<TOrg*> survivors;
    for (int i = 0; i < 8; i += 2)
        survivors.push_back(Env->Orgs()[size_t(i)]);
    StepWith([&](IOrg* o) {
        // CurrentIndex keeps to the positions at the start of the step although deaths close gaps:
        // 1, 3, 5 and 7 die, 4 divides, and four survivors plus one child make 5.
        if (Env->CurrentIndex() % 2) o->lpVtbl->Die(o);
        if (Env->CurrentIndex() == 4) o->lpVtbl->Divide(o);
    });
    ASSERT_EQ(Env->Orgs().size(), 5u);
    // This entry is taken from the list itself, so only the Generation check shows that it is the
    // child.
    survivors.push_back(Env->Orgs().back());
    EXPECT_EQ(Env->Orgs(), survivors);
    EXPECT_EQ(Env->Orgs().back()->Generation, 1);
}

TEST_F(Step, AVictimEarlierInTheListHasHadItsTurn) {
    SetOption(*Env, &TSimOptions::FuzzyAttack, false);
    TOrg* victim = Add("Beta", 5, 5, 5, 0, 5);
    TOrg* attacker = Add("Alfa", 5, 5, 50, 0, 50);
    StepWith([&](IOrg* o) {
        if (TOrg::FromIntf(o) == attacker) {
            EXPECT_EQ(o->lpVtbl->Attack(o), 1u);
        }
    });
    // Entered counts the OrgRun calls, and the count outlives the organism.
    EXPECT_EQ(Counts("Beta").Entered, 1) << "the victim ran before it was killed";
    EXPECT_EQ(Env->Orgs(), std::vector<TOrg*>{attacker});
    (void)victim;
}

TEST_F(Step, AVictimLaterInTheListGetsNoTurn) {
    SetOption(*Env, &TSimOptions::FuzzyAttack, false);
    TOrg* attacker = Add("Alfa", 5, 5, 50, 0, 50);
    Add("Beta", 5, 5, 5, 0, 5);
    Add("Alfa", 9, 9);
    int32_t countBefore = int32_t(Env->Orgs().size());
    StepWith([&](IOrg* o) {
        if (TOrg::FromIntf(o) == attacker) {
            EXPECT_EQ(o->lpVtbl->Attack(o), 1u);
            EXPECT_EQ(Env->CurrentIndex(), 0) << "restored after the victim's death";
            EXPECT_EQ(Env->Orgs()[1], nullptr) << "the victim's slot is emptied, not removed";
            EXPECT_EQ(int32_t(Env->Orgs().size()), countBefore);
        }
    });
    EXPECT_EQ(Counts("Beta").Entered, 0);
    // The attacker and the bystander at (9, 9) ran; the emptied slot between them was skipped
    // without ending the turns.
    EXPECT_EQ(Counts("Alfa").Entered, 2);
    EXPECT_EQ(Env->Orgs().size(), 2u);
}

// The list is packed as the turns go; a fight that kills an organism already
// moved down leaves a hole there, which the end of the step must still pack.
TEST_F(Step, AVictimAlreadyMovedDownLeavesNoEmptySlot) {
    SetOption(*Env, &TSimOptions::FuzzyAttack, false);
    TOrg* first = Add("Alfa", 1, 1);
    Add("Beta", 5, 5, 5, 0, 5);
    TOrg* attacker = Add("Alfa", 5, 5, 50, 0, 50);
    TOrg* last = Add("Alfa", 9, 9, 40, 0, 40);
    // The list starts as first, victim, attacker, last. The death of first frees slot 0, the
    // victim moves there after its turn, and the attack from slot 2 empties slot 0 again.
    StepWith([&](IOrg* o) {
        TOrg* org = TOrg::FromIntf(o);
        if (org == first) o->lpVtbl->Die(o);
        if (org == attacker) {
            EXPECT_EQ(Env->Orgs()[1], nullptr) << "the victim has moved down to slot 0";
            EXPECT_EQ(o->lpVtbl->Attack(o), 1u);
            EXPECT_EQ(Env->Orgs()[0], nullptr) << "the victim's packed slot is emptied";
            EXPECT_EQ(Env->Orgs()[size_t(Env->CurrentIndex())], attacker);
        }
        if (org == last) o->lpVtbl->Divide(o);
    });
    ASSERT_EQ(Env->Orgs().size(), 3u);
    EXPECT_EQ(Env->Orgs()[0], attacker);
    EXPECT_EQ(Env->Orgs()[1], last);
    EXPECT_EQ(Env->Orgs()[2]->Generation, 1) << "the child follows";
    // No hole may remain counted once the step has packed the list.
    EXPECT_EQ(Env->EmptiedOrgSlots(), 0);
}

} // namespace
