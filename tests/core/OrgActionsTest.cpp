// The actions a plug-in makes its organism take, called through the operation
// table inside a real OrgRun: food transfers, moves, chemical discs.
#include "TestWorld.h"

#include <algorithm>
#include <climits>

namespace {

// The operations are function pointers in a table, so each call passes the organism again as its
// first argument.
const IOrgVtbl& V(IOrg* o) {
    return *o->lpVtbl;
}

// ---- food transfers ----

enum class Transfer { Eat, VacuoleToMass, VacuoleToEnergy, MassToVacuole, Excrete };

// One row: the state before, the request, the amount that must be moved, and the state after. In
// every row cell, mass, vacuole and energy add up to the same sum before and after.
struct TransferCase {
    const char* Name;
    Transfer Op;
    bool Distribute;
    uint8_t Cell, Mass, Vacuole, Energy;
    uint32_t Amount;
    uint32_t Moved;
    uint8_t CellAfter, MassAfter, VacuoleAfter, EnergyAfter;
};

void PrintTo(const TransferCase& c, std::ostream* os) {
    *os << c.Name;
}

class FoodTransfer : public ScriptedWorld, public ::testing::WithParamInterface<TransferCase> {};

// The amount moved is the smallest of the request, what the source holds and the room up to 255 in
// the target. MassToVacuole of 100 from mass 100 into a vacuole of 200 moves 55 and leaves mass
// 45.
TEST_P(FoodTransfer, MovesWhatSourceAndRoomAllow) {
    const TransferCase c = GetParam();
    SetOption(*Env, &TSimOptions::DistributeEnergy, c.Distribute);
    Env->SetFood(4, 5, c.Cell);
    Add("Alfa", 4, 5, c.Mass, c.Vacuole, c.Energy);
    // Read after the organism is added, so its own body is already part of OrgFood.
    int32_t totalFood = Env->TotalFood(), orgFood = Env->OrgFood();
    // Filled inside the turn, right after the transfer, so nothing the step does later can blur
    // the numbers.
    struct {
        uint32_t Moved, Cell, Mass, Vacuole, Energy;
        int32_t TotalFood, OrgFood;
    } seen{};
    StepWith([&](IOrg* o) {
        const IOrgVtbl& v = V(o);
        switch (c.Op) {
        case Transfer::Eat: seen.Moved = v.Eat(o, c.Amount); break;
        case Transfer::VacuoleToMass: seen.Moved = v.VacuoleToMass(o, c.Amount); break;
        case Transfer::VacuoleToEnergy: seen.Moved = v.VacuoleToEnergy(o, c.Amount); break;
        case Transfer::MassToVacuole: seen.Moved = v.MassToVacuole(o, c.Amount); break;
        case Transfer::Excrete: seen.Moved = v.Excrete(o, c.Amount); break;
        }
        seen.Cell = v.GetFoodAt(o, 0, 0);
        seen.Mass = v.GetMass(o);
        seen.Vacuole = v.GetVacuole(o);
        seen.Energy = v.GetEnergy(o);
        seen.TotalFood = Env->TotalFood();
        seen.OrgFood = Env->OrgFood();
    });
    EXPECT_EQ(seen.Moved, c.Moved);
    EXPECT_EQ(seen.Cell, c.CellAfter);
    EXPECT_EQ(seen.Mass, c.MassAfter);
    EXPECT_EQ(seen.Vacuole, c.VacuoleAfter);
    EXPECT_EQ(seen.Energy, c.EnergyAfter);
    // Only Eat and Excrete cross between map and body; the other three stay inside the body and
    // change neither total. The cast comes before the minus because Moved is unsigned: excreting 3
    // must give -3, not a huge number.
    int32_t toOrganism = c.Op == Transfer::Eat       ? int32_t(c.Moved)
                         : c.Op == Transfer::Excrete ? -int32_t(c.Moved)
                                                     : 0;
    EXPECT_EQ(seen.OrgFood, orgFood + toOrganism);
    EXPECT_EQ(seen.TotalFood, totalFood - toOrganism);
    // Without DistributeEnergy, OrgFood may part from the sum of the bodies, so that check is
    // asked for only in the rows that have it on.
    CheckOrgFood = c.Distribute;
}

// The pairs of rows separate the limits: ExcreteCellRoom and ExcreteCellRoomMore both stop at the
// cell's room of 5, whether the vacuole holds 10 or 30, while ExcreteSource stops at the 3 in the
// vacuole.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoodTransfer,
    ::testing::Values(
        // name, op, distribute, cell, mass, vacuole, energy, amount -> moved, cell, m, v, e
        TransferCase{"EatEmptyCell", Transfer::Eat, true, 0, 10, 0, 10, 10, 0, 0, 10, 0, 10},
        TransferCase{"EatFullVacuole", Transfer::Eat, true, 50, 10, 255, 10, 255, 0, 50, 10, 255,
                     10},
        // The request of 100 is lowered to the cell's 30, then to the room of 15.
        TransferCase{"EatCellThenRoom", Transfer::Eat, true, 30, 10, 240, 10, 100, 15, 15, 10, 255,
                     10},
        TransferCase{"EatRequest", Transfer::Eat, true, 100, 10, 0, 10, 40, 40, 60, 10, 40, 10},
        TransferCase{"EatAll", Transfer::Eat, true, 255, 10, 0, 10, 255, 255, 0, 10, 255, 10},
        TransferCase{"EatSlot", Transfer::Eat, true, 100, 10, 0, 10, 0x1FF, 100, 0, 10, 100, 10},
        TransferCase{"ToMassRoom", Transfer::VacuoleToMass, true, 9, 250, 30, 10, 50, 5, 9, 255, 25,
                     10},
        TransferCase{"ToMassSource", Transfer::VacuoleToMass, true, 9, 0, 10, 10, 50, 10, 9, 10, 0,
                     10},
        TransferCase{"ToEnergyRoom", Transfer::VacuoleToEnergy, true, 9, 10, 30, 250, 50, 5, 9, 10,
                     25, 255},
        TransferCase{"ToEnergyEmpty", Transfer::VacuoleToEnergy, true, 9, 10, 0, 10, 50, 0, 9, 10,
                     0, 10},
        TransferCase{"ToVacuoleRoom", Transfer::MassToVacuole, true, 9, 100, 200, 10, 100, 55, 9,
                     45, 255, 10},
        TransferCase{"ToVacuoleAllMass", Transfer::MassToVacuole, true, 9, 3, 0, 10, 10, 3, 9, 0, 3,
                     10},
        TransferCase{"ExcreteCellRoom", Transfer::Excrete, true, 250, 10, 10, 10, 10, 5, 255, 10, 5,
                     10},
        TransferCase{"ExcreteCellRoomMore", Transfer::Excrete, true, 250, 10, 30, 10, 10, 5, 255,
                     10, 25, 10},
        TransferCase{"ExcreteSource", Transfer::Excrete, true, 0, 10, 3, 10, 10, 3, 3, 10, 0, 10},
        TransferCase{"ExcreteNothing", Transfer::Excrete, true, 7, 10, 0, 10, 10, 0, 7, 10, 0, 10},
        TransferCase{"ExcreteWithoutDistribute", Transfer::Excrete, false, 7, 10, 20, 10, 15, 15,
                     22, 10, 5, 10},
        TransferCase{"EatWithoutDistribute", Transfer::Eat, false, 7, 10, 20, 10, 15, 7, 0, 10, 27,
                     10}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- moves ----

struct MoveCase {
    // Also becomes part of the test's name, so it must be unique among the rows and made of
    // letters, digits and underscores.
    const char* Name;
    // Mass sets the cost of a cell and energy how many such costs can be met.
    uint8_t Mass, Energy;
    int32_t X, Y;
    // As wide as the argument in the table, so a row can pass more than a byte.
    uint32_t Direction;
    int32_t Distance;
    int32_t Moved, XAfter, YAfter;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.Name;
}

class Move : public ScriptedWorld, public ::testing::WithParamInterface<MoveCase> {};

// The cells moved are the least of the distance, the five moves of a step, energy divided by cost,
// and the way to the edge. The costs in the rows fit 1 + mass / 16 in whole numbers: 1 for mass
// 15, 2 for 16, 3 for 40, 16 for 255.
TEST_P(Move, BoundedByEnergyMovesLeftAndTheEdge) {
    const MoveCase c = GetParam();
    TOrg* org = Add("Alfa", c.X, c.Y, c.Mass, 0, c.Energy);
    int32_t orgFood = Env->OrgFood(), totalFood = Env->TotalFood();
    int32_t moved = -1, movesLeft = -1, energy = -1;
    StepWith([&](IOrg* o) {
        moved = V(o).Move(o, c.Direction, c.Distance);
        // Read during the turn, because the next step fills it up to five again.
        movesLeft = TOrg::FromIntf(o)->MovesLeft;
        energy = int32_t(V(o).GetEnergy(o));
        EXPECT_EQ(V(o).GetX(o), c.XAfter);
        EXPECT_EQ(V(o).GetY(o), c.YAfter);
        // Holds for a move of no cells as well: the organism leaves its cell's list and goes back
        // in at the end.
        EXPECT_EQ(CellList(*Env, c.XAfter, c.YAfter).back(), org) << "entered its cell last";
        EXPECT_EQ(Env->OrgFood(), orgFood - c.Moved);
        EXPECT_EQ(Env->TotalFood(), totalFood + c.Moved) << "one energy per cell, scattered";
    });
    EXPECT_EQ(moved, c.Moved);
    EXPECT_EQ(movesLeft, 5 - c.Moved);
    // The cost limits the distance but is not what gets paid: energy 10 at cost 3 allows three
    // cells and leaves 7, not 1.
    EXPECT_EQ(energy, c.Energy - c.Moved) << "one energy per cell moved, not the cost";
}

// A direction outside the four known ones counts its cells and charges for them but leaves the
// position as it was. Only the low byte of the direction matters, so 256 + ZYM_DOWN moves down.
INSTANTIATE_TEST_SUITE_P(Cases, Move,
                         ::testing::Values(
                             // Mass 40 costs 3 per cell: energy 10 buys 3 cells.
                             MoveCase{"EnergyOverCost", 40, 10, 5, 5, ZYM_RIGHT, 5, 3, 8, 5},
                             MoveCase{"UpAtTheTopEdge", 10, 50, 5, 0, ZYM_UP, 3, 0, 5, 0},
                             MoveCase{"OtherDirectionIsCharged", 10, 50, 5, 5, 7, 2, 2, 5, 5},
                             MoveCase{"Direction255", 10, 9, 5, 5, 255, 3, 3, 5, 5},
                             MoveCase{"Up", 0, 100, 5, 9, ZYM_UP, 4, 4, 5, 5},
                             MoveCase{"LeftToTheEdge", 0, 100, 2, 5, ZYM_LEFT, 5, 2, 0, 5},
                             MoveCase{"DownToTheEdge", 0, 100, 5, 13, ZYM_DOWN, 5, 2, 5, 15},
                             MoveCase{"RightToTheEdge", 0, 100, 14, 5, ZYM_RIGHT, 5, 1, 15, 5},
                             MoveCase{"MovesLeft", 0, 100, 5, 5, ZYM_RIGHT, 9, 5, 10, 5},
                             MoveCase{"HugeDistance", 0, 100, 5, 5, ZYM_DOWN, INT32_MAX, 5, 5, 10},
                             MoveCase{"NegativeDistance", 0, 100, 5, 5, ZYM_DOWN, -3, 0, 5, 5},
                             MoveCase{"MostNegativeDistance", 0, 100, 5, 5, ZYM_LEFT, INT32_MIN, 0,
                                      5, 5},
                             MoveCase{"Mass15CostsOne", 15, 5, 5, 5, ZYM_RIGHT, 5, 5, 10, 5},
                             MoveCase{"Mass16CostsTwo", 16, 5, 5, 5, ZYM_RIGHT, 5, 2, 7, 5},
                             MoveCase{"Mass255CostsSixteen", 255, 40, 5, 5, ZYM_RIGHT, 5, 2, 7, 5},
                             MoveCase{"NoEnergy", 10, 0, 5, 5, ZYM_RIGHT, 5, 0, 5, 5},
                             MoveCase{"DirectionSlot", 0, 100, 5, 5, 256 + ZYM_DOWN, 1, 1, 5, 6}),
                         [](const auto& info) { return std::string(info.param.Name); });

using MoveSequence = ScriptedWorld;

TEST_F(MoveSequence, FiveCellsPerStepInAnyNumberOfCalls) {
    Add("Alfa", 0, 8, 40, 0, 10);
    Add("Beta", 0, 0, 0, 0, 200);
    StepWith([&](IOrg* o) {
        const IOrgVtbl& v = V(o);
        // Both organisms run the same script, so the first letter of the species tells them apart.
        if (TOrg::FromIntf(o)->Species[0] == 'A') {
            EXPECT_EQ(v.Move(o, ZYM_RIGHT, 5), 3);
            EXPECT_EQ(v.GetEnergy(o), 7u);
            EXPECT_EQ(v.Move(o, ZYM_RIGHT, 5), 2) << "energy 7 at cost 3, and 2 moves left";
            // The energy of 5 would still pay for one cell at cost 3; it is the spent moves that
            // give 0.
            EXPECT_EQ(v.Move(o, ZYM_RIGHT, 5), 0);
            EXPECT_EQ(v.GetX(o), 5);
            EXPECT_EQ(v.GetEnergy(o), 5u);
        } else {
            // Mass 0 costs 1 and the energy is ample, so only the five moves limit this one: 3 to
            // the right, then 2 of the 3 asked for downwards.
            EXPECT_EQ(v.Move(o, ZYM_RIGHT, 3), 3);
            EXPECT_EQ(v.Move(o, ZYM_DOWN, 3), 2);
            EXPECT_EQ(v.Move(o, 9, 1), 0) << "nothing left, whatever the direction";
            EXPECT_EQ(v.GetX(o), 3);
            EXPECT_EQ(v.GetY(o), 2);
        }
    });
    // A new step gives five moves again.
    StepWith([&](IOrg* o) {
        if (TOrg::FromIntf(o)->Species[0] == 'B') {
            // Five again although the last step used them all up, and a distance of 1000 in an
            // unknown direction does not get past the limit.
            EXPECT_EQ(V(o).Move(o, 8, 1000), 5);
        }
    });
}

// The order in a cell's list is the order of entry, so it shows who moved last. The organism in
// the next cell stays still, and the one arriving from the left must line up behind it.
TEST_F(MoveSequence, EveryMoveReentersTheCellAtTheEnd) {
    TOrg* a = Add("Alfa", 3, 0);
    TOrg* b = Add("Beta", 3, 0);
    TOrg* c = Add("Beta", 4, 0);
    StepWith([&](IOrg* o) {
        TOrg* self = TOrg::FromIntf(o);
        if (self == a) {
            EXPECT_EQ(V(o).Move(o, ZYM_UP, 1), 0) << "at the top edge";
        }
        if (self == b) {
            EXPECT_EQ(V(o).Move(o, ZYM_RIGHT, 1), 1);
        }
    });
    EXPECT_EQ(CellList(*Env, 3, 0), std::vector<TOrg*>{a});
    EXPECT_EQ(CellList(*Env, 4, 0), (std::vector<TOrg*>{c, b}));
    // The counts are kept apart from the lists, so both have to follow the move.
    EXPECT_EQ(Env->CellCount()[size_t(TEnv::CellIndex(3, 0))], 1);
    EXPECT_EQ(Env->CellCount()[size_t(TEnv::CellIndex(4, 0))], 2);
    // Enters behind the one already there; when that one then moves 0 cells, the two must change
    // places. The first step could not show this, as the neighbour had left the cell by its end.
    TOrg* d = Add("Alfa", 3, 0);
    StepWith([&](IOrg* o) {
        if (TOrg::FromIntf(o) == a) {
            EXPECT_EQ(V(o).Move(o, ZYM_UP, 0), 0);
        }
    });
    EXPECT_EQ(CellList(*Env, 3, 0), (std::vector<TOrg*>{d, a})) << "a move of 0 cells too";
}

// ---- chemicals ----

struct EmitCase {
    // Shown in messages and used as the end of the test's name, so no two rows may share it.
    const char* Name;
    uint8_t Energy;
    // The radius asked for; the one really used is Result, which can be smaller, or -1 when
    // nothing is emitted.
    int32_t X, Y, Radius;
    uint32_t Value;
    // Cost counts the cells of the whole disc, Written only those inside the world: radius 3 in a
    // corner costs 29 and writes 11.
    int32_t Result, Cost, Written;
};

void PrintTo(const EmitCase& c, std::ostream* os) {
    *os << c.Name;
}

class EmitChem : public ScriptedWorld, public ::testing::WithParamInterface<EmitCase> {};

// The radius is first limited to 9 and then shrinks until the energy covers the disc: 49 pays for
// radius 4, 48 only for radius 3 with its 29 cells.
TEST_P(EmitChem, WritesTheAffordableDiscAndPaysForAllOfIt) {
    const EmitCase c = GetParam();
    MakeWorld(32, 32);
    // The value 1 marks an untouched cell. No row emits it, and unlike 0 it also makes an erasing
    // disc visible.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            Env->SetChem(x, y, 1);
    Add("Alfa", c.X, c.Y, 10, 0, c.Energy);
    // No row expects this value, so a script that never ran would fail the comparison.
    int32_t result = INT32_MIN;
    uint32_t energy = 0;
    int32_t totalFood = Env->TotalFood();
    StepWith([&](IOrg* o) {
        result = V(o).EmitChem(o, c.Radius, c.Value);
        energy = V(o).GetEnergy(o);
        EXPECT_EQ(Env->TotalFood(), totalFood + c.Cost) << "the energy spent is scattered";
    });
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(energy, c.Energy - uint32_t(c.Cost));
    // Only the low byte is written: 256 + 9 leaves 9 in the map.
    const uint8_t value = uint8_t(c.Value);
    int32_t written = 0;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            if (Env->GetChem(x, y) == 1) continue;
            ++written;
            EXPECT_EQ(Env->GetChem(x, y), value);
            int32_t dx = x - c.X, dy = y - c.Y;
            // Every written cell lies within the radius, and the count below equals the disc's
            // cells inside the world; together they leave no room for a hole or a stray cell.
            EXPECT_LE(dx * dx + dy * dy, c.Result * c.Result) << x << "," << y;
        }
    EXPECT_EQ(written, c.Written);
}

// Radius 9 takes 253 cells, which an energy of 255 still covers. A negative radius gives -1,
// writes nothing and costs nothing, down to the most negative number.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmitChem,
    ::testing::Values(EmitCase{"NoEnergy", 0, 16, 16, 9, 5, -1, 0, 0},
                      EmitCase{"OwnCellOnly", 1, 16, 16, 0, 5, 0, 1, 1},
                      EmitCase{"OwnCellWithEnergyToSpare", 200, 16, 16, 0, 5, 0, 1, 1},
                      // Energy 20 affords radius 2 (13 cells), not 3 (29).
                      EmitCase{"ShrinksToWhatEnergyPays", 20, 16, 16, 5, 5, 2, 13, 13},
                      EmitCase{"ExactlyAffordable", 49, 16, 16, 4, 5, 4, 49, 49},
                      EmitCase{"OneShort", 48, 16, 16, 4, 5, 3, 29, 29},
                      EmitCase{"CornerPaysForTheWholeDisc", 29, 0, 0, 3, 5, 3, 29, 11},
                      EmitCase{"FarCorner", 255, 31, 31, 3, 5, 3, 29, 11},
                      EmitCase{"EdgeRow", 255, 10, 0, 1, 5, 1, 5, 4},
                      EmitCase{"AboveNineIsNine", 255, 16, 16, 12, 5, 9, 253, 253},
                      EmitCase{"LargestRadius", 255, 16, 16, INT32_MAX, 5, 9, 253, 253},
                      EmitCase{"MinusOne", 255, 16, 16, -1, 5, -1, 0, 0},
                      EmitCase{"BelowMinusOne", 255, 16, 16, -7, 5, -1, 0, 0},
                      EmitCase{"MostNegative", 255, 16, 16, INT32_MIN, 5, -1, 0, 0},
                      EmitCase{"ZeroErases", 255, 16, 16, 1, 0, 1, 5, 5},
                      EmitCase{"ValueSlot", 255, 16, 16, 1, 256 + 9, 1, 5, 5}),
    [](const auto& info) { return std::string(info.param.Name); });

