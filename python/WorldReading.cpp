/*
 * Reads a world out to Python as numpy arrays, dicts and PNG bytes. Each reader works in two
 * halves: a job given to Run copies plain C++ data out of TEnv, then the calling thread turns that
 * copy into Python objects. The split is needed because a job runs without the interpreter's lock
 * and so must not touch Python objects. What Python receives is therefore a snapshot taken within
 * one job, which later steps do not change.
 */
#include "python/PictureBytes.h"
#include "python/PyWorld.h"
#include "python/PythonValues.h"
#include "python/WorldArguments.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "core/world/SpeciesStats.h"

#include <cstring>

namespace {

// The counters under the --stats column names.
py::dict CountersDict(const TSpeciesCounters& c) {
    py::dict d;
    d["births"] = c.Births;
    // Indexed by death cause, so the names must stand in the same order as the slots of Deaths. A
    // cause added without a name here would leave a null key at the end.
    static const char* const deathKeys[DeathCauseCount] = {"deaths_energy",      "deaths_mass",
                                                           "deaths_age",         "deaths_killed",
                                                           "deaths_lost_attack", "deaths_die"};
    for (int i = 0; i < DeathCauseCount; ++i)
        d[deathKeys[i]] = c.Deaths[i];
    d["moves"] = c.Moves;
    d["chem_emissions"] = c.Emissions;
    d["orgrun_ns"] = c.RunNanoseconds;
    return d;
}

// What the world's thread copies out for Statistics and Organisms, made into
// Python objects afterwards on the calling thread.
struct TStatisticsCopy {
    std::vector<std::string> Names;
    std::vector<TSpeciesPopulation> Population;
    std::vector<TSpeciesCounters> Counters;
};

// Parallel columns: index i in every vector is the same organism, so each organism must push
// exactly one value to each.
struct TOrgColumns {
    std::vector<int32_t> X, Y, Species, Age, MaxAge, Generation, MemorySize;
    std::vector<uint8_t> Mass, Energy, Vacuole;
    std::vector<uint32_t> Colour;
};

// A picture's scale as the runner's --png-scale takes it.
int32_t ScaleFrom(const py::handle& scale) {
    // The range is checked before the narrowing, so the cast cannot lose bits.
    return int32_t(CheckRange(WholeNumber(scale, "scale"), 1, 64, "zvětšení obrázku"));
}

} // namespace

py::array Layer(TPyWorld& world, bool chem) {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> cells = Run(world, [&](TEnv& env) {
        width = env.Width;
        height = env.Height;
        const std::vector<uint8_t>& map = chem ? env.ChemMap() : env.FoodMap();
        // Copies just the first width * height cells; the product is widened to ptrdiff_t before
        // it is taken.
        return std::vector<uint8_t>(map.begin(), map.begin() + ptrdiff_t(width) * height);
    });
    // Height comes first, so Python indexes [y, x]: with width 3, copied cell 7 becomes array[2,
    // 1].
    py::array_t<uint8_t> array({py::ssize_t(height), py::ssize_t(width)});
    std::memcpy(array.mutable_data(), cells.data(), cells.size());
    return ReadOnly(array);
}

py::dict Statistics(TPyWorld& world, bool lastStep) {
    TStatisticsCopy copy = Run(world, [lastStep](TEnv& env) {
        TStatisticsCopy c;
        // Population is later read by the index of Names and Counters, so it must follow the order
        // of SpeciesList.
        c.Population = SpeciesPopulation(env);
        for (const auto& s : env.SpeciesList) {
            c.Names.push_back(s->Name);
            c.Counters.push_back(lastStep ? s->Stats.LastStep : s->Stats.Total);
        }
        return c;
    });
    py::dict result;
    for (size_t i = 0; i < copy.Names.size(); ++i) {
        py::dict s;
        s["organisms"] = copy.Population[i].Count;
        s["mean_mass"] = copy.Population[i].MeanMass;
        s["mean_energy"] = copy.Population[i].MeanEnergy;
        s["mean_vacuole"] = copy.Population[i].MeanVacuole;
        // Folds the counters into the same flat dict as the population figures, so the two sets of
        // keys must not overlap.
        for (auto [key, value] : CountersDict(copy.Counters[i]))
            s[key] = value;
        result[Text(copy.Names[i])] = s;
    }
    return result;
}

