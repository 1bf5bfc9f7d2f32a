#include "core/world/Env.h"

#include "core/base/ZymError.h"
#include "core/plugin/PluginFault.h"
#include "core/plugin/PluginLibrary.h"
#include "core/plugin/SpeciesFolders.h"
#include "core/world/FoodData.h"
#include "core/world/Org.h"

#include <algorithm>
#include <cstring>

TEnv::TEnv(int32_t width, int32_t height, TLoadSpeciesEvent onLoadSpecies,
           const std::string& orgDir, const TLibraryCopies* copies)
    : TEnv(width, height, std::move(onLoadSpecies),
           orgDir.empty() ? std::vector<std::string>{} : std::vector<std::string>{orgDir}, copies) {
}

TEnv::TEnv(int32_t width, int32_t height, TLoadSpeciesEvent onLoadSpecies,
           const std::vector<std::string>& orgDirs, const TLibraryCopies* copies)
    : OnLoadSpecies(std::move(onLoadSpecies)), FPool(new TOrgPool(FOwner)),
      FCellCount(new int32_t[GridCells]()) {
    // A program that steps its worlds where it makes them needs nothing more.
    AdoptPluginCallingThread();
    FRandom.SeedFromClock();
    if (orgDirs.empty())
        LoadSpecies(DefaultSpeciesFolders(), false, copies);
    else
        LoadSpecies(orgDirs, true, copies);
    ReturnBodies = true;
    NewEnvironment(width, height);
}

TEnv::~TEnv() {
    FOwner.Check("TEnv::~TEnv");
    ReleaseAllOrgs();
    // The species libraries stay loaded: unloading would run their
    // destructors on this thread, which need not be inside the species
    // sandbox (SpeciesSandbox.h). Loading one again finds it mapped.
}

// Releases every organism at once: nothing goes back to the food map and the
// organisms do not unlink themselves; the lists are emptied here instead. An
// organism a plug-in still holds outlives this in no list: its later release
// leaves the next world's lists alone, and after the world's end its pool
// (OrgPool.h) stays until that release.
void TEnv::ReleaseAllOrgs() {
    // Both flags have to be set before the first Release and put back only after the lists and
    // statistics are cleared.
    ReturnBodies = false;
    FClearing = true;
    for (TOrg* org : FOrgs) {
        if (!org) continue;
        org->ListIndex = -1;
        org->CellSlot = TCellLists::NoSlot;
        org->Release();
    }
    FOrgs.clear();
    FCells.Clear();
    ResetSpeciesStats(*this); // nor do the releases above count as deaths
    ReturnBodies = true;
    FClearing = false;
}

// Each unit goes to the first of up to 101 random cells with room; a unit
// that finds none is lost. A world whose every cell is full loses all the
// units left: the generator then moves on by the draws their tries would have
// made, in one jump, when that number does not depend on the draws (sides of
// 1 or a power of two), so the world ends exactly as after the tries (a mass
// kill in a full world scatters millions of units, one call per body). A unit
// with room is placed without the general SetFood, which would check the owner
// and the old value again.
void TEnv::ScatterFood(int32_t n) {
    FOwner.Check("TEnv::ScatterFood");
    constexpr int Tries = 101;
    const int32_t cells = Width * Height;
    for (int32_t unit = 0; unit < n; ++unit) {
        if (FFullCells == cells) {
            // No unit can find room: one jump for the tries of all that are
            // left, where their number of draws is fixed.
            const int32_t drawsX = TRandom::DrawsPerBelow(Width);
            const int32_t drawsY = TRandom::DrawsPerBelow(Height);
            if (drawsX >= 0 && drawsY >= 0) {
                FRandom.Advance(uint64_t(n - unit) * Tries * uint64_t(drawsX + drawsY));
                return;
            }
        }
        for (int attempt = 0; attempt < Tries; ++attempt) {
            const int32_t x = FRandom.Below(Width);
            const int32_t y = FRandom.Below(Height);
            const size_t i = size_t(x + y * Width);
            const uint8_t food = FFoodMap[i];
            if (food < 255) {
                // SetFood(x, y, food + 1) with what is known of the old value.
                const auto more = uint8_t(food + 1);
                ++FTotalFood;
                FFullCells += int32_t(more == 255);
                FFoodMap[i] = more;
                FFoodImage[i] = FoodPixel(FFoodPalette, more);
                break;
            }
        }
    }
}

