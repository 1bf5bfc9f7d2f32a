// Reading an environment file (layout in EnvFileFormat.h). The whole file is
// read into a TLoadedEnv first, with its organisms made but registered
// nowhere; only a file read without error replaces the world's contents, in
// one step that cannot fail.
#include "core/world/Env.h"

#include "core/base/ZymError.h"
#include "core/file/EnvFile.h"
#include "core/file/EnvFileFormat.h"
#include "core/file/EnvFileIO.h"
#include "core/world/Org.h"
#include "core/world/OrgPool.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

struct TLoadedEnv {
    TLoadedEnv() = default;
    TLoadedEnv(const TLoadedEnv&) = delete;
    TLoadedEnv& operator=(const TLoadedEnv&) = delete;
    ~TLoadedEnv() {
        for (TOrg* org : Orgs)
            TOrg::DeleteUnregistered(org);
    }

    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Cycle = 0;
    std::vector<uint8_t> FoodMap;
    std::vector<uint8_t> ChemMap;
    std::vector<uint32_t> FoodImage;
    std::vector<uint32_t> ChemImage;
    // In file order, species resolved, ListIndex their place here, linked
    // into the cell lists below and registered nowhere else.
    std::vector<TOrg*> Orgs;
    // The cell counts of Orgs alone (GridCells entries), taken while the
    // records are read (an organism is then still in the cache), and their
    // cell lists, made in one pass once all are read: linking as they are
    // read slowed the reading loop by far more than the pass costs.
    std::unique_ptr<int32_t[]> CellCount;
    TCellLists Cells;
    std::vector<int32_t> History;
    int32_t Largest = 0;   // the largest History entry
    int32_t TotalFood = 0; // what RecountFood gives for the installed world
    int32_t OrgFood = 0;
    TEnvFileFacts Facts;
};

namespace {

using TProgress = std::function<void(int32_t position, int32_t total)>;

// Resolves the species names of organism records; names repeat, so the last
// name field is remembered with what it resolved to.
class TNameResolver {
public:
    explicit TNameResolver(const TEnv& env) : Env(env) {}

    // The loaded species of a name field, or nullptr; Utf8() is then the
    // name in UTF-8, and Species() the same as TOrg::Species holds it.
    TSpecies* Resolve(const uint8_t (&field)[EnvNameField]) {
        if (!HasLast || std::memcmp(field, LastField, EnvNameField) != 0) Lookup(field);
        return LastSpecies;
    }
    const std::string& Utf8() const { return LastUtf8; }
    const char (&Species() const)[EnvNameField] { return LastSpeciesName; }

    TCp1250 Codec;

private:
    void Lookup(const uint8_t (&field)[EnvNameField]) {
        std::memcpy(LastField, field, EnvNameField);
        HasLast = true;
        const void* zero = std::memchr(field, 0, EnvNameField);
        const size_t length =
            zero ? size_t(static_cast<const uint8_t*>(zero) - field) : EnvNameField;
        LastUtf8 = Codec.ToUtf8({reinterpret_cast<const char*>(field), length});
        LastSpecies = nullptr;
        // An empty name names no species; a name longer than any species
        // name cannot match one.
        if (LastUtf8.empty() || LastUtf8.size() > size_t(MaxSpeciesName)) return;
        for (const auto& species : Env.SpeciesList)
            if (SameSpeciesName(species->Name.c_str(), LastUtf8.c_str())) {
                LastSpecies = species.get();
                break;
            }
        std::memset(LastSpeciesName, 0, sizeof LastSpeciesName);
        std::memcpy(LastSpeciesName, LastUtf8.data(), LastUtf8.size());
    }

