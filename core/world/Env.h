// TEnv: the world. Width x Height cells with a food and a chemical layer, the
// images kept pixel-exact with them, the organisms, the species, the
// population history and the per-cell bookkeeping, and what the world runs
// by: its options, its random generator and its food palette. Worlds share
// no simulation state, their organism pools included, so several may live in
// one process and be stepped on different threads at once (the species
// libraries they load are shared, and must keep no state of their own).
//
// One thread at a time: a world belongs to the thread that made it until
// that thread hands it to another (HandTo, WorldOwner.h), and only its owner
// may use it. Checking builds (ZYM_OWNER_CHECKS) end the process when another
// thread calls one of the entry points below that read or change the world;
// OrgRun, called inside a step, runs on the owner.
//
// Who may change the bookkeeping: the layers and their images change only
// through SetFood/SetChem, AddFood/ScatterFood, NewEnvironment, ApplyOptions
// (the food image's colours) and a load; Orgs, the cell lists, CellCount,
// History, MaxCount, OrgFood and the step's state (CurrentIndex, Stepping,
// Clearing, EmptiedOrgSlots) belong to the world's own members and to TOrg,
// which enters, leaves, feeds and dies through them. SetHistory, SetMaxCount
// and AddSpecies are the narrow exceptions for programs that build a world
// with a past. Everyone else reads through the const accessors.
#pragma once

#include "core/plugin/AbandonPoint.h"
#include "core/plugin/RejectedLibrary.h"
#include "core/world/CellLists.h"
#include "core/world/Options.h"
#include "core/world/OrgPool.h"
#include "core/world/OrgSnapshot.h"
#include "core/world/Palettes.h"
#include "core/world/Random.h"
#include "core/world/Species.h"
#include "core/world/WorldOwner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class TOrg;
class TEnv;
class TOrgCallObserver;
class TStream;
struct TEnvFileFacts;
struct TLibraryCopies;
struct TLoadedEnv;

// Called before each candidate plug-in is loaded with its file name, and once
// more with an empty name after the last one.
using TLoadSpeciesEvent = std::function<void(TEnv* sender, const std::string& fileName)>;
// Called while a file is read or written; (0, 0) means the work has finished.
using TProgressEvent = std::function<void(TEnv* sender, int32_t position, int32_t total)>;

inline constexpr int32_t MaxEnvSize = 256;
inline constexpr int32_t HistorySlots = 1024;
inline constexpr int32_t GridCells = MaxEnvSize * MaxEnvSize;

class TEnv {
public:
    // Loads the species from `orgDir` (when empty, from the default folders
    // of SpeciesFolders.h), from `copies` when given (LoadSpecies), then
    // makes a new world of width x height.
    TEnv(int32_t width, int32_t height, TLoadSpeciesEvent onLoadSpecies = {},
         const std::string& orgDir = {}, const TLibraryCopies* copies = nullptr);
    // The same with the species folders the user named, in their order
    // (when none, the default folders).
    TEnv(int32_t width, int32_t height, TLoadSpeciesEvent onLoadSpecies,
         const std::vector<std::string>& orgDirs, const TLibraryCopies* copies = nullptr);
    ~TEnv();
    TEnv(const TEnv&) = delete;
    TEnv& operator=(const TEnv&) = delete;

    // Cell accessors; coordinates are not checked (0 <= x < Width, 0 <= y < Height).
    uint8_t GetFood(int32_t x, int32_t y) const { return FFoodMap[size_t(x + y * Width)]; }
    void SetFood(int32_t x, int32_t y, uint8_t v) {
        FOwner.Check("TEnv::SetFood");
        size_t i = size_t(x + y * Width);
        FTotalFood += int32_t(v) - int32_t(FFoodMap[i]);
        FFullCells += int32_t(v == 255) - int32_t(FFoodMap[i] == 255);
        FFoodMap[i] = v;
        FFoodImage[i] = FoodPixel(FFoodPalette, v);
    }
    uint8_t GetChem(int32_t x, int32_t y) const { return FChemMap[size_t(x + y * Width)]; }
    void SetChem(int32_t x, int32_t y, uint8_t v) {
        FOwner.Check("TEnv::SetChem");
        size_t i = size_t(x + y * Width);
        FChemMap[i] = v;
        FChemImage[i] = ChemPixel(v);
    }

