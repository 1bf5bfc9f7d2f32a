// An organism's life outside its actions: creation and registration, the
// user's add, an unknown species, division, destruction and the food it gives
// back, the energy drain and the death test of its step.
#include "TestWorld.h"

#include <climits>

namespace {

using OrgLifecycle = ScriptedWorld;

// Creation does all the bookkeeping of an organism except its place in Orgs, which is left to the
// caller.
TEST_F(OrgLifecycle, CreateRegistersInCellOrgFoodAndHistory) {
    TOrg* first = Add("Alfa", 3, 4);
    int32_t orgFood = Env->OrgFood();
    int32_t maxCount = Env->MaxCount();
    TOrg* org = TOrg::Create(11, 22, 33, 3, 4, 0x123456, "alfa", 5, 99, 7, 3, Env.get());
    EXPECT_EQ(org->RefCount, 1);
    EXPECT_EQ(org->ListIndex, -1) << "creation does not append to Orgs";
    EXPECT_EQ(Env->Orgs().size(), 1u);
    EXPECT_EQ(Env->CellCount()[size_t(TEnv::CellIndex(3, 4))], 2);
    EXPECT_EQ(CellList(*Env, 3, 4), (std::vector<TOrg*>{first, org}));
    // The body's three parts, 11 + 22 + 33, enter OrgFood at creation, before the organism is in
    // Orgs.
    EXPECT_EQ(Env->OrgFood(), orgFood + 66);
    EXPECT_EQ(Env->GetHistory(0, 0), 2);
    // MaxCount is a running maximum: it rises to the new count of 2 only if it was lower.
    EXPECT_EQ(Env->MaxCount(), std::max(maxCount, 2));
    EXPECT_STREQ(org->Species, "alfa") << "the name as given; the record is found without case";
    EXPECT_EQ(org->SpeciesRec, Env->SpeciesList[0].get());
    EXPECT_EQ(org->Color, 0x123456u);
    EXPECT_EQ(org->Age, 5);
    EXPECT_EQ(org->MaxAge, 99);
    EXPECT_EQ(org->Generation, 7);
    ASSERT_EQ(org->MemorySize, 3);
    // The OR of the three cells is 0 only when each of them is 0.
    EXPECT_EQ(org->Memory[0] | org->Memory[1] | org->Memory[2], 0);
    // Completes the registration that Create leaves open, so that the list again agrees with the
    // cell and the counts.
    Env->AppendOrg(org);
}

// Sizes from 0 to 256 are taken as asked. Anything outside gives no memory at all rather than the
// nearest allowed size: 257 becomes 0, not 256.
TEST_F(OrgLifecycle, CreateSizesMemoryByTheSetMemorySizeRule) {
    struct Case {
        int32_t Requested, Size;
    };
    for (Case c :
         {Case{0, 0}, Case{1, 1}, Case{256, 256}, Case{257, 0}, Case{-1, 0}, Case{INT32_MIN, 0}}) {
        TOrg* org = Add("Beta", 1, 1, 10, 0, 10, c.Requested);
        EXPECT_EQ(org->MemorySize, c.Size) << c.Requested;
        for (int32_t i = 0; i < org->MemorySize; ++i)
            ASSERT_EQ(org->Memory[i], 0);
    }
}

TEST_F(OrgLifecycle, UserAddTakesTheFixedValuesAndAppends) {
    // An organism already in the list lets the check of back() show that the new one is appended.
    Add("Alfa", 0, 0);
    TOrg* org = Env->AddUserOrg("Beta", 5, 6);
    ASSERT_EQ(Env->Orgs().back(), org);
    EXPECT_EQ(org->Mass, 1);
    EXPECT_EQ(org->Vacuole, 0);
    EXPECT_EQ(org->Energy, 0);
    EXPECT_EQ(org->X, 5);
    EXPECT_EQ(org->Y, 6);
    EXPECT_EQ(org->Color, 0x8000u);
    EXPECT_EQ(org->Age, 0);
    // The largest int32_t, so age sets no practical limit.
    EXPECT_EQ(org->MaxAge, 2147483647);
    EXPECT_EQ(org->Generation, 0);
    EXPECT_EQ(org->MemorySize, 0);
    // Without memory there is no block either, so MemorySize has to be looked at before Memory is
    // read.
    EXPECT_EQ(org->Memory, nullptr);
}

TEST_F(OrgLifecycle, UnknownSpeciesRaisesAndLeavesTheBookkeeping) {
    Add("Alfa", 2, 2);
    // Well below 255, so the cell has room for the unit that comes back.
    Env->SetFood(2, 2, 100);
    int32_t orgFood = Env->OrgFood(), totalFood = Env->TotalFood();
    try {
        Env->AddUserOrg("Gama", 2, 2);
        // FAIL returns from the test, so the checks after the try block run only when the error
        // was raised.
        FAIL() << "an unknown species was accepted";
    } catch (const EZymError& e) {
        EXPECT_STREQ(e.what(), "Organismus \"Gama\" nebyl nalezen.");
    }
    EXPECT_EQ(Env->Orgs().size(), 1u);
    EXPECT_EQ(Env->CellCount()[size_t(TEnv::CellIndex(2, 2))], 1);
    EXPECT_EQ(CellList(*Env, 2, 2).size(), 1u);
    EXPECT_EQ(Env->GetHistory(0, 0), 1);
    EXPECT_EQ(Env->OrgFood(), orgFood);
    // The half-made organism's one unit of mass went to its cell.
    EXPECT_EQ(Env->GetFood(2, 2), 101);
    EXPECT_EQ(Env->TotalFood(), totalFood + 1);
}

// Each part of the body is halved on its own: the child gets the half rounded down and the parent
// keeps the rest. Mass 255 splits into 127 and 128, and energy 5 into 2 and 3. A part of 1 stays
// with the parent, so a parent of mass 1 has a child of mass 0. Nothing is gained or lost, and
// even an empty body divides.
TEST_F(OrgLifecycle, DivisionHalvesTheBodyAndAppendsTheChild) {
    struct Body {
        uint8_t Mass, Vacuole, Energy;
        // Lets a whole body be compared in one check.
        bool operator==(const Body&) const = default;
    };
    struct Case {
        Body Parent, Child, Kept;
    };
    const Case cases[] = {
        {{1, 0, 5}, {0, 0, 2}, {1, 0, 3}},
        {{7, 7, 7}, {3, 3, 3}, {4, 4, 4}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{255, 254, 1}, {127, 127, 0}, {128, 127, 1}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh world, so the counts below hold for every row.
        MakeWorld(8, 8);
        // Shares the parent's cell, while the Beta added after the parent follows it in Orgs. The
        // child must come last in both lists, not next to its parent.
        Add("Beta", 6, 6);
        TOrg* parent = Add("Alfa", 6, 6, c.Parent.Mass, c.Parent.Vacuole, c.Parent.Energy, 4);
        parent->Color = 0xABCDEF;
        parent->Age = 9;
        parent->MaxAge = 40;
        parent->Generation = 2;
        parent->SetMemory(0, -7);
        parent->SetMemory(3, 12);
        Add("Beta", 1, 1);
        int32_t orgFood = Env->OrgFood();

        parent->Divide();

        // Two Beta, the parent and the child.
        ASSERT_EQ(Env->Orgs().size(), 4u);
        TOrg* child = Env->Orgs().back();
        EXPECT_EQ((Body{child->Mass, child->Vacuole, child->Energy}), c.Child);
        EXPECT_EQ((Body{parent->Mass, parent->Vacuole, parent->Energy}), c.Kept);
        // The parts only move between two living organisms, so their sum stays.
        EXPECT_EQ(Env->OrgFood(), orgFood);
        EXPECT_EQ(child->X, 6);
        EXPECT_EQ(child->Y, 6);
        EXPECT_EQ(CellList(*Env, 6, 6).back(), child) << "the child entered the cell last";
        EXPECT_EQ(child->Color, 0xABCDEFu);
        EXPECT_STREQ(child->Species, "Alfa");
        EXPECT_EQ(child->Age, 0);
        EXPECT_EQ(child->MaxAge, 40);
        EXPECT_EQ(child->Generation, 3);
        ASSERT_EQ(child->MemorySize, 4);
        // The child has the parent's memory size, but each cell starts at 0; the -7 and 12 set
        // above must not appear.
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(child->GetMemory(uint8_t(i)), 0) << "nothing of the parent's memory";
        EXPECT_EQ(parent->GetMemory(3), 12);
        EXPECT_EQ(Env->GetHistory(0, 0), 2);
        ExpectConsistent(*Env);
    }
}

TEST_F(OrgLifecycle, DeathOutsideAStepGivesTheBodyBackAndUnlinks) {
    // All three share a cell with b in the middle, so its death has to join its two neighbours in
    // both the cell's list and Orgs.
    TOrg* a = Add("Alfa", 4, 4);
    TOrg* b = Add("Beta", 4, 4, 200, 30, 40);
    TOrg* c = Add("Alfa", 4, 4);
    Env->SetFood(4, 4, 250);
    TOrg* seen = nullptr;
    // OnDestroy pairs a pointer with a function that takes it; here the function stores the dying
    // organism in `seen`.
    b->OnDestroy = {&seen, [](void* r, TOrg* org) { *static_cast<TOrg**>(r) = org; }};
    // Map and organisms are summed together because a death moves food from one to the other. Of
    // b's 270 units, mass and vacuole make 230: 5 fill the cell from 250 to 255, and the other 225
    // and the energy of 40 are scattered.
    int64_t food = SumFood(*Env) + Env->OrgFood();

    b->Die();

    EXPECT_EQ(seen, b);
    EXPECT_EQ(Env->Orgs(), (std::vector<TOrg*>{a, c}));
    EXPECT_EQ(CellList(*Env, 4, 4), (std::vector<TOrg*>{a, c}));
    EXPECT_EQ(Env->GetHistory(0, 1), 0);
    // Mass and vacuole fill the cell up to 255, the rest and the energy are
    // scattered; nothing is lost on a world this empty.
    EXPECT_EQ(Env->GetFood(4, 4), 255);
    EXPECT_EQ(SumFood(*Env) + Env->OrgFood(), food);
}

TEST_F(OrgLifecycle, WithoutDistributeEnergyADeathLeavesTheMapAndOrgFood) {
    SetOption(*Env, &TSimOptions::DistributeEnergy, false);
    // OrgFood will no longer equal the sum over the living organisms, so the fixture's check of it
    // is turned off.
    CheckOrgFood = false;
    Add("Alfa", 1, 1);
    TOrg* doomed = Add("Beta", 2, 2, 50, 60, 70);
    std::vector<uint8_t> food = Env->FoodMap();
    int32_t orgFood = Env->OrgFood();
    doomed->Die();
    EXPECT_EQ(Env->FoodMap(), food);
    EXPECT_EQ(Env->OrgFood(), orgFood) << "drifts above the living organisms' sum";
    // Recounting from the living organisms drops the 50 + 60 + 70 = 180 units of the dead one.
    Env->RecountFood();
    EXPECT_EQ(Env->OrgFood(), orgFood - 180);
}

// A plug-in that took a reference keeps its organism alive past the world's
// clearing; releasing it later must not take a place in the new world's
// organism list or cell lists, which its old place and links point into.
TEST_F(OrgLifecycle, AnOrganismHeldPastAClearingLeavesTheNewListsAlone) {
    TOrg* held = Add("Alfa", 2, 2);
    Add("Beta", 2, 2);
    // This second reference is what remains after the clearing gives up the world's own.
    held->AddRef();
    Env->NewEnvironment(Env->Width, Env->Height);
    // The new organisms take over the old places: b has index 0 in Orgs and shares cell (2, 2)
    // with c, just where `held` and its neighbour were.
    TOrg* b = Add("Alfa", 2, 2);
    TOrg* c = Add("Beta", 2, 2);
    TOrg* d = Add("Alfa", 3, 3);

    // The last reference goes here, so the organism is destroyed while the new world is in use.
    EXPECT_EQ(held->Release(), 0);

    EXPECT_EQ(Env->Orgs(), (std::vector<TOrg*>{b, c, d}));
    // Still at the index that `held` once had, so the release removed nothing there.
    EXPECT_EQ(b->ListIndex, 0);
    EXPECT_EQ(CellList(*Env, 2, 2), (std::vector<TOrg*>{b, c}));
    EXPECT_EQ(CellList(*Env, 3, 3), (std::vector<TOrg*>{d}));
    EXPECT_EQ(Env->CellCount()[size_t(TEnv::CellIndex(2, 2))], 2);
    // Its body and its count in History still go to the new world; a fresh
    // one leaves the checks after the test nothing of the old.
    Env->NewEnvironment(Env->Width, Env->Height);
}

// A plug-in may still hold an organism when its world is destroyed. Its
// release afterwards touches nothing of the gone world; it tells its
// notification, and the world's organism pool, kept for it, goes with it
// (the sanitizer build would report a use of the world or a leaked pool).
TEST_F(OrgLifecycle, AnOrganismHeldPastItsWorldIsReleasedAfterIt) {
    TOrg* held = Add("Alfa", 2, 2, 10, 0, 10, 16);
    Add("Beta", 2, 2, 10, 0, 10, 8);
    StepWith([](IOrg*) {});
    ExpectConsistent(*Env);
    IOrg* intf = held->Intf();
    // The interface returns the new count: one reference of the world and one of the plug-in.
    EXPECT_EQ(intf->lpVtbl->AddRef(intf), 2);
    bool destroyed = false;
    held->OnDestroy = {&destroyed, [](void* r, TOrg*) { *static_cast<bool*>(r) = true; }};

    Host.reset();
    Env.reset();
    // The world's end drops only its own reference, so the notification has to wait for the
    // plug-in's release.
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(intf->lpVtbl->Release(intf), 0);
    EXPECT_TRUE(destroyed);
}

// One organism's single step: what it starts with, the energy it has left when its plug-in is
// called, and whether it is alive afterwards.
struct DrainCase {
    const char* Name;
    int32_t EnergyPerStep;
    bool Distribute;
    uint8_t Mass, Energy;
    int32_t Age, MaxAge;
    int DuringCall; // energy the plug-in sees
    bool Survives;
};

void PrintTo(const DrainCase& c, std::ostream* os) {
    *os << c.Name;
}

class Drain : public ScriptedWorld, public ::testing::WithParamInterface<DrainCase> {};

// Fixes the order within a step: the energy drain comes first, then the plug-in's call, and the
// death test last. An organism drained to 0 therefore still gets its call.
TEST_P(Drain, DrainsThenDiesByTheDeathRule) {
    const DrainCase c = GetParam();
    SetOption(*Env, &TSimOptions::EnergyPerStep, c.EnergyPerStep);
    SetOption(*Env, &TSimOptions::DistributeEnergy, c.Distribute);
    // Without DistributeEnergy a death leaves OrgFood above the sum of the living, so the check is
    // kept only for the cases that scatter.
    CheckOrgFood = c.Distribute;
    TOrg* org = Add("Alfa", 3, 3, c.Mass, 0, c.Energy);
    org->Age = c.Age;
    org->MaxAge = c.MaxAge;
    bool destroyed = false;
    org->OnDestroy = {&destroyed, [](void* r, TOrg*) { *static_cast<bool*>(r) = true; }};
    int32_t totalFood = Env->TotalFood(), orgFood = Env->OrgFood();
    // No energy can be -1, so a call that never came shows up in the check below.
    int seen = -1;

    StepWith([&](IOrg* o) { seen = int(o->lpVtbl->GetEnergy(o)); });

    EXPECT_EQ(seen, c.DuringCall);
    EXPECT_EQ(destroyed, !c.Survives);
    EXPECT_EQ(Env->Orgs().size(), c.Survives ? 1u : 0u);
    if (c.Survives) {
        // What was really taken, which may differ from the option: nothing for -5.
        int drained = c.Energy - c.DuringCall;
        EXPECT_EQ(org->Energy, c.DuringCall);
        EXPECT_EQ(org->Age, c.Age + 1);
        EXPECT_EQ(Env->OrgFood(), orgFood - drained);
        EXPECT_EQ(Env->TotalFood(), totalFood + (c.Distribute ? drained : 0))
            << "drained energy is scattered only with DistributeEnergy";
    } else if (c.Distribute) {
        // Single totals may shift between map and organisms, but their sum must not. This covers
        // both the drained energy and the body.
        EXPECT_EQ(Env->TotalFood() + Env->OrgFood(), totalFood + orgFood) << "the body went back";
    } else {
        EXPECT_EQ(Env->TotalFood(), totalFood) << "nothing goes back without DistributeEnergy";
    }
    // The notifications point into this test's frame: survivors must not
    // call them when the world is torn down after it.
    for (TOrg* o : Env->Orgs())
        o->OnDestroy = {};
}

// The drain stops at 0: 2 less 3 leaves 0. A drain of 0 or below takes nothing. Death follows when
// energy or mass is 0, so NoMass dies with 49 energy left. It also follows when the age, after
// growing by one, reaches MaxAge: age 4 of 5 dies, while age 3 of 5 becomes 4 and lives.
INSTANTIATE_TEST_SUITE_P(
    Cases, Drain,
    ::testing::Values(DrainCase{"Default", 1, true, 10, 5, 0, INT32_MAX, 4, true},
                      DrainCase{"DrainTakesWhatIsLeft", 3, true, 10, 2, 0, INT32_MAX, 0, false},
                      DrainCase{"DrainOff", 0, true, 10, 5, 0, INT32_MAX, 5, true},
                      DrainCase{"NoEnergyAtAll", 0, true, 10, 0, 0, INT32_MAX, 0, false},
                      DrainCase{"Largest", 10, true, 10, 255, 0, INT32_MAX, 245, true},
                      DrainCase{"NegativeDrainsNothing", -5, true, 10, 7, 0, INT32_MAX, 7, true},
                      DrainCase{"NoMass", 1, true, 0, 50, 0, INT32_MAX, 49, false},
                      DrainCase{"MaxAgeOne", 0, true, 10, 50, 0, 1, 50, false},
                      DrainCase{"MaxAgeReached", 0, true, 10, 50, 4, 5, 50, false},
                      DrainCase{"MaxAgeNotYet", 0, true, 10, 50, 3, 5, 50, true},
                      DrainCase{"VanishesWithoutDistribute", 2, false, 10, 9, 0, INT32_MAX, 7,
                                true},
                      DrainCase{"DiesWithoutDistribute", 2, false, 10, 1, 0, INT32_MAX, 0, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A user's organism starts with mass 1 and no energy, so the drain finds nothing to take and only
// its own turn can save it. Eating 10 fills the vacuole, and converting 3 leaves vacuole 7 and
// energy 3, which pass the death test. The idle one still has 0 and dies.
TEST_F(OrgLifecycle, APlacedOrganismLivesOnlyIfItEatsAndConvertsInItsFirstStep) {
    SetOption(*Env, &TSimOptions::EnergyPerStep, 1);
    Env->SetFood(1, 1, 50);
    Env->SetFood(2, 2, 50);
    TOrg* idle = Env->AddUserOrg("Alfa", 1, 1);
    TOrg* eater = Env->AddUserOrg("Beta", 2, 2);
    StepWith([&](IOrg* o) {
        // The same callback serves both organisms; FromIntf leads from the interface back to the
        // object, so that they can be told apart.
        if (TOrg::FromIntf(o) != eater) return;
        o->lpVtbl->Eat(o, 10);
        o->lpVtbl->VacuoleToEnergy(o, 3);
    });
    EXPECT_EQ(Env->Orgs(), std::vector<TOrg*>{eater});
    EXPECT_EQ(eater->Energy, 3);
    EXPECT_EQ(eater->Vacuole, 7);
    (void)idle;
}

} // namespace