    const TEnv& Env;
    bool HasLast = false;
    uint8_t LastField[EnvNameField] = {};
    std::string LastUtf8;
    TSpecies* LastSpecies = nullptr;
    char LastSpeciesName[EnvNameField] = {};
};

void ReadFile(TEnv& env, TEnvFileReader& in, TLoadedEnv& file, const TProgress& progress) {
    char signature[sizeof EnvSignature];
    if (in.ReadSome(signature, sizeof signature) != sizeof signature ||
        std::memcmp(signature, EnvSignature, sizeof signature) != 0)
        in.FormatError();
    const uint32_t version = in.ReadUInt32();
    if (version != EnvVersion5 && version != EnvVersion4)
        throw EZymError("Soubor \"" + in.FileName() + "\" má chybnou verzi.");
    const bool v5 = version == EnvVersion5;
    file.Facts.Version = version;
    progress(1, LoadProgressTotal);

    if (v5) {
        uint8_t field[4];
        in.Read(field, sizeof field);
        if (field[0] > 1) in.FormatError();
        file.Facts.Compressed = field[0] == 1;
        if (file.Facts.Compressed) in.StartInflate();
    }

    const int32_t width = in.ReadInt32();
    const int32_t height = in.ReadInt32();
    if (width < 1 || width > MaxEnvSize || height < 1 || height > MaxEnvSize) in.FormatError();
    file.Width = width;
    file.Height = height;
    progress(2, LoadProgressTotal);
    const size_t cells = size_t(width) * size_t(height);
    file.FoodMap.resize(cells);
    progress(3, LoadProgressTotal);
    file.ChemMap.resize(cells);
    progress(4, LoadProgressTotal);
    file.FoodImage.resize(cells);
    file.ChemImage.resize(cells);

    in.Read(file.FoodMap.data(), cells);
    for (size_t i = 0; i < cells; ++i) {
        file.FoodImage[i] = FoodPixel(env.FoodPalette(), file.FoodMap[i]);
        file.TotalFood += file.FoodMap[i];
    }
    progress(5, LoadProgressTotal);
    in.Read(file.ChemMap.data(), cells);
    for (size_t i = 0; i < cells; ++i)
        file.ChemImage[i] = ChemPixel(file.ChemMap[i]);
    progress(6, LoadProgressTotal);
    file.Cycle = in.ReadInt32();
    progress(7, LoadProgressTotal);

    // The count must fit the data that can follow: every record takes at
    // least its fixed part, and a version 5 file still holds the species count.
    const int32_t count = in.ReadInt32();
    const int64_t smallest =
        v5 ? int64_t(OrgRecordHead5) : int64_t(OrgRecordFixed4) + 4 * OrgMemory4;
    if (count < 0 || count > INT32_MAX - 9 ||
        int64_t(count) * smallest + (v5 ? 4 : 0) > in.MaxAvailable())
        in.FormatError();
    file.Facts.OrgsInFile = count;
    const int32_t total = count + (v5 ? 9 : 7);

    TNameResolver names(env);
    std::unordered_set<std::u32string> unknown;
    std::vector<int32_t> live(size_t(env.SpeciesCount()), 0);
    int64_t orgFood = 0;
    // In a plain file the count was checked against the bytes that follow, so
    // the lists are made for it at once. A compressed file's count is a claim
    // that may be a thousand times what it holds: there the lists grow with
    // the records actually read.
    file.Orgs.reserve(size_t(file.Facts.Compressed ? std::min(count, 1 << 12) : count));
    file.CellCount.reset(new int32_t[GridCells]());
    uint8_t name[EnvNameField];
    // How many organisms ahead the memory they will take is fetched.
    constexpr size_t ahead = 8;
    TOrgPool& pool = env.OrgPool();
    for (int32_t i = 0; i < count; ++i) {
        pool.PrefetchAhead(ahead);
        std::unique_ptr<TOrg, void (*)(TOrg*)> org(TOrg::ReadFromStream(in, version, &env, name),
                                                   TOrg::DeleteUnregistered);
        // A position outside the world would index outside the cell grids;
        // an age of 2147483647 cannot be reached alive and could not grow.
        if (org->X < 0 || org->X >= width || org->Y < 0 || org->Y >= height ||
            org->Age == INT32_MAX)
            in.FormatError();
        if (TSpecies* species = names.Resolve(name)) {
            std::memcpy(org->Species, names.Species(), sizeof org->Species);
            org->SpeciesRec = species;
            ++live[size_t(species->Index)];
            orgFood += org->Mass + org->Vacuole + org->Energy;
            pool.Memory().PrefetchAhead(org->MemorySize, ahead);
            org->ListIndex = int32_t(file.Orgs.size());
            ++file.CellCount[size_t(TEnv::CellIndex(org->X, org->Y))];
            file.Orgs.push_back(org.release());
        } else {
            // An organism of a species that is not loaded, or of none (an
            // empty name), is left out whole: nothing of its body reaches the
            // food map, nothing counts it. Its name is reported once.
            const std::string& utf8 = names.Utf8();
            if (unknown.insert(FoldedText(utf8)).second) file.Facts.UnknownSpecies.push_back(utf8);
        }
        if (i % 1000 == 0) progress(i + 8, total);
    }
    file.Cells.TakeAll(file.Orgs);
    // OrgFood is a 32-bit sum; no world whose food is conserved comes near it.
    if (orgFood > INT32_MAX) in.FormatError();
    file.OrgFood = int32_t(orgFood);

    const size_t speciesCount = size_t(env.SpeciesCount());
    file.History.assign(speciesCount * HistorySlots, 0);
    if (v5) {
        // The species count is only checked against what the rest of the file
        // could hold; a compressed file may claim far more than it holds. So
        // nothing is allocated from it: the names and the history are read
        // piece by piece and only what the loaded species use is kept.
        const int32_t n = in.ReadInt32();
        if (n < 0 || int64_t(n) * int64_t(EnvNameField + HistorySlots * 4) > in.MaxAvailable())
            in.FormatError();
        std::vector<std::u32string> keys;
        keys.reserve(speciesCount);
        for (const auto& species : env.SpeciesList)
            keys.push_back(FoldedText(species->Name));
        // Each loaded species takes the column of the first file species of
        // its name; -1 where the file has none.
        std::vector<int32_t> column(speciesCount, -1);
        for (int32_t j = 0; j < n; ++j) {
            uint8_t field[EnvNameField];
            in.Read(field, sizeof field);
            const void* zero = std::memchr(field, 0, EnvNameField);
            size_t length = zero ? size_t(static_cast<const uint8_t*>(zero) - field) : EnvNameField;
            file.Facts.FileSpecies.push_back(
                names.Codec.ToUtf8({reinterpret_cast<const char*>(field), length}));
            const std::u32string folded = FoldedText(file.Facts.FileSpecies.back());
            for (size_t s = 0; s < speciesCount; ++s)
                if (column[s] < 0 && keys[s] == folded) column[s] = j;
        }
        progress(total - 1, total);

        // Slot 0 stays the count of the organisms actually read: it is what
        // their deaths count down from.
        std::vector<int32_t> row;
        constexpr size_t chunk = 4096;
        for (size_t slot = 0; slot < HistorySlots; ++slot)
            for (size_t first = 0; first < size_t(n); first += chunk) {
                const size_t length = std::min(chunk, size_t(n) - first);
                row.resize(length);
                in.Read(row.data(), length * sizeof(int32_t));
                if (slot == 0) continue;
                for (size_t s = 0; s < speciesCount; ++s)
                    if (column[s] >= 0 && size_t(column[s]) - first < length)
                        file.History[slot * speciesCount + s] = row[size_t(column[s]) - first];
            }
        progress(total, total);
    }
    in.EndInflate();

    for (size_t s = 0; s < speciesCount; ++s)
        file.History[s] = live[s];
    for (int32_t entry : file.History)
        file.Largest = std::max(file.Largest, entry);
}

} // namespace

