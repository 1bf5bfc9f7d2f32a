// The IOrg boundary as a plug-in sees it: every call goes through the
// operation table from inside a real OrgRun of a loaded test species.
#include "TestWorld.h"

#include <cstring>
#include <exception>
#include <stdexcept>

namespace {

using OrgInterface = ScriptedWorld;

// The table a plug-in calls through.
const IOrgVtbl& V(IOrg* o) {
    // Table entries are plain functions, not C++ methods, so the object appears twice in a call:
    // once to find the table and once as the explicit first argument, as in V(o).GetX(o).
    return *o->lpVtbl;
}

// Each field gets a different value, so an entry that returns the wrong field shows up. The
// numbers passed to Add after the position are mass, vacuole, energy and memory size.
TEST_F(OrgInterface, QueriesReturnTheFields) {
    MakeWorld(200, 100);
    TOrg* org = Add("Beta", 150, 70, 12, 34, 56, 3);
    org->Color = 0x00ABCDEF;
    org->Age = 41;
    org->MaxAge = 1000;
    org->Generation = 6;
    int calls = 0;
    StepWith([&](IOrg* o) {
        ++calls;
        // The interface pointer and the organism share one address. Both sides are cast to void*
        // because their static types differ.
        EXPECT_EQ(static_cast<void*>(o), static_cast<void*>(org));
        EXPECT_EQ(V(o).GetMass(o), 12u);
        EXPECT_EQ(V(o).GetVacuole(o), 34u);
        EXPECT_EQ(V(o).GetEnergy(o), 56u);
        EXPECT_EQ(V(o).GetX(o), 150);
        EXPECT_EQ(V(o).GetY(o), 70);
        EXPECT_EQ(V(o).GetMaxY(o), 99) << "entry 9 is the last row";
        EXPECT_EQ(V(o).GetMaxX(o), 199) << "entry 10 is the last column";
        EXPECT_EQ(V(o).GetColor(o), 0x00ABCDEFu);
        EXPECT_EQ(V(o).GetSpecies(o), org->Species) << "the organism's own text";
        EXPECT_STREQ(V(o).GetSpecies(o), "Beta");
        EXPECT_EQ(V(o).GetAge(o), 41);
        EXPECT_EQ(V(o).GetMaxAge(o), 1000);
        EXPECT_EQ(V(o).GetGeneration(o), 6);
        EXPECT_EQ(V(o).Reserved1(o), 0);
        EXPECT_EQ(V(o).Reserved2(o), 0);
        EXPECT_EQ(V(o).GetMovesPerStep(o), 5);
        EXPECT_EQ(V(o).GetMemorySize(o), 3);
    });
    // The expectations above sit inside the script, so they would pass unnoticed if it never ran.
    // The counter proves that it ran exactly once.
    EXPECT_EQ(calls, 1);
}

TEST_F(OrgInterface, ReferenceCountsAndQueryInterface) {
    Add("Alfa", 1, 1);
    const ZymGuid iorg = {};
    // This is the standard COM identifier of IUnknown. The next one differs from it only in its
    // first field, so a comparison of the tail alone would wrongly accept it.
    const ZymGuid iunknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    const ZymGuid other = {1, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    StepWith([&](IOrg* o) {
        // The world's reference and the call's, then this one.
        EXPECT_EQ(V(o).AddRef(o), 3);
        EXPECT_EQ(V(o).Release(o), 2);
        for (const ZymGuid* id : {&iorg, &iunknown}) {
            void* out = nullptr;
            EXPECT_EQ(V(o).QueryInterface(o, id, &out), 0);
            EXPECT_EQ(out, static_cast<void*>(o));
            // AddRef and Release return the new count. Releasing the reference that QueryInterface
            // handed out must lead back to 2; a result of 1 would mean that it had not counted
            // one.
            EXPECT_EQ(V(o).Release(o), 2) << "QueryInterface took a reference";
        }
        // The pointer starts out non-null, so the null check below proves that the refused query
        // cleared it. 0x80004002 is COM's E_NOINTERFACE, and the cast to uint32_t allows
        // comparison with the unsigned constant.
        void* out = &out;
        EXPECT_EQ(uint32_t(V(o).QueryInterface(o, &other, &out)), 0x80004002u);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(V(o).AddRef(o), 3) << "a refused query takes no reference";
        EXPECT_EQ(V(o).Release(o), 2);
    });
    EXPECT_EQ(Env->Orgs().size(), 1u);
}

// The record is checked as raw bytes because its layout is part of the boundary: a flag at byte 0,
// a 32-bit value at bytes 4 to 7, and flags at bytes 8 and 9.
TEST_F(OrgInterface, GetOptionsWritesExactlyItsBytes) {
    struct Case {
        bool Fuzzy;
        int32_t EnergyPerStep;
        bool Distribute, ChemFade;
    };
    const Case cases[] = {{true, 1, true, true},
                          {false, 10, false, false},
                          {true, 0, false, true},
                          {false, -3, true, false}};
    Add("Alfa", 0, 0, 10, 0, 200);
    for (const Case& c : cases) {
        SetOption(*Env, &TSimOptions::FuzzyAttack, c.Fuzzy);
        SetOption(*Env, &TSimOptions::DistributeEnergy, c.Distribute);
        SetOption(*Env, &TSimOptions::ChemGoAway, c.ChemFade);
        uint8_t record[12];
        // The fill value differs from both flag values, 0 and 1, so a write to the padding at
        // bytes 1 to 3 or 10 and 11 becomes visible.
        std::memset(record, 0xAA, sizeof record);
        StepWith([&](IOrg* o) {
            // The options are read at the moment of the call.
            SetOption(*Env, &TSimOptions::EnergyPerStep, c.EnergyPerStep);
            V(o).GetOptions(o, reinterpret_cast<TOrgOptions*>(record));
            // The cost goes back to 0 before the script returns, so the case's value, which may be
            // 10 or -3, is not in force for the rest of the step.
            SetOption(*Env, &TSimOptions::EnergyPerStep, 0);
        });
        int32_t energy;
        std::memcpy(&energy, record + 4, 4);
        EXPECT_EQ(record[0], c.Fuzzy ? 1 : 0);
        EXPECT_EQ(energy, c.EnergyPerStep);
        EXPECT_EQ(record[8], c.Distribute ? 1 : 0);
        EXPECT_EQ(record[9], c.ChemFade ? 1 : 0);
        for (int untouched : {1, 2, 3, 10, 11})
            EXPECT_EQ(record[untouched], 0xAA) << "byte " << untouched;
    }
    SetOption(*Env, &TSimOptions::ChemGoAway, false);
}

// The steps build on each other: values stored early are looked for again after the block has been
// shrunk and grown. The organism starts with 5 entries, so index 4 is the last one and index 5 is
// missing.
TEST_F(OrgInterface, MemoryOperations) {
    Add("Alfa", 0, 0, 10, 0, 10, 5);
    StepWith([&](IOrg* o) {
        const IOrgVtbl& v = V(o);
        EXPECT_EQ(v.SetMemory(o, 4, -9), 1u);
        EXPECT_EQ(v.GetMemory(o, 4), -9);
        EXPECT_EQ(v.GetMemory(o, 5), ZYM_NO_MEMORY);
        EXPECT_EQ(v.SetMemory(o, 5, 1), 0u);
        EXPECT_EQ(v.SetMemory(o, 0, 77), 1u);
        EXPECT_EQ(v.GetMemory(o, 256), 77) << "only the low 8 bits of the index count";
        EXPECT_EQ(v.SetMemory(o, 257, 88), 1u);
        EXPECT_EQ(v.GetMemory(o, 1), 88);
        // 0xFFFFFF02 keeps only its low byte, 2. The high bits are dropped before the bounds
        // check, otherwise this write would be refused.
        EXPECT_EQ(v.SetMemory(o, 0xFFFFFF00u + 2, 99), 1u);
        EXPECT_EQ(v.GetMemory(o, 2), 99);

        // Sizes 0 to 256 are accepted. Anything else leaves the block alone and returns the
        // current size, so a caller must compare the result with what it asked for.
        EXPECT_EQ(v.SetMemorySize(o, 300), 5) << "out of range: unchanged";
        EXPECT_EQ(v.SetMemorySize(o, -1), 5);
        EXPECT_EQ(v.GetMemory(o, 4), -9);
        EXPECT_EQ(v.SetMemorySize(o, 3), 3);
        EXPECT_EQ(v.SetMemorySize(o, 10), 10);
        // Shrinking to 3 dropped the -9 in entry 4, and growing again must fill with zeros rather
        // than bring it back. The first three entries survive both changes.
        int32_t expected[10] = {77, 88, 99, 0, 0, 0, 0, 0, 0, 0};
        for (uint32_t i = 0; i < 10; ++i)
            EXPECT_EQ(v.GetMemory(o, i), expected[i]) << "grown entry " << i;
        EXPECT_EQ(v.SetMemorySize(o, 2), 2);
        EXPECT_EQ(v.GetMemory(o, 0), 77);
        EXPECT_EQ(v.GetMemory(o, 1), 88);
        EXPECT_EQ(v.GetMemory(o, 2), ZYM_NO_MEMORY);
        EXPECT_EQ(v.SetMemorySize(o, 0), 0);
        EXPECT_EQ(v.GetMemorySize(o), 0);
        EXPECT_EQ(v.GetMemory(o, 0), ZYM_NO_MEMORY);
        EXPECT_EQ(v.SetMemory(o, 0, 1), 0u);
        // With 256 entries each possible low byte is a valid index, so no index can be missing any
        // more: 511 is 0x1FF and acts as 255.
        EXPECT_EQ(v.SetMemorySize(o, 256), 256);
        EXPECT_EQ(v.SetMemory(o, 255, 5), 1u);
        EXPECT_EQ(v.GetMemory(o, 255), 5);
        EXPECT_EQ(v.GetMemory(o, 511), 5);
    });
    EXPECT_EQ(Env->Orgs()[0]->MemorySize, 256);
}

TEST_F(OrgInterface, AnOrganismAloneHasNoNeighbour) {
    Add("Alfa", 4, 4, 10, 0, 10, 3);
    Add("Beta", 5, 4, 10, 0, 10, 3); // next door is not in the cell
    int calls = 0;
    StepWith([&](IOrg* o) {
        ++calls;
        // The size is -1 when there is no neighbour, which keeps that case apart from a neighbour
        // whose memory has 0 entries.
        EXPECT_EQ(V(o).GetNeighbourMemorySize(o), -1);
        EXPECT_EQ(V(o).GetNeighbourMemory(o, 0), ZYM_NO_MEMORY);
        EXPECT_EQ(V(o).SetNeighbourMemory(o, 0, 1), 0u);
        EXPECT_STREQ(V(o).GetSpeciesAt(o, 0, 0), "");
    });
    EXPECT_EQ(calls, 2);
}

// A, B and C came into the cell in this order: for A and B the neighbour is
// C, for C it is B. A move of 0 cells makes the mover the latest arrival.
TEST_F(OrgInterface, TheNeighbourIsTheLatestOtherArrival) {
    // The memory sizes 4, 2, 3 and 9 all differ, so the size reported for a neighbour is enough to
    // tell which organism was picked.
    TOrg* a = Add("Alfa", 7, 7, 10, 0, 10, 4);
    TOrg* b = Add("Beta", 7, 7, 10, 0, 10, 2);
    TOrg* c = Add("Alfa", 7, 7, 10, 0, 10, 3);
    Add("Beta", 8, 7, 10, 0, 10, 9); // in the next cell: never a neighbour
    auto check = [&](IOrg* o, TOrg* expected) {
        EXPECT_EQ(V(o).GetNeighbourMemorySize(o), expected->MemorySize);
        // This compares pointers, not text. A and C are both "Alfa", and only the address shows
        // whose string came back.
        EXPECT_EQ(V(o).GetSpeciesAt(o, 0, 0), expected->Species);
    };
    StepWith([&](IOrg* o) {
        TOrg* self = TOrg::FromIntf(o);
        if (self == a || self == b) check(o, c);
        if (self == c) {
            check(o, b);
            // B has 2 entries: index 2 is missing there, and A (which has
            // it) is not tried instead.
            EXPECT_EQ(V(o).SetNeighbourMemory(o, 2, 5), 0u);
            EXPECT_EQ(V(o).GetNeighbourMemory(o, 2), ZYM_NO_MEMORY);
            EXPECT_EQ(V(o).SetNeighbourMemory(o, 257, 6), 1u) << "index 257 acts as 1";
            EXPECT_EQ(V(o).GetNeighbourMemory(o, 1), 6);
            EXPECT_EQ(V(o).GetNeighbourMemory(o, 256 + 1), 6);
        }
        if (self == a) {
            // A has C as its neighbour, and C has 3 entries, so index 2 exists there and the write
            // succeeds.
            EXPECT_EQ(V(o).SetNeighbourMemory(o, 2, 42), 1u);
        }
    });
    EXPECT_EQ(c->GetMemory(2), 42);
    EXPECT_EQ(b->GetMemory(1), 6);
    // A's own entry 2 is still 0, so neither its write to C nor C's refused write to B landed
    // here.
    EXPECT_EQ(a->GetMemory(2), 0);

    StepWith([&](IOrg* o) {
        if (TOrg::FromIntf(o) == b) {
            // The distance moved is 0, yet the call still takes B out of its place and puts it at
            // the end of the cell's list, turning a, b, c into a, c, b.
            EXPECT_EQ(V(o).Move(o, 7, 0), 0);
        }
    });
    EXPECT_EQ(CellList(*Env, 7, 7), (std::vector<TOrg*>{a, c, b}));
    StepWith([&](IOrg* o) {
        TOrg* self = TOrg::FromIntf(o);
        if (self == a || self == c) check(o, b);
        if (self == b) check(o, c);
    });
}

TEST_F(OrgInterface, FoodAndChemicalsOfTheOwnAndAdjacentCells) {
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            // Values run from 10 to 10 + 15 + 14 * 15 = 235, and one higher for chemicals, so they
            // fit a byte and are never 0. A result of 0 therefore means the offset was refused.
            // Within a 3 by 3 block all the food values differ, so a wrong neighbouring cell is
            // noticed.
            Env->SetFood(x, y, uint8_t(10 + x + 14 * y));
            Env->SetChem(x, y, uint8_t(11 + x + 14 * y));
        }
    struct Case {
        int32_t X, Y, Dx, Dy;
        bool Inside;
    };
    // An offset counts only if both parts lie in -1 to 1 and the target cell is in the world.
    // INT32_MIN is included because its absolute value does not fit in an int32_t, which would
    // break a range check built on negation.
    const Case cases[] = {
        {0, 0, 0, 0, true},    {0, 0, 1, 0, true},     {0, 0, 1, 1, true},
        {0, 0, -1, 0, false},  {0, 0, 0, -1, false},   {0, 0, 1, -1, false},
        {5, 5, 2, 0, false},   {5, 5, 0, -2, false},   {5, 5, -1, -1, true},
        {5, 5, 1, 1, true},    {5, 5, 1000, 0, false}, {5, 5, INT32_MIN, 0, false},
        {15, 15, 1, 0, false}, {15, 15, 0, 1, false},  {15, 15, -1, -1, true},
    };
    for (const Case& c : cases) {
        TOrg* org = Add("Alfa", c.X, c.Y);
        StepWith([&](IOrg* o) {
            if (TOrg::FromIntf(o) != org) return;
            // The expected amounts are read from the map during the call, so changes made by
            // earlier steps do not matter. The map is consulted only for offsets that are inside.
            uint32_t food = c.Inside ? Env->GetFood(c.X + c.Dx, c.Y + c.Dy) : 0;
            uint32_t chem = c.Inside ? Env->GetChem(c.X + c.Dx, c.Y + c.Dy) : 0;
            EXPECT_EQ(V(o).GetFoodAt(o, c.Dx, c.Dy), food)
                << "at " << c.X << "," << c.Y << " offset " << c.Dx << "," << c.Dy;
            EXPECT_EQ(V(o).GetChemAt(o, c.Dx, c.Dy), chem)
                << "at " << c.X << "," << c.Y << " offset " << c.Dx << "," << c.Dy;
        });
        org->Die();
    }
}

TEST_F(OrgInterface, SpeciesAtAnAdjacentCellIsItsLatestArrival) {
    TOrg* self = Add("Alfa", 1, 1);
    Add("Alfa", 2, 1);
    TOrg* latest = Add("Beta", 2, 1);
    TOrg* far = Add("Beta", 3, 1);
    StepWith([&](IOrg* o) {
        if (TOrg::FromIntf(o) != self) return;
        // Cell (2,1) holds an Alfa and then a Beta. The result must be the very string of the
        // Beta, the later arrival.
        EXPECT_EQ(V(o).GetSpeciesAt(o, 1, 0), latest->Species);
        EXPECT_STREQ(V(o).GetSpeciesAt(o, -1, 0), "") << "an empty cell";
        EXPECT_STREQ(V(o).GetSpeciesAt(o, 2, 0), "") << "two cells away, though occupied";
        EXPECT_STREQ(V(o).GetSpeciesAt(o, 0, 0), "") << "alone in its cell";
        EXPECT_STREQ(V(o).GetSpeciesAt(o, 0, -2), "");
    });
    far->Die();
    // At the world's edge the cells beyond do not exist.
    TOrg* corner = Add("Beta", 0, 0);
    // The corner organism is at (0,0), so offset (1,1) reaches the first organism at (1,1), while
    // the two negative offsets leave the world and give an empty string.
    StepWith([&](IOrg* o) {
        if (TOrg::FromIntf(o) != corner) return;
        EXPECT_STREQ(V(o).GetSpeciesAt(o, -1, 0), "");
        EXPECT_STREQ(V(o).GetSpeciesAt(o, 0, -1), "");
        EXPECT_EQ(V(o).GetSpeciesAt(o, 1, 1), self->Species);
    });
}

TEST_F(OrgInterface, SetColorTakesTheLowBytes) {
    struct Case {
        uint32_t Red, Green, Blue;
        uint32_t Color;
    };
    // Red goes to the lowest byte, green to the next and blue to the third. In the last case 0x1FF
    // becomes FF, 0x100 becomes 00 and 0x2AB becomes AB, giving 0xAB00FF; no carry may spill into
    // the next channel.
    const Case cases[] = {{255, 0, 0, 255},
                          {0, 255, 0, 0xFF00},
                          {1, 2, 3, 0x030201},
                          {0x1FF, 0x100, 0x2AB, 0xAB00FF}};
    Add("Alfa", 0, 0);
    for (const Case& c : cases) {
        uint32_t seen = 0;
        StepWith([&](IOrg* o) {
            V(o).SetColor(o, c.Red, c.Green, c.Blue);
            seen = V(o).GetColor(o);
        });
        EXPECT_EQ(seen, c.Color) << c.Red << "," << c.Green << "," << c.Blue;
    }
}

TEST_F(OrgInterface, ByteArgumentsCountOnlyTheirLowEightBits) {
    SetOption(*Env, &TSimOptions::DistributeEnergy,
              false); // the energy spent is not scattered onto the cell checked
    Env->SetFood(3, 3, 100);
    TOrg* org = Add("Alfa", 3, 3, 10, 0, 100);
    StepWith([&](IOrg* o) {
        const IOrgVtbl& v = V(o);
        // 256 has a low byte of 0, so nothing is eaten even though the cell holds 100 food.
        EXPECT_EQ(v.Eat(o, 256), 0u);
        EXPECT_EQ(v.Eat(o, 256 + 10), 10u);
        EXPECT_EQ(v.VacuoleToMass(o, 0x300 + 2), 2u);
        EXPECT_EQ(v.VacuoleToEnergy(o, 0x100 + 3), 3u);
        EXPECT_EQ(v.MassToVacuole(o, 0x200 + 1), 1u);
        EXPECT_EQ(v.Excrete(o, 0x100 + 1), 1u);
        EXPECT_EQ(v.EmitChem(o, 0, 256 + 7), 0);
        // The move comes last because the calls before it act on the cell (3,3), which is checked
        // afterwards.
        EXPECT_EQ(v.Move(o, 256 + 3, 1), 1) << "direction 259 acts as 3 (right)";
    });
    EXPECT_EQ(org->X, 4);
    EXPECT_EQ(Env->GetChem(3, 3), 7);
    // Mass goes 10, 12, 11. The vacuole goes 0, 10, 8, 5, 6 and back to 5 after the excretion,
    // while the cell's food goes 100, 90, 91.
    EXPECT_EQ(org->Mass, 11);
    EXPECT_EQ(org->Vacuole, 5);
    EXPECT_EQ(Env->GetFood(3, 3), 91);
}

// After Die nothing of the plug-in runs: not the script's next line, not the
// plug-in's destructors or catch blocks. The organism still ages and is
// destroyed at the end of its own step; the others run normally.
TEST_F(OrgInterface, DieEndsThePluginCall) {
    // Energy is 0, so the food expected in the cell afterwards is just mass plus vacuole: 30 + 40
    // = 70.
    TOrg* dying = Add("Alfa", 2, 2, 30, 40, 0);
    TOrg* next = Add("Beta", 9, 9);
    Env->SetFood(2, 2, 0);
    struct Seen {
        int32_t Age = -1;
        bool Killed = false, Running = false;
    } seen;
    // The organism no longer exists after its step, so its last state is copied out by the
    // notification. The record starts at age -1, which tells "not destroyed yet" from a real age.
    dying->OnDestroy = {&seen, [](void* r, TOrg* org) {
                            auto* s = static_cast<Seen*>(r);
                            s->Age = org->Age;
                            s->Killed = org->Killed;
                            s->Running = org->Running;
                        }};
    bool after = false, nextRan = false;
    // Food in the cells and food held by organisms are added up, because dying moves units from
    // one to the other and must not change the total.
    int64_t food = SumFood(*Env) + Env->OrgFood();
    StepWith([&](IOrg* o) {
        if (TOrg::FromIntf(o) == next) {
            nextRan = true;
            EXPECT_EQ(seen.Age, 1) << "the dying organism was destroyed at the end of its step";
            return;
        }
        V(o).Die(o);
        after = true;
    });
    EXPECT_FALSE(after) << "code after Die ran";
    EXPECT_TRUE(nextRan);
    EXPECT_EQ(seen.Age, 1) << "the age still rose";
    EXPECT_TRUE(seen.Killed);
    EXPECT_EQ(Counts("Alfa").Entered, 1);
    // Entered without Returned, Destructed or Caught is the mark of an abandoned call: the stack
    // was left without unwinding the plug-in's frames. The survivor's call below has both Returned
    // and Destructed.
    EXPECT_EQ(Counts("Alfa").Returned, 0);
    EXPECT_EQ(Counts("Alfa").Destructed, 0) << "a plug-in destructor ran after Die";
    EXPECT_EQ(Counts("Alfa").Caught, 0) << "a plug-in catch block ran after Die";
    EXPECT_EQ(Counts("Beta").Returned, 1);
    EXPECT_EQ(Counts("Beta").Destructed, 1);
    EXPECT_EQ(Env->Orgs(), std::vector<TOrg*>{next});
    EXPECT_EQ(Env->GetFood(2, 2), 70) << "mass and vacuole went back to the cell";
    EXPECT_EQ(SumFood(*Env) + Env->OrgFood(), food);
    // The next step calls plug-ins as usual.
    StepWith([&](IOrg* o) {
        EXPECT_EQ(V(o).AddRef(o), 3);
        EXPECT_EQ(V(o).Release(o), 2);
    });
    // The counters add up over steps: one return from the first step and one from this one.
    EXPECT_EQ(Counts("Beta").Returned, 2);
}

// A C++ plug-in may die while it handles an exception. The abandoned call
// must not leave that exception behind as the program's "current" one (it
// would never be freed, and a later `throw;` would rethrow it).
TEST_F(OrgInterface, DieInsideACatchBlockLeavesNoExceptionBehind) {
    Add("Alfa", 2, 2);
    TOrg* survivor = Add("Beta", 3, 3);
    StepWith([&](IOrg* o) {
        if (TOrg::FromIntf(o) == survivor) return;
        try {
            throw std::runtime_error("plug-in trouble");
        } catch (...) {
            // Die does not come back here, so the end of this catch block, where C++ would
            // normally release the exception, is never reached.
            V(o).Die(o);
        }
    });
    EXPECT_EQ(std::current_exception(), nullptr);
    EXPECT_EQ(std::uncaught_exceptions(), 0);
    EXPECT_EQ(Env->Orgs(), std::vector<TOrg*>{survivor});
    // Exceptions inside plug-ins work as before.
    StepWith([&](IOrg*) { throw std::runtime_error("caught by the plug-in"); });
    EXPECT_EQ(Counts("Beta").Caught, 1);
    EXPECT_EQ(std::current_exception(), nullptr);
}

TEST_F(OrgInterface, DieDeepInsidePluginFramesLeavesTheWholeCall) {
    Add("Alfa", 2, 2);
    Add("Alfa", 3, 3);
    int afterCount = 0;
    std::function<void(IOrg*, int)> recurse = [&](IOrg* o, int depth) {
        // The recursion has no other end: if Die returned, depth would pass below 0 and the calls
        // would go on until the stack ran out. The 50 nested frames show that leaving works from
        // any distance, not just from the script's top level.
        if (depth == 0) V(o).Die(o);
        recurse(o, depth - 1);
        ++afterCount;
    };
    for (int step = 0; step < 2 && !Env->Orgs().empty(); ++step)
        StepWith([&](IOrg* o) { recurse(o, 50); });
    EXPECT_EQ(afterCount, 0);
    EXPECT_TRUE(Env->Orgs().empty());
    // Two organisms with one call each make 2. The loop stops early once the world is empty, so a
    // second step is not required.
    EXPECT_EQ(Counts("Alfa").Entered, 2);
    EXPECT_EQ(Counts("Alfa").Returned, 0);
}

// Strength is mass plus energy. The winner pays the loser's mass and energy, each stopping at 0:
// with 100 and 100 against 30 and 40, it keeps 70 and 60. The winner fields describe the opponent
// when AttackerWins is false.
struct FightCase {
    const char* Name;
    bool Fuzzy;
    uint8_t AttackerMass, AttackerVacuole, AttackerEnergy;
    uint8_t OpponentMass, OpponentEnergy;
    bool AttackerWins;
    uint8_t WinnerMass, WinnerEnergy; // after paying
};

// GoogleTest finds this function by its name and signature and uses it to print a case; without it
// a failure would show the struct's raw bytes.
void PrintTo(const FightCase& c, std::ostream* os) {
    *os << c.Name;
}

class Fight : public ScriptedWorld, public ::testing::WithParamInterface<FightCase> {};

TEST_P(Fight, TheWinnerPaysAndTheLoserDies) {
    const FightCase c = GetParam();
    SetOption(*Env, &TSimOptions::FuzzyAttack, c.Fuzzy);
    Env->SetFood(6, 6, 0);
    TOrg* attacker = Add("Alfa", 6, 6, c.AttackerMass, c.AttackerVacuole, c.AttackerEnergy);
    TOrg* opponent = Add("Beta", 6, 6, c.OpponentMass, 0, c.OpponentEnergy);
    bool opponentGone = false;
    opponent->OnDestroy = {&opponentGone, [](void* r, TOrg*) { *static_cast<bool*>(r) = true; }};
    int64_t food = SumFood(*Env) + Env->OrgFood();
    bool returned = false;
    uint8_t opponentMass = 0, opponentEnergy = 0;
    int attackerAge = -1;
    attacker->OnDestroy = {&attackerAge,
                           [](void* r, TOrg* org) { *static_cast<int*>(r) = org->Age; }};

    StepWith([&](IOrg* o) {
        if (TOrg::FromIntf(o) != attacker) {
            // The opponent was added second and has its turn after the attack, so these are its
            // values after paying. They stay 0 if it lost, since it then has no turn.
            opponentMass = uint8_t(V(o).GetMass(o));
            opponentEnergy = uint8_t(V(o).GetEnergy(o));
            return;
        }
        uint32_t result = V(o).Attack(o);
        // This line is reached only if the attacker wins. A losing attacker's call is abandoned
        // inside Attack, as with Die, so the flag stays false.
        returned = true;
        EXPECT_EQ(result, 1u);
        EXPECT_TRUE(opponentGone) << "the loser is destroyed at once";
        EXPECT_EQ(Env->CellCount()[size_t(TEnv::CellIndex(6, 6))], 1);
        EXPECT_EQ(V(o).GetMass(o), c.WinnerMass);
        EXPECT_EQ(V(o).GetEnergy(o), c.WinnerEnergy);
        EXPECT_EQ(V(o).GetVacuole(o), c.AttackerVacuole);
    });

    EXPECT_EQ(returned, c.AttackerWins);
    // A winning opponent is destroyed too if paying leaves it without mass or without energy. With
    // 8 and 8 against a loser's 10 and 5 it keeps 0 and 3, and so it goes as well.
    EXPECT_EQ(opponentGone, c.AttackerWins || c.WinnerMass == 0 || c.WinnerEnergy == 0);
    if (!c.AttackerWins) {
        EXPECT_EQ(attackerAge, 1) << "the loser aged and was destroyed at the end of its step";
        EXPECT_EQ(Counts("Alfa").Returned, 0);
        EXPECT_EQ(Counts("Alfa").Destructed, 0);
        EXPECT_EQ(Counts("Beta").Entered, 1) << "the winner still has its turn";
        EXPECT_EQ(opponentMass, c.WinnerMass);
        EXPECT_EQ(opponentEnergy, c.WinnerEnergy);
    }
    // Whatever the outcome, every unit went back to the food map.
    EXPECT_EQ(SumFood(*Env) + Env->OrgFood(), food);
    // The notifications point into this test's frame: survivors must not
    // call them when the world is torn down after it.
    for (TOrg* o : Env->Orgs())
        o->OnDestroy = {};
}

// The fuzzy cases have certain outcomes despite the random draw: strength 1 against 0 gives a
// chance of 1, and 0 against 7 gives a chance of 0. With 0 on both sides there is no ratio, and
// the attacker loses.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fight,
    ::testing::Values(
        // 15 against 15: a tie goes to the attacker, which pays 8 mass and 5
        // energy and is left with mass 2 and energy 0.
        FightCase{"TieGoesToTheAttacker", false, 10, 0, 5, 8, 7, true, 2, 0},
        FightCase{"StrongerAttacker", false, 100, 0, 100, 30, 40, true, 70, 60},
        FightCase{"WeakerAttackerLoses", false, 5, 0, 5, 20, 1, false, 15, 0},
        FightCase{"VacuoleDoesNotCount", false, 10, 200, 5, 8, 8, false, 0, 3},
        FightCase{"FuzzyNoStrengthAttackerLoses", true, 0, 0, 0, 0, 0, false, 0, 0},
        FightCase{"FuzzyAgainstNothingAttackerWins", true, 1, 0, 0, 0, 0, true, 1, 0},
        FightCase{"FuzzyWithoutStrengthAttackerLoses", true, 0, 9, 0, 3, 4, false, 3, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(OrgInterface, AttackAloneReturnsFalseAndChangesNothing) {
    Add("Alfa", 1, 1, 20, 5, 30);
    // This organism is weaker but stands one cell to the right, so it is no opponent: Attack looks
    // only at the attacker's own cell.
    Add("Beta", 2, 1, 1, 0, 1);
    int64_t food = SumFood(*Env);
    StepWith([&](IOrg* o) { EXPECT_EQ(V(o).Attack(o), 0u); });
    EXPECT_EQ(Env->Orgs().size(), 2u);
    EXPECT_EQ(Env->Orgs()[0]->Mass, 20);
    EXPECT_EQ(Env->Orgs()[0]->Energy, 30);
    EXPECT_EQ(SumFood(*Env), food);
}

// With FuzzyAttack on the attacker wins with probability a / (a + b).
TEST_F(OrgInterface, FuzzyFightsAreWonByStrengthOnAverage) {
    MakeWorld(64, 64);
    SetOption(*Env, &TSimOptions::FuzzyAttack, true);
    const int fights = 600;
    for (int i = 0; i < fights; ++i) {
        // Each pair gets a cell of its own, on every second row. The last pair, 599, lands at x =
        // 23, y = 18, well within the 64 by 64 world.
        int32_t x = i % 64, y = i / 64 * 2;
        Add("Alfa", x, y, 5, 0, 5);   // strength 10
        Add("Beta", x, y, 15, 0, 15); // strength 30
    }
    int won = 0;
    StepWith([&](IOrg* o) {
        // A losing attacker never returns from Attack, so it adds nothing; only wins reach the
        // sum.
        if (TOrg::FromIntf(o)->Species[0] == 'A') won += int(V(o).Attack(o));
    });
    // The expected share is 10 / (10 + 30) = 0.25. Over 600 fights the standard deviation is about
    // 0.018, so the tolerance of 0.06 is a little over three of them.
    EXPECT_NEAR(double(won) / fights, 0.25, 0.06);
}

} // namespace
