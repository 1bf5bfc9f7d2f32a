// Every interface entry whose result is a byte answers 0..255 in its 32-bit
// result, so a plug-in never needs to mask it: called through the real table
// from inside OrgRun, with out-of-range arguments, in worlds and bodies at
// their limits.
#include "TestWorld.h"

#include <algorithm>
#include <climits>

namespace {

// Byte slots as a careless plug-in fills them, and offsets in and out of reach.
constexpr uint32_t Slots[] = {0, 1, 44, 255, 256, 300, 0xFFFF, 0x80000000u, 0xFFFFFFFFu};
constexpr int32_t Offsets[] = {INT32_MIN, -256, -2, -1, 0, 1, 2, 255, INT32_MAX};

struct ByteEntry {
    const char* Name;
    // Calls the entry with every argument of interest; returns the largest result.
    uint32_t (*Largest)(IOrg* o);
};

template <typename Call> uint32_t OverSlots(Call call) {
    uint32_t largest = 0;
    for (uint32_t slot : Slots)
        largest = std::max(largest, call(slot));
    return largest;
}

template <typename Call> uint32_t OverOffsets(Call call) {
    uint32_t largest = 0;
    for (int32_t dy : Offsets)
        for (int32_t dx : Offsets)
            largest = std::max(largest, call(dx, dy));
    return largest;
}

const ByteEntry Entries[] = {
    {"GetMass", [](IOrg* o) { return o->lpVtbl->GetMass(o); }},
    {"GetVacuole", [](IOrg* o) { return o->lpVtbl->GetVacuole(o); }},
    {"GetEnergy", [](IOrg* o) { return o->lpVtbl->GetEnergy(o); }},
    {"GetFoodAt",
     [](IOrg* o) {
         return OverOffsets(
             [o](int32_t dx, int32_t dy) { return o->lpVtbl->GetFoodAt(o, dx, dy); });
     }},
    {"GetChemAt",
     [](IOrg* o) {
         return OverOffsets(
             [o](int32_t dx, int32_t dy) { return o->lpVtbl->GetChemAt(o, dx, dy); });
     }},
    {"Eat", [](IOrg* o) { return OverSlots([o](uint32_t a) { return o->lpVtbl->Eat(o, a); }); }},
    {"VacuoleToMass",
     [](IOrg* o) { return OverSlots([o](uint32_t a) { return o->lpVtbl->VacuoleToMass(o, a); }); }},
    {"VacuoleToEnergy",
     [](IOrg* o) {
         return OverSlots([o](uint32_t a) { return o->lpVtbl->VacuoleToEnergy(o, a); });
     }},
    {"MassToVacuole",
     [](IOrg* o) { return OverSlots([o](uint32_t a) { return o->lpVtbl->MassToVacuole(o, a); }); }},
    {"Excrete",
     [](IOrg* o) { return OverSlots([o](uint32_t a) { return o->lpVtbl->Excrete(o, a); }); }},
    {"SetMemory",
     [](IOrg* o) {
         return OverSlots([o](uint32_t i) { return o->lpVtbl->SetMemory(o, i, INT32_MIN); });
     }},
    {"SetNeighbourMemory",
     [](IOrg* o) {
         return OverSlots([o](uint32_t i) { return o->lpVtbl->SetNeighbourMemory(o, i, -1); });
     }},
    // Last: a won fight kills the neighbour, and the weak neighbours below
    // make every fight a win, so the call always returns.
    {"Attack", [](IOrg* o) { return std::max(o->lpVtbl->Attack(o), o->lpVtbl->Attack(o)); }},
};

struct BodyCase {
    const char* Name;
    int32_t Width, Height, X, Y;
    uint8_t Mass, Vacuole, Energy, Food, Chem;
    int32_t MemorySize;
    int Neighbours; // weaker organisms of the other species in the same cell
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.Name;
}

class ByteResults : public ScriptedWorld, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(ByteResults, AreAlwaysZeroTo255) {
    const BodyCase c = GetParam();
    SetOption(*Env, &TSimOptions::FuzzyAttack, false);
    MakeWorld(c.Width, c.Height);
    for (int32_t y = 0; y < c.Height; ++y)
        for (int32_t x = 0; x < c.Width; ++x) {
            Env->SetFood(x, y, c.Food);
            Env->SetChem(x, y, c.Chem);
        }
    TOrg* org = Add("Alfa", c.X, c.Y, c.Mass, c.Vacuole, c.Energy, c.MemorySize);
    for (int i = 0; i < c.Neighbours; ++i)
        Add("Beta", c.X, c.Y, 0, 0, 0, 256);
    int runs = 0;
    StepWith([&](IOrg* o) {
        if (TOrg::FromIntf(o) != org) return;
        ++runs;
        for (const ByteEntry& entry : Entries)
            EXPECT_LE(entry.Largest(o), 255u) << entry.Name;
    });
    EXPECT_EQ(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ByteResults,
    ::testing::Values(BodyCase{"Empty", 16, 16, 5, 5, 0, 0, 0, 0, 0, 0, 0},
                      BodyCase{"FullOnAFullCell", 16, 16, 5, 5, 255, 255, 255, 255, 255, 256, 2},
                      BodyCase{"FullOnAnEmptyCell", 16, 16, 5, 5, 255, 255, 255, 0, 0, 256, 1},
                      BodyCase{"HungryOnAFullCell", 16, 16, 5, 5, 1, 0, 0, 255, 255, 1, 1},
                      BodyCase{"OneCellWorld", 1, 1, 0, 0, 128, 128, 128, 255, 255, 0, 2},
                      BodyCase{"FarCorner", 256, 256, 255, 255, 255, 0, 255, 255, 255, 256, 2},
                      BodyCase{"OneRowWorld", 256, 1, 0, 0, 1, 255, 1, 255, 0, 3, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