TEnvFileFacts TEnv::LoadFromStream(TStream& stream, const std::string& fileName) {
    FOwner.Check("TEnv::LoadFromStream");
    TProgress progress = [this](int32_t position, int32_t total) {
        if (OnProgress) OnProgress(this, position, total);
    };
    TEnvFileFacts facts;
    try {
        progress(0, LoadProgressTotal);
        TLoadedEnv file;
        {
            TEnvFileReader in(stream, fileName);
            ReadFile(*this, in, file, progress);
        }
        InstallLoaded(file);
        facts = std::move(file.Facts);
    } catch (...) {
        progress(0, 0);
        throw;
    }
    progress(0, 0);
    return facts;
}

void TEnv::InstallLoaded(TLoadedEnv& file) noexcept {
    ReleaseAllOrgs();
    Width = file.Width;
    Height = file.Height;
    Cycle = file.Cycle;
    FFoodMap.swap(file.FoodMap);
    FChemMap.swap(file.ChemMap);
    FFoodImage.swap(file.FoodImage);
    FChemImage.swap(file.ChemImage);
    FOrgs.swap(file.Orgs);
    // Releasing emptied every cell list; a count stays raised only for an
    // organism a plug-in still holds, and its later release lowers it.
    FCells.Swap(file.Cells);
    for (size_t cell = 0; cell < size_t(GridCells); ++cell)
        FCellCount[cell] += file.CellCount[cell];
    FHistory.swap(file.History);
    // MaxCount keeps its value unless the history read exceeds it: the graph
    // scales by it and must hold every entry until the next step recomputes it.
    FMaxCount = std::max(FMaxCount, file.Largest);
    FileVersion = file.Facts.Version;
    // RecountFood's sums, taken while the file was read.
    FTotalFood = file.TotalFood;
    FOrgFood = file.OrgFood;
    FFullCells = int32_t(std::count(FFoodMap.begin(), FFoodMap.end(), uint8_t(255)));
}
