// The Python module zymora._zymora: worlds of the core made, stepped, read
// and edited from Python. Each World lives on a thread of its own
// (WorldThread.h); every method hands that thread a job and waits for it with
// the interpreter's lock released, so other Python threads run meanwhile.
// Arrays handed to Python are copies taken when asked for: they never change
// afterwards and never refer to the world's memory.
#include "python/ModuleFolders.h"
#include "python/PictureBytes.h"
#include "python/WorldArguments.h"
#include "python/WorldThread.h"

#include "core/file/EnvFile.h"
#include "core/plugin/CallWatchdog.h"
#include "core/plugin/CodeLocation.h"
#include "core/plugin/PluginError.h"
#include "core/world/Env.h"
#include "core/world/Org.h"
#include "core/world/SpeciesStats.h"
#include "tests/support/WorldCheck.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <pthread.h>

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// Steps of all worlds in the process, one at a time: a species library is
// shared by every world that loaded it and need not be safe to call from two
// threads at once.
std::mutex AllSteps;

// A fork waits for the step under way, so that no child starts with the lock
// held by a thread it does not have.
void HoldStepsForFork() {
    AllSteps.lock();
}
void ReleaseStepsAfterFork() {
    AllSteps.unlock();
}

// What Python's PluginError carries, gathered on the world's thread while the
// failing organism still stands where the error left it.
struct TPluginFailure {
    std::string Message;
    std::string Species;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Cycle = 0;
    std::optional<uint64_t> LibraryOffset; // a fault or a time-out: where its code ran
    std::string Library;
    std::string Symbol; // empty: no symbol covers the place, or no place
};

class EStepFailed : public std::exception {
public:
    explicit EStepFailed(TPluginFailure failure) : Failure(std::move(failure)) {}
    const char* what() const noexcept override { return Failure.Message.c_str(); }
    TPluginFailure Failure;
};

TPluginFailure DescribeFailure(const TEnv& env, const EPluginError& e) {
    TPluginFailure f;
    f.Message = e.what();
    f.Cycle = env.Cycle;
    if (e.Species) f.Species = e.Species->Name;
    if (e.Org) {
        f.X = e.Org->X;
        f.Y = e.Org->Y;
    }
    if (e.Fault.Signal != 0)
        if (auto place = LocateCode(e.Fault.InstructionAddress)) {
            f.LibraryOffset = place->Offset;
            f.Library = place->LibraryPath;
            f.Symbol = place->Function;
        }
    return f;
}

py::object PluginErrorType;

// The world of one Python World object and the thread that owns it.
struct TPyWorld {
    explicit TPyWorld(std::function<std::unique_ptr<TEnv>()> make) : Thread(std::move(make)) {}
    TWorldThread Thread;
};
using TPyWorldPtr = std::shared_ptr<TPyWorld>;

// Runs `job` on the world's thread and waits, without the interpreter's lock.
template <class F> auto Run(TPyWorld& world, F job) {
    py::gil_scoped_release release;
    return world.Thread.Call(std::move(job));
}

// The world.options object: reads and writes the options of its world.
struct TOptionsView {
    TPyWorldPtr World;
};

