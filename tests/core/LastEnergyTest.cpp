// Spending the last energy on a move or a chemical disc kills the organism at
// the end of its turn, unless it converts vacuole into energy before the turn
// ends; spending all but the last unit does not.
#include "TestWorld.h"

#include <functional>

namespace {

struct SpendCase {
    const char* Name;
    uint8_t Energy, Vacuole;
    std::function<void(IOrg*)> Spend;
    bool Survives;
};

void PrintTo(const SpendCase& c, std::ostream* os) {
    *os << c.Name;
}

class LastEnergy : public ScriptedWorld, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(LastEnergy, KillsAtTheEndOfTheTurn) {
    const SpendCase& c = GetParam();
    Env->SetFood(8, 8, 0);
    Add("Alfa", 8, 8, 10, c.Vacuole, c.Energy);
    int32_t energyAfter = -1;
    StepWith([&](IOrg* o) {
        c.Spend(o);
        energyAfter = int32_t(o->lpVtbl->GetEnergy(o));
    });
    EXPECT_EQ(Env->Orgs().size(), c.Survives ? 1u : 0u) << "energy at the end: " << energyAfter;
}

void MoveRight(IOrg* o, int32_t cells) {
    o->lpVtbl->Move(o, ZYM_RIGHT, cells);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LastEnergy,
    ::testing::Values(
        SpendCase{"MoveSpendsAll", 3, 0, [](IOrg* o) { MoveRight(o, 5); }, false},
        SpendCase{"MoveKeepsOne", 3, 0, [](IOrg* o) { MoveRight(o, 2); }, true},
        SpendCase{"OtherDirectionSpendsAll", 2, 0, [](IOrg* o) { o->lpVtbl->Move(o, 9, 2); },
                  false},
        // Energy 5 pays exactly the five cells of radius 1.
        SpendCase{"EmitChemSpendsAll", 5, 0, [](IOrg* o) { o->lpVtbl->EmitChem(o, 1, 7); }, false},
        SpendCase{"EmitChemKeepsOne", 6, 0, [](IOrg* o) { o->lpVtbl->EmitChem(o, 1, 7); }, true},
        SpendCase{"RefilledFromTheVacuole", 3, 4,
                  [](IOrg* o) {
                      MoveRight(o, 3);
                      o->lpVtbl->VacuoleToEnergy(o, 1);
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
