// The world's layers: food writes and their bookkeeping, adding and scattering
// food, a fresh environment of every shape, the palettes and the images.
#include "TestWorld.h"

#include "core/world/FoodData.h"

#include <cstring>
#include <numeric>

namespace {

using EnvLayers = ScriptedWorld;

// A write replaces the old value, so the total must move by the difference, and a write of the
// same value (0 to 0, 100 to 100) must leave it alone.
TEST_F(EnvLayers, SetFoodKeepsTotalAndPixel) {
    struct Case {
        uint8_t before, after;
    };
    for (Case c : {Case{0, 0}, Case{0, 255}, Case{255, 0}, Case{100, 100}, Case{7, 200}}) {
        Env->SetFood(3, 4, c.before);
        // Read after the first write, so the difference covers the second one only: 7 to 200 must
        // raise the total by 193, 255 to 0 must lower it by 255.
        int32_t total = Env->TotalFood();
        Env->SetFood(3, 4, c.after);
        EXPECT_EQ(Env->TotalFood(), total + c.after - c.before)
            << int(c.before) << "->" << int(c.after);
        EXPECT_EQ(Env->GetFood(3, 4), c.after);
        EXPECT_EQ(Env->FoodMap()[3 + 4 * 16], c.after) << "cell (x, y) is element x + y * Width";
        // The palette holds plain colours without alpha; the opaque bits are added only when a
        // pixel is painted.
        EXPECT_EQ(Env->FoodImage()[3 + 4 * 16], Env->FoodPalette()[c.after] | PixelOpaque);
    }
}

// Filling a cell stops at 255 and the excess goes to ScatterFood's kind of random placement: 250 +
// 10 gives a cell of 255 and 5 scattered units.
TEST_F(EnvLayers, AddFoodFillsTheCellAndScattersTheRest) {
    struct Case {
        int before, amount, cell, scattered;
    };
    const Case cases[] = {
        {100, 0, 100, 0},  {250, 10, 255, 5}, {0, 255, 255, 0},
        {200, 55, 255, 0}, {255, 1, 255, 1},  {255, 200, 255, 200},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, so the units scattered by one row cannot crowd the map for
        // the next.
        MakeWorld(32, 32);
        Env->SetFood(5, 6, uint8_t(c.before));
        int32_t total = Env->TotalFood();
        Env->AddFood(5, 6, c.amount);
        // Exact even when units are scattered: the cell is at 255 by then, and a full cell takes
        // no more, so none can land back in it.
        EXPECT_EQ(Env->GetFood(5, 6), c.cell) << c.before << " + " << c.amount;
        // Nothing is lost on a world far from full: the rest went elsewhere.
        EXPECT_EQ(Env->TotalFood(), total + c.amount) << c.before << " + " << c.amount;
        // The rise of the total less the rise of the cell is what landed elsewhere: for 250 + 10
        // that is 10 - 5 = 5.
        EXPECT_EQ(Env->TotalFood() - total - (c.cell - c.before), c.scattered);
        ExpectConsistent(*Env);
    }
}

TEST_F(EnvLayers, ScatterOnAFullWorldDropsEveryUnitAfter101Attempts) {
    // Sides whose draws never reject (1, powers of two) jump the generator;
    // the others try cell by cell. Both end in the same state.
    const struct {
        int32_t Width, Height;
    } sizes[] = {{20, 10}, {16, 8}, {1, 32}, {32, 1}, {256, 256}, {256, 100}};
    for (const auto& size : sizes) {
        MakeWorld(size.Width, size.Height);
        for (int32_t y = 0; y < size.Height; ++y)
            for (int32_t x = 0; x < size.Width; ++x)
                Env->SetFood(x, y, 255);
        std::vector<uint8_t> before = Env->FoodMap();
        int32_t total = Env->TotalFood();

        TRandom expected = Env->Generator();
        Env->ScatterFood(7);
        EXPECT_EQ(Env->FoodMap(), before);
        EXPECT_EQ(Env->TotalFood(), total);
        // Each unit drew x and y for 101 cells and then gave up.
        for (int i = 0; i < 7 * 101; ++i) {
            expected.Below(size.Width);
            expected.Below(size.Height);
        }
        EXPECT_EQ(Env->Generator().Next(), expected.Next()) << size.Width << "x" << size.Height;
        // One cell with room again: the next units try cell by cell.
        Env->SetFood(0, 0, 254);
        TRandom replay = Env->Generator();
        bool found = false;
        for (int unit = 0; unit < 3; ++unit)
            for (int attempt = 0; attempt < 101; ++attempt) {
                const int32_t x = replay.Below(size.Width);
                const int32_t y = replay.Below(size.Height);
                if (x == 0 && y == 0 && !found) {
                    found = true;
                    break;
                }
            }
        Env->ScatterFood(3);
        EXPECT_EQ(Env->GetFood(0, 0), found ? 255 : 254) << size.Width << "x" << size.Height;
        EXPECT_EQ(Env->Generator().Next(), replay.Next()) << size.Width << "x" << size.Height;
    }
}

TEST_F(EnvLayers, ScatterOfNothingTouchesNothing) {
    for (int32_t n : {0, -1, -1000}) {
        std::vector<uint8_t> before = Env->FoodMap();
        // Copied anew in every round, because the comparison at the end of the round advances the
        // world's generator.
        TRandom untouched = Env->Generator();
        Env->ScatterFood(n);
        EXPECT_EQ(Env->FoodMap(), before);
        EXPECT_EQ(Env->Generator().Next(), untouched.Next())
            << "ScatterFood(" << n << ") drew numbers";
    }
}

TEST_F(EnvLayers, ScatterRaisesOnlyCellsBelowFull) {
    MakeWorld(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            Env->SetFood(x, y, 255);
    // The only cell with room takes exactly the five units scattered below, so a total of 16 * 255
    // means that no unit was lost and no other cell changed.
    Env->SetFood(2, 1, 250);
    Env->ScatterFood(5);
    EXPECT_EQ(Env->GetFood(2, 1), 255);
    EXPECT_EQ(Env->TotalFood(), 16 * 255);
}

// Replays the generator: unit after unit, pairs (x, y) are drawn until a
// cell below 255 turns up, which gets the unit. A non-square world with many
// full cells makes units retry and would show x and y mixed up.
TEST_F(EnvLayers, ScatterGivesEachUnitTheFirstDrawnCellBelowFull) {
    MakeWorld(7, 5);
    // Every third diagonal is open, with 248 + x food, which is at most 254. These 12 cells have
    // room for 47 units, so the 30 scattered ones fit, while some cells fill up on the way.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            Env->SetFood(x, y, (x + y) % 3 ? 255 : uint8_t(248 + x));
    Env->Generator().Seed(11);
    std::vector<uint8_t> expected = Env->FoodMap();
    // Copied after seeding and before ScatterFood, so the replay and the world draw the same
    // numbers.
    TRandom replay = Env->Generator();
    const int32_t units = 30;
    for (int32_t unit = 0; unit < units; ++unit) {
        for (int attempt = 0; attempt < 101; ++attempt) {
            int32_t x = replay.Below(7);
            int32_t y = replay.Below(5);
            // Tests the map as already changed by earlier units: the open cells at x = 6 start at
            // 254 and are skipped after a single unit.
            if (expected[size_t(x + y * 7)] < 255) {
                ++expected[size_t(x + y * 7)];
                break;
            }
        }
    }
    Env->ScatterFood(units);
    EXPECT_EQ(Env->FoodMap(), expected);
    EXPECT_EQ(Env->TotalFood(), std::reduce(expected.begin(), expected.end(), 0));
    // The maps could agree by luck after a different number of retries; the generators would not.
    EXPECT_EQ(Env->Generator().Next(), replay.Next());
    ExpectConsistent(*Env);
}

struct SizeCase {
    int32_t Width, Height;
};

// GoogleTest calls this to show the parameter in its messages, such as 256x1, in place of raw
// bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.Width << "x" << c.Height;
}

class NewEnvironmentSize : public ScriptedWorld, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(NewEnvironmentSize, TakesTheFirstBytesOfFoodDataAndResetsEverything) {
    const SizeCase size = GetParam();
    // A lived-in world first: organisms, chemicals, history, cycles.
    MakeWorld(40, 30);
    // Outlives the six organisms that point to it, since NewEnvironment destroys them within this
    // test.
    int destroyed = 0;
    for (int i = 0; i < 6; ++i) {
        TOrg* org = Add(i % 2 ? "Alfa" : "Beta", i, i / 2, 50, 20, 30, 4);
        // Only the six organisms added here get the callback. A child born in the Divide step
        // would spoil the count of 6 if it inherited it.
        org->OnDestroy = {&destroyed, [](void* counter, TOrg*) { ++*static_cast<int*>(counter); }};
    }
    StepWith([](IOrg* o) { o->lpVtbl->EmitChem(o, 2, 9); });
    StepWith([](IOrg* o) { o->lpVtbl->Divide(o); });
    // A precondition: in a world that never ran, the checks for a reset cycle and an unchanged
    // MaxCount would prove little.
    ASSERT_GT(Env->Cycle, 0);
    int32_t maxCount = Env->MaxCount();
    ASSERT_GT(maxCount, 1);