// Names and paths come from file names, which need not be UTF-8: bytes that
// are not become lone surrogates, as os.fsdecode gives them, and go back to
// the same bytes (NameBytes).
py::str Text(const std::string& text) {
    PyObject* decoded =
        PyUnicode_DecodeUTF8(text.data(), py::ssize_t(text.size()), "surrogateescape");
    if (!decoded) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

// A species name from Python (str or bytes) as the core's bytes.
std::string NameBytes(const py::handle& name) {
    if (py::isinstance<py::bytes>(name)) return name.cast<std::string>();
    if (!py::isinstance<py::str>(name)) throw py::type_error("jméno druhu musí být str");
    PyObject* encoded = PyUnicode_AsEncodedString(name.ptr(), "utf-8", "surrogateescape");
    if (!encoded) throw py::error_already_set();
    return py::reinterpret_steal<py::bytes>(encoded).cast<std::string>();
}

struct TSpeciesInfo {
    int32_t Index;
    py::str Name;
    py::tuple Colour;
    py::str Path;
};

struct TRejectedInfo {
    py::str Path;
    py::str Reason;
};

// A path from Python (str, bytes or os.PathLike) as the bytes of the file
// name, as os.fsencode gives them.
std::string FsPath(const py::handle& path) {
    if (!py::isinstance<py::str>(path) && !py::isinstance<py::bytes>(path) &&
        !py::hasattr(path, "__fspath__"))
        throw py::type_error("cesta musí být str, bytes nebo os.PathLike");
    return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

// An int of Python or numpy (bool refused: True is no count or coordinate).
int64_t WholeNumber(const py::handle& value, const std::string& what) {
    if (py::isinstance<py::bool_>(value) || PyFloat_Check(value.ptr()) ||
        !PyIndex_Check(value.ptr()))
        throw py::type_error(what + " musí být celé číslo, ne " +
                             std::string(py::str(py::type::of(value).attr("__name__"))));
    // Beyond int64 it stands at the nearer end, so the range check names it.
    py::int_ number(py::reinterpret_borrow<py::object>(value));
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (overflow) return overflow > 0 ? INT64_MAX : INT64_MIN;
    return n;
}

// Sets option `name` in `options` from a Python value, checked as the
// runner's --set checks it (FoodGamma, which only pictures use, as the
// window does: above 0).
void SetOption(TSimOptions& options, const std::string& name, const py::handle& value) {
    if (!KnownOption(name)) BadArgument("neznámá volba simulace \"" + name + "\"");
    if (name == "FoodGamma") {
        if (py::isinstance<py::bool_>(value) ||
            !(PyFloat_Check(value.ptr()) || PyIndex_Check(value.ptr())))
            throw py::type_error("FoodGamma musí být číslo");
        SetFoodGamma(options, py::float_(py::reinterpret_borrow<py::object>(value)));
    } else if (name == "EnergyPerStep") {
        SetEnergyPerStep(options, WholeNumber(value, name));
    } else {
        const int64_t flag = py::isinstance<py::bool_>(value) ? int64_t(value.cast<bool>())
                                                              : WholeNumber(value, name);
        SetFlagOption(options, name, flag);
    }
}

py::object OptionValue(const TSimOptions& o, const std::string& name) {
    if (name == "FuzzyAttack") return py::bool_(o.FuzzyAttack);
    if (name == "EnergyPerStep") return py::int_(o.EnergyPerStep);
    if (name == "DistributeEnergy") return py::bool_(o.DistributeEnergy);
    if (name == "ChemGoAway") return py::bool_(o.ChemGoAway);
    if (name == "CompressENVFiles") return py::bool_(o.CompressENVFiles);
    return py::float_(o.FoodGamma);
}

// Options from None, a dict of names or another world's options.
TSimOptions OptionsFrom(const py::handle& given, TSimOptions options = {}) {
    if (given.is_none()) return options;
    if (py::isinstance<TOptionsView>(given)) {
        TPyWorld& other = *given.cast<TOptionsView&>().World;
        return Run(other, [](TEnv& env) { return env.Options(); });
    }
    if (!py::isinstance<py::dict>(given))
        throw py::type_error("options musí být dict nebo World.options");
    for (auto [key, value] : given.cast<py::dict>()) {
        if (!py::isinstance<py::str>(key)) throw py::type_error("jméno volby musí být str");
        SetOption(options, key.cast<std::string>(), value);
    }
    return options;
}

std::vector<std::string> SpeciesFolders(const py::handle& given) {
    if (given.is_none()) return ModuleDefaultSpeciesFolders();
    std::vector<std::string> folders;
    if (py::isinstance<py::str>(given) || py::isinstance<py::bytes>(given) ||
        py::hasattr(given, "__fspath__"))
        folders.push_back(FsPath(given));
    else
        for (auto folder : py::iter(given))
            folders.push_back(FsPath(folder));
    if (folders.empty()) BadArgument("species_dirs nesmí být prázdné");
    return folders;
}

std::optional<uint64_t> SeedFrom(const py::handle& seed) {
    if (seed.is_none()) return std::nullopt;
    if (py::isinstance<py::bool_>(seed) || !PyIndex_Check(seed.ptr()))
        throw py::type_error("seed musí být celé číslo nebo None");
    py::int_ value(py::reinterpret_borrow<py::object>(seed));
    if (value < py::int_(0) || value > py::int_(INT64_MAX))
        BadArgument("semínko " + std::string(py::str(value)) + " (čekáno 0.." +
                    std::to_string(INT64_MAX) + ")");
    return value.cast<uint64_t>();
}

TPyWorldPtr MakeWorld(const py::handle& widthArg, const py::handle& heightArg,
                      const py::handle& seed, const py::handle& options,
                      const py::handle& speciesDirs) {
    const int64_t width = CheckRange(WholeNumber(widthArg, "width"), 1, MaxEnvSize, "šířka");
    const int64_t height = CheckRange(WholeNumber(heightArg, "height"), 1, MaxEnvSize, "výška");
    const std::optional<uint64_t> seedValue = SeedFrom(seed);
    const TSimOptions simOptions = OptionsFrom(options);
    const std::vector<std::string> folders = SpeciesFolders(speciesDirs);
    py::gil_scoped_release release;
    // As the runner makes a world: species, size, options, then the seed.
    return std::make_shared<TPyWorld>([=] {
        auto env =
            std::make_unique<TEnv>(int32_t(width), int32_t(height), TLoadSpeciesEvent{}, folders);
        env->ApplyOptions(simOptions);
        if (seedValue) env->Generator().Seed(*seedValue);
        return env;
    });
}

TPyWorldPtr OpenWorld(const py::handle& path, const py::handle& seed,
                      const py::handle& speciesDirs) {
    const std::string file = FsPath(path);
    const std::optional<uint64_t> seedValue = SeedFrom(seed);
    const std::vector<std::string> folders = SpeciesFolders(speciesDirs);
    auto facts = std::make_shared<TEnvFileFacts>();
    TPyWorldPtr world;
    {
        py::gil_scoped_release release;
        world = std::make_shared<TPyWorld>([=] {
            auto env = std::make_unique<TEnv>(1, 1, TLoadSpeciesEvent{}, folders);
            *facts = LoadEnvFile(*env, file);
            if (seedValue) env->Generator().Seed(*seedValue);
            return env;
        });
    }
    // The runner's warning about organisms of species that are not loaded.
    if (!facts->UnknownSpecies.empty()) {
        const std::string text = UnknownSpeciesText(file, facts->UnknownSpecies);
        py::module_::import("warnings").attr("warn")(Text(text), py::handle(PyExc_UserWarning), 1);
    }
    return world;
}

py::array ReadOnly(py::array array) {
    array.attr("flags").attr("writeable") = false;
    return array;
}

template <class T> py::array Column(const std::vector<T>& values) {
    return ReadOnly(py::array_t<T>(py::ssize_t(values.size()), values.data()));
}

py::array Layer(TPyWorld& world, bool chem) {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> cells = Run(world, [&](TEnv& env) {
        width = env.Width;
        height = env.Height;
        const std::vector<uint8_t>& map = chem ? env.ChemMap() : env.FoodMap();
        return std::vector<uint8_t>(map.begin(), map.begin() + ptrdiff_t(width) * height);
    });
    py::array_t<uint8_t> array({py::ssize_t(height), py::ssize_t(width)});
    std::memcpy(array.mutable_data(), cells.data(), cells.size());
    return ReadOnly(array);
}

// x or y of set_food/set_chem: None (every row or column), a slice, or an
// index inside the world.
py::object Selector(const py::handle& given, int32_t size, const char* what) {
    if (given.is_none()) return py::slice(py::none(), py::none(), py::none());
    if (py::isinstance<py::slice>(given)) return py::reinterpret_borrow<py::object>(given);
    return py::int_(CheckRange(WholeNumber(given, what), 0, size - 1, what));
}

// Sets the cells of the layer that x and y select to `value` (a number or an
// array that fits the selection), through the world's own setters.
void SetLayer(TPyWorld& world, bool chem, const py::object& value, const py::handle& x,
              const py::handle& y) {
    const char* name = chem ? "set_chem" : "set_food";
    auto [width, height] = Run(world, [](TEnv& env) { return std::pair(env.Width, env.Height); });
    py::module_ np = py::module_::import("numpy");
    const py::tuple key = py::make_tuple(Selector(y, height, "y"), Selector(x, width, "x"));
    py::object values = np.attr("asarray")(value);
    const std::string kind = py::str(values.attr("dtype").attr("kind"));
    if (kind != "i" && kind != "u")
        throw py::type_error(std::string(name) +
                             ": hodnota musí být celé číslo nebo pole celých "
                             "čísel, ne " +
                             std::string(py::str(values.attr("dtype"))));
    if (values.attr("size").cast<int64_t>() > 0 && (py::int_(values.attr("min")()) < py::int_(0) ||
                                                    py::int_(values.attr("max")()) > py::int_(255)))
        BadArgument(std::string(name) + ": hodnoty musí ležet v rozsahu 0..255");
    py::array_t<uint8_t> target({py::ssize_t(height), py::ssize_t(width)});
    py::array_t<bool> mask({py::ssize_t(height), py::ssize_t(width)});
    std::memset(mask.mutable_data(), 0, size_t(width) * size_t(height));
    try {
        mask[key] = py::bool_(true);
        target[key] = values.attr("astype")(np.attr("uint8"));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        BadArgument(std::string(name) + ": tvar hodnoty " +
                    std::string(py::str(values.attr("shape"))) + " neodpovídá výběru " +
                    std::string(py::str(mask[key].attr("shape"))));
    }
    std::vector<uint8_t> cells(target.data(), target.data() + size_t(width) * size_t(height));
    std::vector<uint8_t> chosen(mask.data(), mask.data() + size_t(width) * size_t(height));
    Run(world, [&](TEnv& env) {
        for (int32_t cy = 0; cy < height; ++cy)
            for (int32_t cx = 0; cx < width; ++cx) {
                const size_t i = size_t(cy) * size_t(width) + size_t(cx);
                if (!chosen[i]) continue;
                if (chem && env.GetChem(cx, cy) != cells[i]) env.SetChem(cx, cy, cells[i]);
                if (!chem && env.GetFood(cx, cy) != cells[i]) env.SetFood(cx, cy, cells[i]);
            }
    });
}

// Steps `n` times on the world's thread. The waiting thread looks for
// Python's signals every 20 ms; Ctrl+C stops the steps after the one under
// way and raises KeyboardInterrupt with the world whole.
int64_t Step(TPyWorld& world, const py::handle& count) {
    const int64_t n = CheckRange(WholeNumber(count, "n"), 0, INT64_MAX, "počet kroků");
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::future<int64_t> done = world.Thread.Post([n, stop](TEnv& env) {
        int64_t steps = 0;
        try {
            for (; steps < n && !stop->load(std::memory_order_relaxed); ++steps) {
                std::lock_guard serial(AllSteps);
                env.Step();
            }
        } catch (const EPluginError& e) {
            throw EStepFailed(DescribeFailure(env, e));
        }
        return steps;
    });
    py::gil_scoped_release release;
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        py::gil_scoped_acquire acquire;
        if (PyErr_CheckSignals() != 0) {
            stop->store(true);
            {
                py::gil_scoped_release wait;
                done.wait();
            }
            throw py::error_already_set();
        }
    }
    return done.get();
}

py::dict CountersDict(const TSpeciesCounters& c) {
    py::dict d;
    d["births"] = c.Births;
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

struct TStatisticsCopy {
    std::vector<std::string> Names;
    std::vector<TSpeciesPopulation> Population;
    std::vector<TSpeciesCounters> Counters;
};

py::dict Statistics(TPyWorld& world, bool lastStep) {
    TStatisticsCopy copy = Run(world, [lastStep](TEnv& env) {
        TStatisticsCopy c;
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
        for (auto [key, value] : CountersDict(copy.Counters[i]))
            s[key] = value;
        result[Text(copy.Names[i])] = s;
    }
    return result;
}

struct TOrgColumns {
    std::vector<int32_t> X, Y, Species, Age, MaxAge, Generation, MemorySize;
    std::vector<uint8_t> Mass, Energy, Vacuole;
    std::vector<uint32_t> Colour;
};

py::dict Organisms(TPyWorld& world) {
    TOrgColumns c = Run(world, [](TEnv& env) {
        TOrgColumns t;
        for (const TOrg* o : env.Orgs()) {
            t.X.push_back(o->X);
            t.Y.push_back(o->Y);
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
        rows = std::min(env.Cycle + 1, HistorySlots);
        std::vector<int32_t> h;
        h.reserve(size_t(rows) * size_t(species));
        for (int32_t slot = rows - 1; slot >= 0; --slot)
            for (int32_t s = 0; s < species; ++s)
                h.push_back(env.GetHistory(slot, s));
        return h;
    });
    py::array_t<int32_t> array({py::ssize_t(rows), py::ssize_t(species)});
    if (!counts.empty()) std::memcpy(array.mutable_data(), counts.data(), counts.size() * 4);
    return ReadOnly(array);
}

// The species of that name; an unknown name is a bad argument, with the
// core's message (which says why when a library of that name was rejected).
const TSpecies* KnownSpecies(const TEnv& env, const std::string& name) {
    try {
        return env.FindSpecies(name.c_str());
    } catch (const EZymError& e) {
        throw std::invalid_argument(e.what());
    }
}

void Add(TPyWorld& world, const py::handle& name, const py::handle& x, const py::handle& y,
         const py::handle& count) {
    const std::string species = NameBytes(name);
    const int64_t cx = WholeNumber(x, "x"), cy = WholeNumber(y, "y");
    const int64_t n = CheckRange(WholeNumber(count, "count"), 1, 1000000, "počet organismů");
    Run(world, [&](TEnv& env) {
        CheckRange(cx, 0, env.Width - 1, "souřadnice X");
        CheckRange(cy, 0, env.Height - 1, "souřadnice Y");
        KnownSpecies(env, species);
        for (int64_t i = 0; i < n; ++i)
            env.AddUserOrg(species.c_str(), int32_t(cx), int32_t(cy));
    });
}

int32_t Kill(TPyWorld& world, const py::handle& x, const py::handle& y, const py::handle& name) {
    const std::optional<std::string> species =
        name.is_none() ? std::nullopt : std::optional(NameBytes(name));
    if (x.is_none() != y.is_none()) BadArgument("kill: x a y se zadávají spolu");
    if (x.is_none() && !species) BadArgument("kill: zadejte buňku (x, y) nebo druh");
    const std::optional<int64_t> cx =
        x.is_none() ? std::nullopt : std::optional(WholeNumber(x, "x"));
    const std::optional<int64_t> cy =
        y.is_none() ? std::nullopt : std::optional(WholeNumber(y, "y"));
    return Run(world, [&](TEnv& env) {
        if (cx) {
            CheckRange(*cx, 0, env.Width - 1, "souřadnice X");
            CheckRange(*cy, 0, env.Height - 1, "souřadnice Y");
        }
        const TSpecies* only = species ? KnownSpecies(env, *species) : nullptr;
        std::vector<TOrg*> doomed;
        for (TOrg* o : env.Orgs())
            if ((!cx || (o->X == *cx && o->Y == *cy)) && (!only || o->SpeciesRec == only))
                doomed.push_back(o);
        return env.KillOrgs(doomed);
    });
}

void Save(TPyWorld& world, const py::handle& path, const py::handle& compress) {
    const std::string file = FsPath(path);
    std::optional<bool> packed;
    if (!compress.is_none()) {
        if (!py::isinstance<py::bool_>(compress))
            throw py::type_error("compress musí být bool nebo None");
        packed = compress.cast<bool>();
    }
    Run(world, [&](TEnv& env) {
        const TSimOptions kept = env.Options();
        if (!packed || *packed == kept.CompressENVFiles) return SaveEnvFile(env, file);
        TSimOptions changed = kept;
        changed.CompressENVFiles = *packed;
        env.ApplyOptions(changed);
        try {
            SaveEnvFile(env, file);
        } catch (...) {
            env.ApplyOptions(kept);
            throw;
        }
        env.ApplyOptions(kept);
    });
}

int32_t ScaleFrom(const py::handle& scale) {
    return int32_t(CheckRange(WholeNumber(scale, "scale"), 1, 64, "zvětšení obrázku"));
}

py::array Picture(TPyWorld& world, const py::handle& scaleArg) {
    const int32_t scale = ScaleFrom(scaleArg);
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb = Run(world, [&](TEnv& env) {
        PictureSize(env, scale, width, height);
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
    return py::bytes(png);
}

py::object GetOption(const TOptionsView& view, const std::string& name) {
    TSimOptions o = Run(*view.World, [](TEnv& env) { return env.Options(); });
    return OptionValue(o, name);
}

} // namespace

PYBIND11_MODULE(_zymora, m) {
    pthread_atfork(HoldStepsForFork, ReleaseStepsAfterFork, ReleaseStepsAfterFork);
    m.doc() = "Zymora worlds from Python: make, open, step, read and edit them (the core "
              "library's own rules, the runner's files).";

    static py::exception<EZymError> zymoraError(m, "ZymoraError", PyExc_RuntimeError);
    zymoraError.doc() = "An error of the simulation with the program's Czech message: a file "
                        "that cannot be read or written, a species folder that is missing.";
    PluginErrorType = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "zymora.PluginError",
        "A species' code faulted, threw or overran the call time limit in a step.\n\n"
        "The message is the runner's. Attributes: species (name), x, y (the organism's cell), "
        "cycle (steps completed before the failing one), library_offset (int: where in the "
        "library's file the fault struck or the time-out interrupted it; None for an exception "
        "or a failed interface call), library (the library's path or None), symbol (the "
        "function there or None). The step ends at that organism; the world stays whole and "
        "usable, as in the runner.",
        zymoraError.ptr(), nullptr));
    m.attr("PluginError") = PluginErrorType;
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const EStepFailed& e) {
            const TPluginFailure& f = e.Failure;
            py::object error = PluginErrorType(Text(f.Message));
            error.attr("species") = Text(f.Species);
            error.attr("x") = f.X;
            error.attr("y") = f.Y;
            error.attr("cycle") = f.Cycle;
            error.attr("library_offset") =
                f.LibraryOffset ? py::object(py::int_(*f.LibraryOffset)) : py::none();
            error.attr("library") = f.Library.empty() ? py::none() : py::object(Text(f.Library));
            error.attr("symbol") = f.Symbol.empty() ? py::none() : py::object(Text(f.Symbol));
            PyErr_SetObject(PluginErrorType.ptr(), error.ptr());
        } catch (const EZymError& e) {
            PyErr_SetObject(zymoraError.ptr(), Text(e.what()).ptr());
        }
    });

    py::class_<TSpeciesInfo>(m, "Species", "A loaded species.")
        .def_readonly("index", &TSpeciesInfo::Index,
                      "Column in history, value of organisms()['species'].")
        .def_readonly("name", &TSpeciesInfo::Name)
        .def_readonly("colour", &TSpeciesInfo::Colour, "(red, green, blue), 0..255 each.")
        .def_readonly("path", &TSpeciesInfo::Path, "The library's file.")
        .def("__repr__", [](const TSpeciesInfo& s) {
            return "Species(" + std::to_string(s.Index) + ", " + std::string(py::repr(s.Name)) +
                   ")";
        });

    py::class_<TRejectedInfo>(m, "RejectedLibrary",
                              "A library of the species folders that was not loaded.")
        .def_readonly("path", &TRejectedInfo::Path)
        .def_readonly("reason", &TRejectedInfo::Reason, "Why, in Czech.")
        .def("__repr__", [](const TRejectedInfo& r) {
            return "RejectedLibrary(" + std::string(py::repr(r.Path)) + ", " +
                   std::string(py::repr(r.Reason)) + ")";
        });

    auto options = py::class_<TOptionsView>(
        m, "Options",
        "The six simulation options of one world, read and set in place "
        "(world.options.EnergyPerStep = 3). Values are checked with the runner's limits: the "
        "flags take True/False or 0/1, EnergyPerStep 0..10, FoodGamma a number above 0 (it only "
        "changes pictures). A change holds from the next organism's turn.");
    for (const char* name : OptionNames) {
        const std::string key = name;
        options.def_property(
            name, [key](const TOptionsView& v) { return GetOption(v, key); },
            [key](const TOptionsView& v, const py::object& value) {
                TSimOptions checked;
                SetOption(checked, key, value); // a bad value raises here, nothing changed
                Run(*v.World, [&](TEnv& env) {
                    TSimOptions o = env.Options();
                    if (key == "FoodGamma")
                        o.FoodGamma = checked.FoodGamma;
                    else if (key == "EnergyPerStep")
                        o.EnergyPerStep = checked.EnergyPerStep;
                    else if (key == "FuzzyAttack")
                        o.FuzzyAttack = checked.FuzzyAttack;
                    else if (key == "DistributeEnergy")
                        o.DistributeEnergy = checked.DistributeEnergy;
                    else if (key == "ChemGoAway")
                        o.ChemGoAway = checked.ChemGoAway;
                    else
                        o.CompressENVFiles = checked.CompressENVFiles;
                    env.ApplyOptions(o);
                });
            });
    }
    options.def(
        "as_dict",
        [](const TOptionsView& v) {
            TSimOptions o = Run(*v.World, [](TEnv& env) { return env.Options(); });
            py::dict d;
            for (const char* name : OptionNames)
                d[name] = OptionValue(o, name);
            return d;
        },
        "The options as a dict of name to value.");
    options.def("__repr__", [](const TOptionsView& v) {
        TSimOptions o = Run(*v.World, [](TEnv& env) { return env.Options(); });
        std::string text = "Options(";
        for (const char* name : OptionNames)
            text += std::string(text.size() > 8 ? ", " : "") + name + "=" +
                    std::string(py::repr(OptionValue(o, name)));
        return text + ")";
    });
    auto world = py::class_<TPyWorld, TPyWorldPtr>(
        m, "World",
        "A world of the simulation core: cells with food and chemical layers, organisms, "
        "species.\n\n"
        "The world lives on a thread of its own that makes it, steps it and answers every "
        "call; Python threads wait for it with the interpreter's lock released. A call made "
        "while another thread steps this world waits until that step(n) has ended. Steps of "
        "all worlds in the process run one at a time.\n\n"
        "Arrays (food, chem, organisms(), history, picture()) are read-only copies taken when "
        "asked for: they keep their values after later steps and edits.");
    world.def(py::init([](const py::object& width, const py::object& height, const py::object& seed,
                          const py::object& options, const py::object& speciesDirs) {
                  return MakeWorld(width, height, seed, options, speciesDirs);
              }),
              "width"_a = 256, "height"_a = 256, "seed"_a = py::none(), "options"_a = py::none(),
              "species_dirs"_a = py::none(),
              "A new world of width x height cells (1..256 each) with the runner's rules.\n\n"
              "seed: the generator's seed (0 .. 2**63-1) or None for the clock; the same seed "
              "gives the same run as `zymora-cli run --seed`. options: a dict of option names "
              "(see Options) or another world's options. species_dirs: a folder or a list of "
              "folders to load species from, each of which must exist; None: the species "
              "beside the module (the build tree's org/ or the installed lib/zymora/org), "
              "then the user's $XDG_DATA_HOME/Harvelo/Zymora/org.");
    world.def_property_readonly(
        "width", [](TPyWorld& w) { return Run(w, [](TEnv& env) { return env.Width; }); });
    world.def_property_readonly(
        "height", [](TPyWorld& w) { return Run(w, [](TEnv& env) { return env.Height; }); });
    world.def_property_readonly(
        "cycle", [](TPyWorld& w) { return Run(w, [](TEnv& env) { return env.Cycle; }); },
        "Steps completed since the world was made (or as the file says).");
    world.def_property_readonly(
        "total_food", [](TPyWorld& w) { return Run(w, [](TEnv& env) { return env.TotalFood(); }); },
        "Food in the cells (the sum of food).");
    world.def_property_readonly(
        "org_food", [](TPyWorld& w) { return Run(w, [](TEnv& env) { return env.OrgFood(); }); },
        "Food held by the organisms (mass + vacuole + energy).");
    world.def_property_readonly(
        "species",
        [](TPyWorld& w) {
            auto list = Run(w, [](TEnv& env) {
                std::vector<std::tuple<int32_t, std::string, TColor, std::string>> s;
                for (const auto& sp : env.SpeciesList)
                    s.emplace_back(sp->Index, sp->Name, sp->Color, sp->Path);
                return s;
            });
            std::vector<TSpeciesInfo> result;
            for (auto& [index, name, colour, path] : list)
                result.push_back(
                    {index, Text(name),
                     py::make_tuple(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF),
                     Text(path)});
            return result;
        },
        "The loaded species in index order.");
    world.def_property_readonly(
        "rejected",
        [](TPyWorld& w) {
            std::vector<TRejectedInfo> result;
            for (const TRejectedLibrary& r :
                 Run(w, [](TEnv& env) { return env.RejectedLibraries; }))
                result.push_back({Text(r.Path), Text(r.Reason)});
            return result;
        },
        "Libraries of the species folders that were not loaded, with their reasons.");
    world.def_property(
        "options", [](const TPyWorldPtr& w) { return TOptionsView{w}; },
        [](const TPyWorldPtr& w, const py::object& given) {
            TSimOptions current = Run(*w, [](TEnv& env) { return env.Options(); });
            TSimOptions wanted = OptionsFrom(given, current);
            Run(*w, [&](TEnv& env) { env.ApplyOptions(wanted); });
        },
        "The world's options (see Options); assign a dict to set several at once.");
    world.def("step", &Step, "n"_a = 1,
              "Advances the world by n steps (0 or more) and returns how many were done.\n\n"
              "Other Python threads run meanwhile. Ctrl+C stops after the step under way "
              "(KeyboardInterrupt). A species' fault, exception or time-out ends the step at its "
              "organism and raises PluginError; the world stays usable.");
    world.def("save", &Save, "path"_a, "compress"_a = py::none(),
              "Writes the world to an .env file through a temporary file that replaces the old "
              "one only when complete. compress: None as the option CompressENVFiles says, "
              "True or False to choose for this file.");
    world.def_property_readonly(
        "food", [](TPyWorld& w) { return Layer(w, false); },
        "The food layer: a read-only numpy.uint8 copy of shape (height, width), cell (x, y) "
        "at [y, x].");
    world.def_property_readonly(
        "chem", [](TPyWorld& w) { return Layer(w, true); }, "The chemical layer, as food.");
    world.def("organisms", &Organisms,
              "Every organism in step order as a dict of read-only numpy columns (copies): x, y, "
              "species (index into species), mass, energy, vacuole, age, max_age, generation, "
              "colour (0x00BBGGRR), memory_size. pandas.DataFrame(world.organisms()) makes a "
              "table of it.");
    world.def_property_readonly(
        "history", &History,
        "Organisms per species over the last cycles: a read-only numpy.int32 copy of shape "
        "(rows, species), rows = min(cycle + 1, 1024), oldest first; the last row is now.");
    world.def_property_readonly(
        "statistics", [](TPyWorld& w) { return Statistics(w, false); },
        "Per species (by name): organisms and the means of mass, energy and vacuole now, and "
        "births, deaths by cause, moves, chem_emissions and orgrun_ns since the world was made "
        "or read (the runner's --stats columns).");
    world.def_property_readonly(
        "last_step_statistics", [](TPyWorld& w) { return Statistics(w, true); },
        "As statistics, the counters for the last step only.");
    world.def("add", &Add, "species"_a, "x"_a, "y"_a, "count"_a = 1,
              "Adds count organisms of the species (its name, any case of a..z) on cell (x, y) "
              "as the window's tool does: mass 1, no memory.");
    world.def("kill", &Kill, "x"_a = py::none(), "y"_a = py::none(), "species"_a = py::none(),
              "Kills the organisms on cell (x, y), of a species, or of a species on a cell, as "
              "the user's kill; returns how many.");
    world.def(
        "set_food",
        [](TPyWorld& w, const py::object& value, const py::object& x, const py::object& y) {
            SetLayer(w, false, value, x, y);
        },
        "value"_a, "x"_a = py::none(), "y"_a = py::none(),
        "Sets food through the world's own setter, so totals and images stay right. x and y "
        "each take an index, a slice or None (all): set_food(200, x=3, y=4) one cell, "
        "set_food(arr) the whole layer from an array of shape (height, width), "
        "set_food(0, x=slice(0, 10)) ten columns. Values are integers 0..255.");
    world.def(
        "set_chem",
        [](TPyWorld& w, const py::object& value, const py::object& x, const py::object& y) {
            SetLayer(w, true, value, x, y);
        },
        "value"_a, "x"_a = py::none(), "y"_a = py::none(), "Sets chemicals, as set_food.");
    world.def("picture", &Picture, "scale"_a = 1,
              "The world drawn as `zymora-cli run --png` draws it (food and organisms), "
              "scale pixels per cell side (1..64): a read-only numpy.uint8 array of shape "
              "(height * scale, width * scale, 3), RGB.");
    world.def("png", &Png, "scale"_a = 4, "The picture as the bytes of a PNG file.");
    world.def("_repr_png_", [](TPyWorld& w) { return Png(w, py::int_(4)); });
    world.def(
        "_check",
        [](TPyWorld& w) {
            return Run(w,
                       [](TEnv& env) { return CheckWorld(env, env.Options().DistributeEnergy); });
        },
        "The world's bookkeeping checked against its organisms (tests/support/WorldCheck): '' "
        "when it holds, else what broke. With DistributeEnergy off the food held by organisms "
        "is not checked: a death then leaves it above their sum by design.");
    world.def("__repr__", [](TPyWorld& w) {
        return Run(w, [](TEnv& env) {
            return "<zymora.World " + std::to_string(env.Width) + "x" + std::to_string(env.Height) +
                   ", cycle " + std::to_string(env.Cycle) + ", " +
                   std::to_string(env.Orgs().size()) + " organisms>";
        });
    });

    m.def("open", &OpenWorld, "path"_a, "seed"_a = py::none(), "species_dirs"_a = py::none(),
          "Reads a world from an .env file (as `zymora-cli run --open`), then seeds it when seed "
          "is given. Organisms of species that are not loaded are left out with a "
          "UserWarning.");
    m.def(
        "call_timeout",
        [](const py::object& seconds) {
            if (!seconds.is_none())
                SetPluginCallTimeout(
                    int32_t(1000 * CheckRange(WholeNumber(seconds, "call_timeout"), 0,
                                              MaxCallTimeoutSeconds, "limit volání")));
            return PluginCallTimeout() / 1000;
        },
        "seconds"_a = py::none(),
        "The limit of one call of a species' code in whole seconds (0: none, at most 3600, "
        "default 5), as the runner's --call-timeout; sets it when seconds is given and returns "
        "it. It holds for every world of the process.");
}