    int32_t GetHistory(int32_t slot, int32_t species) const {
        return FHistory[size_t(slot * FSpeciesCount + species)];
    }
    // Sets one History entry, MaxCount untouched (the next step recomputes
    // it): for programs that build a world with a past, as test inputs do.
    void SetHistory(int32_t slot, int32_t species, int32_t count) {
        FOwner.Check("TEnv::SetHistory");
        FHistory[size_t(slot * FSpeciesCount + species)] = count;
    }
    // Sets the graph's scale, which the next step recomputes from History and
    // a load raises to the largest entry read; for the same programs.
    void SetMaxCount(int32_t count) {
        FOwner.Check("TEnv::SetMaxCount");
        FMaxCount = count;
    }

    // The options the world runs by. ApplyOptions takes effect from the next
    // read (a step in progress sees the change at its next organism) and
    // repaints the food image when FoodGamma changed.
    const TSimOptions& Options() const {
        FOwner.Check("TEnv::Options");
        return FOptions;
    }
    void ApplyOptions(const TSimOptions& options);

    // The world's generator: random(n) of the simulation rules, uniform in
    // 0..n-1 (0 when n <= 1), and the generator itself for seeding or for
    // replaying draws. Seeded from the clock when the world is made.
    int32_t Random(int32_t n) {
        FOwner.Check("TEnv::Random");
        return FRandom.Below(n);
    }
    TRandom& Generator() {
        FOwner.Check("TEnv::Generator");
        return FRandom;
    }
    const TRandom& Generator() const {
        FOwner.Check("TEnv::Generator");
        return FRandom;
    }

    // The food palette for the world's FoodGamma; FoodImage is painted with it.
    const TFoodPalette& FoodPalette() const { return FFoodPalette; }

    TColor GetSpeciesColor(int32_t index) const { return SpeciesList[size_t(index)]->Color; }
    const std::string& GetSpeciesName(int32_t index) const {
        return SpeciesList[size_t(index)]->Name;
    }

    // n single units each go to the first of up to 101 random cells below 255;
    // a unit that finds none is dropped.
    void ScatterFood(int32_t n);
    // Raises the cell by n, up to 255; the excess is scattered.
    void AddFood(int32_t x, int32_t y, int32_t n);
    // Discards every organism and makes a fresh world of w x h (1..256 each)
    // with food from FOODDATA.
    void NewEnvironment(int32_t w, int32_t h);
    void RecountFood();
    // Advances the world by one step. An error from an organism's turn ends
    // the step at that organism, with the lists packed and Stepping false.
    void Step();

    // Loads the species libraries of `folders`, each folder's files in
    // name order. A file that is not loaded goes to RejectedLibraries with
    // its reason. A species name met again in a later folder replaces the
    // earlier library in its place (index and colour), which is noted in
    // RejectedLibraries too. A folder that does not exist raises EZymError
    // when `required` and is skipped otherwise. With `copies` each library
    // is loaded from its private copy (LibraryCopy.h), so that its file
    // rewritten in place later changes no running code; the species still
    // names its own file (Path, FileName). A library whose copy failed is
    // refused with the reason; one found after the copies were made is
    // loaded from its own file.
    void LoadSpecies(const std::vector<std::string>& folders, bool required,
                     const TLibraryCopies* copies = nullptr);
    // Loads `copyPath`, a private copy of the rebuilt library of `species`
    // (LibraryCopy.h: the loader hands back the object it already has for a
    // path it loaded), and, when it is a species, calls it for the species'
    // organisms from the next turn on: they keep their places, bodies and
    // memory, the species its index, colour, name, path and statistics. The
    // old library stays loaded. Returns empty, or why the new library was
    // refused (as RejectedLibraries words it), the species then running on
    // the old one. Runs the library's constructors: call it as the owner,
    // outside a step, on the thread species code runs on.
    std::string ReloadSpecies(TSpecies& species, const std::string& copyPath);
    // Loads the library `path`, found in a species folder after the world was
    // made, as a new species appended after the others (their indices and
    // colours unchanged; History keeps its counts and gains a column of
    // zeros). Returns the species, or nullptr with `reason` set when the
    // library is no species or its name is taken. As ReloadSpecies for the
    // caller; `loadPath` is the file loaded (a private copy, or `path`).
    TSpecies* AppendSpeciesLibrary(const std::string& path, const std::string& loadPath,
                                   std::string& reason);
    // The first species whose name equals `name` with a..z folded; raises
    // "Organismus "name" nebyl nalezen." when there is none, followed by the
    // reason when a library of that name was not loaded.
    TSpecies* FindSpecies(const char* name) const;