void TEnv::AddFood(int32_t x, int32_t y, int32_t n) {
    FOwner.Check("TEnv::AddFood");
    int32_t food = GetFood(x, y);
    if (food + n <= 255) {
        SetFood(x, y, uint8_t(food + n));
    } else {
        SetFood(x, y, 255);
        ScatterFood(food + n - 255);
    }
}

void TEnv::NewEnvironment(int32_t w, int32_t h) {
    FOwner.Check("TEnv::NewEnvironment");
    if (w < 1 || w > MaxEnvSize || h < 1 || h > MaxEnvSize)
        throw EZymError("Neplatná velikost prostředí " + std::to_string(w) + " x " +
                        std::to_string(h) + ".");
    ReleaseAllOrgs();
    Width = w;
    Height = h;
    size_t cells = size_t(w) * size_t(h);
    FFoodMap.assign(FOODDATA.begin(), FOODDATA.begin() + std::ptrdiff_t(cells));
    FChemMap.assign(cells, 0);
    Cycle = 0;
    FFoodImage.assign(cells, 0);
    FChemImage.assign(cells, ChemPixel(0));
    UpdateFoodPalette();
    RecountFood();
    std::fill(FHistory.begin(), FHistory.end(), 0);
}

void TEnv::UpdateFoodPalette() {
    FFoodPalette = ComputeFoodPalette(FOptions.FoodGamma);
    for (size_t i = 0; i < FFoodMap.size(); ++i)
        FFoodImage[i] = FoodPixel(FFoodPalette, FFoodMap[i]);
}

void TEnv::ApplyOptions(const TSimOptions& options) {
    FOwner.Check("TEnv::ApplyOptions");
    const bool repaint = !(options.FoodGamma == FOptions.FoodGamma);
    FOptions = options;
    if (repaint) UpdateFoodPalette();
}

void TEnv::RecountFood() {
    FOwner.Check("TEnv::RecountFood");
    int64_t food = 0;
    int32_t full = 0;
    for (uint8_t v : FFoodMap) {
        food += v;
        full += v == 255;
    }
    FTotalFood = int32_t(food);
    FFullCells = full;
    int32_t orgFood = 0;
    for (const TOrg* org : FOrgs)
        if (org) orgFood += org->Mass + org->Vacuole + org->Energy;
    FOrgFood = orgFood;
}

void TEnv::AppendOrg(TOrg* org) {
    FOwner.Check("TEnv::AppendOrg");
    org->ListIndex = int32_t(FOrgs.size());
    FOrgs.push_back(org);
}

TSpecies* TEnv::AddSpecies(std::unique_ptr<TSpecies> species) {
    FOwner.Check("TEnv::AddSpecies");
    species->Index = FSpeciesCount;
    species->Color = SpeciesColors[size_t(FSpeciesCount) % SpeciesColors.size()];
    SpeciesList.push_back(std::move(species));
    ++FSpeciesCount;
    FHistory.assign(size_t(FSpeciesCount) * HistorySlots, 0);
    return SpeciesList.back().get();
}

TOrg* TEnv::AddUserOrg(const char* species, int32_t x, int32_t y) {
    FOwner.Check("TEnv::AddUserOrg");
    FOrgs.push_back(nullptr); // room first: AppendOrg must not fail after Create
    FOrgs.pop_back();
    TOrg* org = TOrg::Create(1, 0, 0, x, y, 0x8000, species, 0, 2147483647, 0, 0, this);
    AppendOrg(org);
    return org;
}