    Env->NewEnvironment(size.Width, size.Height);

    EXPECT_EQ(destroyed, 6) << "every organism is destroyed, its OnDestroy called";
    EXPECT_EQ(Env->Width, size.Width);
    EXPECT_EQ(Env->Height, size.Height);
    const size_t cells = size_t(size.Width) * size_t(size.Height);
    // Fatal on a mismatch, since the comparisons below pair this map with the table element by
    // element.
    ASSERT_EQ(Env->FoodMap().size(), cells);
    EXPECT_TRUE(std::equal(Env->FoodMap().begin(), Env->FoodMap().end(), FOODDATA.begin()));
    // Samples the last cell of several rows; at 100x50, row 7 ends with byte 799. The lower bound
    // of 1 keeps the loop moving when the height is below 7 and the division gives 0.
    for (int32_t y = 0; y < size.Height; y += std::max(1, size.Height / 7))
        EXPECT_EQ(Env->GetFood(size.Width - 1, y),
                  FOODDATA[size_t(y * size.Width + size.Width - 1)])
            << "row " << y << " takes resource bytes y*w .. y*w + w - 1";
    EXPECT_EQ(Env->TotalFood(),
              std::accumulate(FOODDATA.begin(), FOODDATA.begin() + std::ptrdiff_t(cells), 0));
    EXPECT_EQ(Env->OrgFood(), 0);
    EXPECT_EQ(Env->Cycle, 0);
    EXPECT_TRUE(Env->Orgs().empty());
    EXPECT_EQ(std::count(Env->ChemMap().begin(), Env->ChemMap().end(), 0), std::ptrdiff_t(cells));
    EXPECT_EQ(std::count(Env->ChemImage().begin(), Env->ChemImage().end(), 0u),
              std::ptrdiff_t(cells))
        << "ChemImage is entirely transparent";
    EXPECT_EQ(std::count(Env->History().begin(), Env->History().end(), 0),
              std::ptrdiff_t(Env->History().size()));
    EXPECT_EQ(Env->MaxCount(), maxCount) << "left as it was until the next step";
    // Walks the whole grid, not just the new world: going from 40x30 to 1x1, a list left in a cell
    // outside the new size would otherwise go unseen.
    for (int32_t cell = 0; cell < GridCells; ++cell) {
        ASSERT_EQ(Env->CellCount()[size_t(cell)], 0) << "cell " << cell;
        ASSERT_EQ(Env->CellOrgs()[size_t(cell)].First, nullptr) << "cell " << cell;
        ASSERT_EQ(Env->CellOrgs()[size_t(cell)].Last, nullptr) << "cell " << cell;
    }
    ExpectConsistent(*Env);
}

// 1x1 and 256x256 are the limits of what is accepted; the thin shapes 3x256 and 256x1 show width
// and height mixed up.
INSTANTIATE_TEST_SUITE_P(Sizes, NewEnvironmentSize,
                         ::testing::Values(SizeCase{1, 1}, SizeCase{100, 50}, SizeCase{256, 256},
                                           SizeCase{3, 256}, SizeCase{256, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height);
                         });

TEST_F(EnvLayers, OneByOneTakesTheFirstByteAndHundredByFiftyTheFirst5000) {
    MakeWorld(1, 1);
    EXPECT_EQ(Env->GetFood(0, 0), FOODDATA[0]);
    EXPECT_EQ(Env->TotalFood(), FOODDATA[0]);
    // With width 100, cell (0, 1) is byte 100 and cell (99, 49) is 49 * 100 + 99 = 4999. Read as
    // rows of 256, (0, 1) would be byte 256.
    MakeWorld(100, 50);
    EXPECT_EQ(Env->GetFood(99, 0), FOODDATA[99]);
    EXPECT_EQ(Env->GetFood(0, 1), FOODDATA[100]) << "not the top-left corner of the 256x256 table";
    EXPECT_EQ(Env->GetFood(99, 49), FOODDATA[4999]);
}

// The size has to be refused before anything is torn down. The cases put 0 and 257 into each
// dimension in turn, then a negative number into both.
TEST_F(EnvLayers, ABadSizeRaisesAndLeavesTheWorldAsItWas) {
    MakeWorld(30, 20);
    Add("Alfa", 1, 1);
    Env->SetChem(2, 2, 40);
    for (SizeCase bad :
         {SizeCase{0, 5}, SizeCase{5, 0}, SizeCase{257, 1}, SizeCase{1, 257}, SizeCase{-1, -1}}) {
        try {
            Env->NewEnvironment(bad.Width, bad.Height);
            // Not fatal, so the remaining sizes are still tried after one is wrongly accepted.
            ADD_FAILURE() << bad.Width << "x" << bad.Height << " was accepted";
        } catch (const EZymError& e) {
            // Czech for "invalid size"; only this part is compared, the rest of the message is
            // free to change.
            EXPECT_NE(std::string(e.what()).find("Neplatná velikost"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(Env->Width, 30);
        EXPECT_EQ(Env->Height, 20);
        EXPECT_EQ(Env->Orgs().size(), 1u);
        EXPECT_EQ(Env->GetChem(2, 2), 40);
    }
}

TEST_F(EnvLayers, RecountFoodSumsTheMapAndTheBodies) {
    Add("Alfa", 1, 1, 10, 20, 30);
    Add("Beta", 2, 1, 255, 255, 255);
    // Without DistributeEnergy a death leaves OrgFood above the bodies' sum.
    SetOption(*Env, &TSimOptions::DistributeEnergy, false);
    Add("Alfa", 3, 3, 7, 7, 7)->Die();
    // Makes sure that the counter is really off from the 825 in the two living bodies, as
    // otherwise a RecountFood that did nothing would pass.
    ASSERT_NE(Env->OrgFood(), 60 + 3 * 255);
    Env->RecountFood();
    EXPECT_EQ(Env->TotalFood(), SumFood(*Env));
    EXPECT_EQ(Env->OrgFood(), 60 + 3 * 255);
}

// The expected values match 255 * (food / 255) ^ gamma rounded to the nearest whole number: food
// 200 at gamma 2 gives 156.86, so 157, and food 1 at gamma 0.5 gives 15.97, so 16.
TEST(FoodPaletteTest, GammaCurve) {
    struct Case {
        float Gamma;
        int Food;
        uint32_t Brightness;
    };
    const Case cases[] = {
        {1.0f, 0, 0},    {1.0f, 1, 1}, {1.0f, 128, 128}, {1.0f, 255, 255},
        {0.5f, 1, 16},   {0.5f, 0, 0}, {0.5f, 64, 128},  {0.5f, 255, 255},
        {2.0f, 128, 64}, {2.0f, 1, 0}, {2.0f, 255, 255}, {2.0f, 200, 157},
    };
    for (const Case& c : cases) {
        TColor colour = ComputeFoodPalette(c.Gamma)[size_t(c.Food)];
        EXPECT_EQ(colour, c.Brightness | c.Brightness << 8)
            << "gamma " << c.Gamma << ", food " << c.Food << ": red = green, blue 0";
    }
    const TFoodPalette linear = ComputeFoodPalette(1.0f);
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(linear[i], i | i << 8) << i;
}

TEST_F(EnvLayers, ANewGammaRepaintsTheFoodImage) {
    // Written before the option changes, so the pixel can only be right afterwards if the existing
    // image is painted again.
    Env->SetFood(2, 3, 128);
    SetOption(*Env, &TSimOptions::FoodGamma, 2.0f);
    EXPECT_EQ(Env->FoodPalette()[128], 64u | 64u << 8);
    EXPECT_EQ(Env->FoodImage()[2 + 3 * 16], (64u | 64u << 8) | PixelOpaque);
    ExpectConsistent(*Env);
}

TEST_F(EnvLayers, ImagesAreRgbaBytesKeptWithTheLayers) {
    Env->SetFood(0, 0, 255);
    Env->SetChem(1, 0, 1);
    // Painted first and erased next, so the zero bytes checked below come from clearing the pixel
    // and not from its never having been touched.
    Env->SetChem(2, 0, 7);
    Env->SetChem(2, 0, 0);
    uint8_t food[4], chem[4], erased[4];
    // Copying the bytes checks their order in memory, not just the number: red is the lowest byte
    // of the colour and comes first on a little-endian machine.
    std::memcpy(food, &Env->FoodImage()[0], 4);
    std::memcpy(chem, &Env->ChemImage()[1], 4);
    std::memcpy(erased, &Env->ChemImage()[2], 4);
    // Yellow, opaque: R, G, B, A in memory order.
    EXPECT_EQ(std::vector<uint8_t>(food, food + 4), (std::vector<uint8_t>{255, 255, 0, 255}));
    // ChemPalette[1] = red 128, green 132, blue 238, opaque.
    EXPECT_EQ(std::vector<uint8_t>(chem, chem + 4), (std::vector<uint8_t>{128, 132, 238, 255}));
    EXPECT_EQ(std::vector<uint8_t>(erased, erased + 4), (std::vector<uint8_t>{0, 0, 0, 0}))
        << "chemical 0 is transparent";
    EXPECT_EQ(Env->GetChem(1, 0), 1);
}

TEST(ChemPaletteTest, FixedEntriesAndDistinctLightColours) {
    EXPECT_EQ(ChemPalette[0], 0x000000u);
    EXPECT_EQ(ChemPalette[1], 0xEE8480u);
    EXPECT_EQ(ChemPalette[2], 0xD5A299u);
    EXPECT_EQ(ChemPalette[3], 0xAF94A8u);
    EXPECT_EQ(ChemPalette[4], 0xBC8AB6u);
    EXPECT_EQ(ChemPalette[255], 0x95B1B9u);
    std::vector<TColor> seen;
    // Starts at 1, because entry 0 is black and stands for no chemical, so it need not be light.
    for (size_t i = 1; i < 256; ++i) {
        TColor c = ChemPalette[i];
        for (int shift : {0, 8, 16}) {
            uint32_t component = (c >> shift) & 0xFF;
            EXPECT_GE(component, 128u) << "entry " << i;
        }
        // The top byte stays free for the alpha, which belongs to the pixel and not to the
        // palette.
        EXPECT_EQ(c >> 24, 0u) << "entry " << i;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), c), 0) << "entry " << i << " repeats";
        seen.push_back(c);
    }
}

// Red is the low byte, so the list begins with red, green and blue. Entry i + 7 is entry i with FF
// lowered to C0: 0x0000FF becomes 0x0000C0.
TEST(SpeciesColorsTest, SixHuesWhiteAndTheirDarkerShades) {
    const std::array<TColor, 14> expected = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF,
                                             0x00FFFF, 0xFFFFFF, 0x0000C0, 0x00C000, 0xC00000,
                                             0xC0C000, 0xC000C0, 0x00C0C0, 0xC0C0C0};
    EXPECT_EQ(SpeciesColors, expected);
}

} // namespace