    // Kills every organism of `species` outside a step, packing Orgs once
    // (not once per organism). Returns how many were killed.
    int32_t KillSpecies(const TSpecies* species);

    // Kills `orgs` (alive, all different) outside a step in their order,
    // packing Orgs once; each dies as the user's kill does. Returns how many.
    int32_t KillOrgs(const std::vector<TOrg*>& orgs);

    // Undoing the user's edits (OrgSnapshot.h). RestoreOrgs re-creates the
    // organisms of `snapshots` (taken from one world before one edit took
    // them out) with their identity, body and memory at their places in Orgs
    // and in their cells' lists, as far as those lists reach; they count in
    // History and OrgFood as any new organism. Returns them in the order
    // given. Raises for a species the world no longer has, leaving the ones
    // made so far in the world. Tally and RestoreTally read and put back
    // what an edit changes besides the layers and the organisms (the
    // statistics of the species the tally knew: one appended since keeps
    // its own).
    std::vector<TOrg*> RestoreOrgs(const std::vector<TOrgSnapshot>& snapshots);
    TEnvTally Tally() const;
    void RestoreTally(const TEnvTally& tally);

    // Appends an organism (holding the reference the environment keeps) to Orgs.
    void AppendOrg(TOrg* org);
    // Appends a species made outside the species folders (its OrgRun and
    // names set by the caller, no library to unload): it gets the next index
    // and colour, and History is cleared for the new number of species.
    TSpecies* AddSpecies(std::unique_ptr<TSpecies> species);
    // The user's add: an organism of `species` at (x, y) with Mass 1, colour
    // 0x8000 and no memory, appended to Orgs. Raises for an unknown species.
    TOrg* AddUserOrg(const char* species, int32_t x, int32_t y);

    static int32_t CellIndex(int32_t x, int32_t y) { return x * MaxEnvSize + y; }

    // Passes the world to `thread` (WorldOwner.h); only its owner may.
    void HandTo(std::thread::id thread) { FOwner.HandTo(thread, "TEnv::HandTo"); }
    // Whether the calling thread owns the world; computed in every build.
    bool OwnedByCaller() const { return FOwner.OwnedByCaller(); }
    // The check of the world's entry points, for those outside TEnv (the
    // file functions): ends the process in checking builds unless the caller
    // owns the world. `function` is a literal naming the entry point.
    void CheckOwner(const char* function) const { FOwner.Check(function); }

    // The storage of the world's organisms (OrgPool.h).
    TOrgPool& OrgPool() {
        FOwner.Check("TEnv::OrgPool");
        return *FPool;
    }

    // Environment files (EnvFile.h). SaveToStream writes the world as a
    // version 5 file, its body zlib-compressed when the world's options set
    // CompressENVFiles;
    // it changes nothing in the world. LoadFromStream reads a version 4 or 5
    // file completely before it replaces the world's contents with it, so any
    // error leaves the world exactly as it was. Organisms of species that are
    // not loaded are left out and named in the result. `fileName` is used in
    // messages only; both raise EZymError and always end with OnProgress(0, 0).
    void SaveToStream(TStream& stream, const std::string& fileName);
    TEnvFileFacts LoadFromStream(TStream& stream, const std::string& fileName);