// Counts each disc by brute force, so a wrong entry shows up whatever its source: radius 1 has 5
// cells, radius 2 has 13. Radius -1 stands for no disc and must cost 0.
TEST(DiscCellsTest, TheTableCountsTheCellsOfEachDisc) {
    EXPECT_EQ(DiscCells(-1), 0);
    for (int32_t r = 0; r <= 9; ++r) {
        int32_t cells = 0;
        for (int32_t dy = -r; dy <= r; ++dy)
            for (int32_t dx = -r; dx <= r; ++dx)
                cells += dx * dx + dy * dy <= r * r;
        EXPECT_EQ(DiscCells(r), cells) << "radius " << r;
    }
}

using EmitChemDisc = ScriptedWorld;

// The organism stands at (16, 16), so even radius 9 reaches only from 7 to 25 and no disc is cut
// off by the edge.
TEST_F(EmitChemDisc, EveryRadiusWritesItsDiscCellCount) {
    MakeWorld(32, 32);
    Add("Alfa", 16, 16, 10, 0, 255);
    for (int32_t r = 0; r <= 9; ++r) {
        // Wipes the disc of the previous radius, whose cells would otherwise be counted again.
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x)
                Env->SetChem(x, y, 0);
        // Refilled for each radius, as the largest disc alone takes 253. That leaves 2, so the
        // organism lives on and stays at index 0.
        Env->Orgs()[0]->Energy = 255;
        // Differs from -1, which EmitChem returns when it emits nothing.
        int32_t result = -2;
        StepWith([&](IOrg* o) { result = V(o).EmitChem(o, r, 3); });
        EXPECT_EQ(result, r);
        EXPECT_EQ(std::count(Env->ChemMap().begin(), Env->ChemMap().end(), 3), DiscCells(r))
            << "radius " << r;
        // Read after the step has ended, so it holds only as long as the step itself takes no
        // energy from the organism.
        EXPECT_EQ(Env->Orgs()[0]->Energy, 255 - DiscCells(r));
    }
    CheckOrgFood = false; // energy was set by hand
}

} // namespace