py::dict Organisms(TPyWorld& world) {
    TOrgColumns c = Run(world, [](TEnv& env) {
        TOrgColumns t;
        for (const TOrg* o : env.Orgs()) {
            t.X.push_back(o->X);
            t.Y.push_back(o->Y);
            // An organism without a species record gets -1, which keeps the columns equally long.
            t.Species.push_back(o->SpeciesRec ? o->SpeciesRec->Index : -1);
            t.Mass.push_back(o->Mass);
            t.Energy.push_back(o->Energy);
            t.Vacuole.push_back(o->Vacuole);
            t.Age.push_back(o->Age);
            t.MaxAge.push_back(o->MaxAge);
            t.Generation.push_back(o->Generation);
            t.Colour.push_back(o->Color);
            t.MemorySize.push_back(o->MemorySize);
        }
        return t;
    });
    py::dict d;
    d["x"] = Column(c.X);
    d["y"] = Column(c.Y);
    d["species"] = Column(c.Species);
    d["mass"] = Column(c.Mass);
    d["energy"] = Column(c.Energy);
    d["vacuole"] = Column(c.Vacuole);
    d["age"] = Column(c.Age);
    d["max_age"] = Column(c.MaxAge);
    d["generation"] = Column(c.Generation);
    d["colour"] = Column(c.Colour);
    d["memory_size"] = Column(c.MemorySize);
    return d;
}

py::array History(TPyWorld& world) {
    int32_t rows = 0, species = 0;
    std::vector<int32_t> counts = Run(world, [&](TEnv& env) {
        species = env.SpeciesCount();
        // Cycle 0 already gives one row, and the count stops growing at HistorySlots.
        rows = std::min(env.Cycle + 1, HistorySlots);
        std::vector<int32_t> h;
        h.reserve(size_t(rows) * size_t(species));
        // Walks from the highest slot down, so slot 0 is the last row: at cycle 4, if HistorySlots
        // allows, the rows are slots 4, 3, 2, 1, 0.
        for (int32_t slot = rows - 1; slot >= 0; --slot)
            for (int32_t s = 0; s < species; ++s)
                h.push_back(env.GetHistory(slot, s));
        return h;
    });
    py::array_t<int32_t> array({py::ssize_t(rows), py::ssize_t(species)});
    // With no species the vector is empty and its data() may be null, which memcpy must not be
    // given even for zero bytes. The 4 is the size of an int32_t.
    if (!counts.empty()) std::memcpy(array.mutable_data(), counts.data(), counts.size() * 4);
    return ReadOnly(array);
}

py::array Picture(TPyWorld& world, const py::handle& scaleArg) {
    // Read before Run, since the argument is a Python object and a bad one should raise before any
    // job is queued.
    const int32_t scale = ScaleFrom(scaleArg);
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb = Run(world, [&](TEnv& env) {
        PictureSize(env, scale, width, height);
        // Three bytes a pixel with no row padding, matching the (height, width, 3) array below: a
        // 10 x 5 picture takes 150 bytes.
        std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 3);
        ComposeRgb(env, scale, bytes.data());
        return bytes;
    });
    py::array_t<uint8_t> array({py::ssize_t(height), py::ssize_t(width), py::ssize_t(3)});
    std::memcpy(array.mutable_data(), rgb.data(), rgb.size());
    return ReadOnly(array);
}

py::bytes Png(TPyWorld& world, const py::handle& scaleArg) {
    const int32_t scale = ScaleFrom(scaleArg);
    std::string png = Run(world, [&](TEnv& env) {
        int32_t width = 0, height = 0;
        PictureSize(env, scale, width, height);
        return ComposePng(env, scale);
    });
    // Built from the string's length, so zero bytes inside the PNG do not cut it short.
    return py::bytes(png);
}