    // --- the bookkeeping, read-only outside the world and TOrg ---
    // (x, y) at x + y * Width
    const std::vector<uint8_t>& FoodMap() const {
        FOwner.Check("TEnv::FoodMap");
        return FFoodMap;
    }
    const std::vector<uint8_t>& ChemMap() const {
        FOwner.Check("TEnv::ChemMap");
        return FChemMap;
    }
    // See Palettes.h.
    const std::vector<uint32_t>& FoodImage() const {
        FOwner.Check("TEnv::FoodImage");
        return FFoodImage;
    }
    const std::vector<uint32_t>& ChemImage() const {
        FOwner.Check("TEnv::ChemImage");
        return FChemImage;
    }
    // Step order; nullptr slots only during a step.
    const std::vector<TOrg*>& Orgs() const {
        FOwner.Check("TEnv::Orgs");
        return FOrgs;
    }
    // slot * SpeciesCount + species; slot 0 live.
    const std::vector<int32_t>& History() const {
        FOwner.Check("TEnv::History");
        return FHistory;
    }
    int32_t SpeciesCount() const { return FSpeciesCount; }
    int32_t MaxCount() const { return FMaxCount; }
    int32_t TotalFood() const { return FTotalFood; }
    int32_t OrgFood() const { return FOrgFood; }
    // 256 x 256 entries each, cell (x, y) at CellIndex(x, y).
    const int32_t* CellCount() const {
        FOwner.Check("TEnv::CellCount");
        return FCellCount.get();
    }
    // CellOrgs()[cell] are the ends of the cell's list, TOrg::CellNext and
    // CellPrev its links (CellLists.h).
    const TCellLists& CellOrgs() const {
        FOwner.Check("TEnv::CellOrgs");
        return FCells;
    }
    int32_t CurrentIndex() const { return FCurrentIndex; }
    bool Stepping() const { return FStepping; }
    bool Clearing() const { return FClearing; }
    // How many Orgs slots were emptied in this step; packing is skipped when none.
    int32_t EmptiedOrgSlots() const { return FEmptiedOrgSlots; }

    // --- open fields ---
    std::vector<std::unique_ptr<TSpecies>> SpeciesList;
    // Files of the species folders that LoadSpecies skipped, in the order met.
    std::vector<TRejectedLibrary> RejectedLibraries;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Cycle = 0;
    TLoadSpeciesEvent OnLoadSpecies;
    TProgressEvent OnProgress;
    bool ReturnBodies = true;
    uint32_t FileVersion = 0;

    // The abandon point of the plug-in call in progress.
    TAbandonPoint Abandon;

    // Watching interface calls (OrgCallObserver.h); both nullptr in normal
    // runs. NewOrgTable is the table TOrg::Create gives new organisms
    // (nullptr: the plain one).
    TOrgCallObserver* CallObserver = nullptr;
    const IOrgVtbl* NewOrgTable = nullptr;

private:
    // An organism registers itself in the cell lists, Orgs, History and the
    // food sums as it is made, moves, feeds and dies.
    friend class TOrg;

    void ReleaseAllOrgs();
    // Recomputes FoodPalette from the options' FoodGamma and repaints FoodImage.
    void UpdateFoodPalette();
    // Puts a completely read file in place of the world's contents; cannot fail.
    void InstallLoaded(TLoadedEnv& loaded) noexcept;
    void PackLists();
    void Prefetch(size_t index, size_t count) const;

    // First, so that the pool can refer to it.
    TWorldOwner FOwner;
    std::unique_ptr<TOrgPool, TOrgPool::TAbandon> FPool;

    std::vector<uint8_t> FFoodMap;
    std::vector<uint8_t> FChemMap;
    std::vector<uint32_t> FFoodImage;
    std::vector<uint32_t> FChemImage;
    std::vector<TOrg*> FOrgs;
    std::vector<int32_t> FHistory;
    int32_t FSpeciesCount = 0;
    int32_t FMaxCount = 1;
    int32_t FTotalFood = 0;
    // Cells whose food is 255: when all are, ScatterFood knows every try fails.
    int32_t FFullCells = 0;
    int32_t FOrgFood = 0;
    std::unique_ptr<int32_t[]> FCellCount;
    TCellLists FCells;
    int32_t FCurrentIndex = 0;
    bool FStepping = false;
    bool FClearing = false;
    int32_t FEmptiedOrgSlots = 0;

    TSimOptions FOptions;
    TRandom FRandom;
    TFoodPalette FFoodPalette = ComputeFoodPalette(1.0f);
};
