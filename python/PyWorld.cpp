/*
 * Turns Python arguments into plain C++ values first, then hands a job built from those values to
 * the thread that owns the world. Construction passes a lambda that creates the environment there,
 * and short operations go through Run. Step posts its job and polls the future instead, because it
 * must notice Python signals while a long run continues. One process-wide mutex serialises the
 * steps of all worlds, and the fork handlers hold that same mutex across a fork. Options leave a
 * world as copies, so no reference into an environment reaches the calling thread.
 */
#include "python/PyWorld.h"

#include "python/ModuleFolders.h"
#include "python/PythonValues.h"
#include "python/StepFailure.h"
#include "python/WorldArguments.h"

#include "core/base/ZymError.h"
#include "core/file/EnvFile.h"
#include "core/plugin/PluginError.h"
#include "core/plugin/PluginFault.h"
#include "core/world/Env.h"
#include "core/world/SpeciesThreadWorld.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <stdexcept>

namespace {

// Steps of all worlds in the process, one at a time: a species library is
// shared by every world that loaded it and need not be safe to call from two
// threads at once.
std::mutex AllSteps;

// A fork waits for the step under way, so that no child starts with the lock
// held by a thread it does not have. A species forking inside its own call
// is part of that step: waiting would never end (the sandbox refuses the
// fork once the handlers have run; without it the child is the species').
thread_local bool StepsHeldForFork = false;
void HoldStepsForFork() {
    if (ActivePluginCall) return;
    AllSteps.lock();
    StepsHeldForFork = true;
}
// Runs in both parent and child. The child's only thread is a copy of the forking one, flag
// included, so it can unlock what that thread locked; when the prepare handler skipped the lock,
// the flag is false and nothing is unlocked.
void ReleaseStepsAfterFork() {
    if (!StepsHeldForFork) return;
    StepsHeldForFork = false;
    AllSteps.unlock();
}

// species_dirs: None (the module's defaults), one folder or an iterable of
// folders, each a path of any kind.
std::vector<std::string> SpeciesFolders(const py::handle& given) {
    if (given.is_none()) return ModuleDefaultSpeciesFolders();
    std::vector<std::string> folders;
    // Text and bytes are iterable too, so they must be recognised as one folder before the loop,
    // which would otherwise take "org" as three folders.
    if (py::isinstance<py::str>(given) || py::isinstance<py::bytes>(given) ||
        py::hasattr(given, "__fspath__"))
        folders.push_back(FsPath(given));
    else
        for (auto folder : py::iter(given))
            folders.push_back(FsPath(folder));
    if (folders.empty()) BadArgument("species_dirs nesmí být prázdné");
    return folders;
}

// seed: None (the clock) or a whole number in the runner's range.
std::optional<uint64_t> SeedFrom(const py::handle& seed) {
    if (seed.is_none()) return std::nullopt;
    if (py::isinstance<py::bool_>(seed) || !PyIndex_Check(seed.ptr()))
        throw py::type_error("seed musí být celé číslo nebo None");
    py::int_ value(py::reinterpret_borrow<py::object>(seed));
    // The comparison is made between Python integers, which have no size limit, so 2**64 is
    // refused here with its full value in the message before the cast to 64 bits.
    if (value < py::int_(0) || value > py::int_(INT64_MAX))
        BadArgument("semínko " + std::string(py::str(value)) + " (čekáno 0.." +
                    std::to_string(INT64_MAX) + ")");
    return value.cast<uint64_t>();
}

} // namespace

void HoldStepsAcrossFork() {
    // To be called once per process: registered handlers add up, and a second set would make a
    // fork lock the non-recursive mutex twice on the same thread.
    pthread_atfork(HoldStepsForFork, ReleaseStepsAfterFork, ReleaseStepsAfterFork);
}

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
        // True and False are taken first because WholeNumber refuses bool; the integers 0 and 1 go
        // on to the same check.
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

TSimOptions OptionsFrom(const py::handle& given, TSimOptions options) {
    if (given.is_none()) return options;
    if (py::isinstance<TOptionsView>(given)) {
        // All options are replaced by a copy taken on the other world's thread; the `options`
        // argument is not merged in.
        TPyWorld& other = *given.cast<TOptionsView&>().World;
        return Run(other, [](TEnv& env) { return env.Options(); });
    }
    if (!py::isinstance<py::dict>(given))
        throw py::type_error("options musí být dict nebo World.options");
    // Entries are applied to the by-value parameter, so a bad entry halfway through the dict
    // leaves the caller's options as they were.
    for (auto [key, value] : given.cast<py::dict>()) {
        if (!py::isinstance<py::str>(key)) throw py::type_error("jméno volby musí být str");
        SetOption(options, key.cast<std::string>(), value);
    }
    return options;
}

TPyWorldPtr MakeWorld(const py::handle& widthArg, const py::handle& heightArg,
                      const py::handle& seed, const py::handle& options,
                      const py::handle& speciesDirs) {
    const int64_t width = CheckRange(WholeNumber(widthArg, "width"), 1, MaxEnvSize, "šířka");
    const int64_t height = CheckRange(WholeNumber(heightArg, "height"), 1, MaxEnvSize, "výška");
    const std::optional<uint64_t> seedValue = SeedFrom(seed);
    const TSimOptions simOptions = OptionsFrom(options);
    const std::vector<std::string> folders = SpeciesFolders(speciesDirs);
    // No Python object may be touched from here on; the lambda captures only converted values, by
    // copy, since it runs on another thread.
    py::gil_scoped_release release;
    // As the runner makes a world: species, size, options, then the seed.
    return std::make_shared<TPyWorld>(folders, [=](TSpeciesThread& species) {
        auto env = MakeWorldOn(species, int32_t(width), int32_t(height), folders);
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
    // Shared because the lambda captures by copy: both sides need the same object for the warning
    // below to see what the load found.
    auto facts = std::make_shared<TEnvFileFacts>();
    TPyWorldPtr world;
    {
        py::gil_scoped_release release;
        world = std::make_shared<TPyWorld>(folders, [=](TSpeciesThread& species) {
            // The file is read into a 1 by 1 world, and a given seed is applied after the load so
            // that the file's contents cannot override it.
            auto env = MakeWorldOn(species, 1, 1, folders);
            *facts = LoadEnvFile(*env, file);
            if (seedValue) env->Generator().Seed(*seedValue);
            return env;
        });
    }
    // The runner's warning about organisms of species that are not loaded.
    if (!facts->UnknownSpecies.empty()) {
        const std::string text = UnknownSpeciesText(file, facts->UnknownSpecies);
        // This needs the interpreter's lock, hence the inner block above. If the user's filters
        // turn warnings into errors, the call throws and the opened world is dropped instead of
        // returned.
        py::module_::import("warnings").attr("warn")(Text(text), py::handle(PyExc_UserWarning), 1);
    }
    return world;
}

int64_t Step(TPyWorld& world, const py::handle& count, std::vector<TStopCondition> conditions) {
    const int64_t n = CheckRange(WholeNumber(count, "n"), 0, INT64_MAX, "počet kroků");
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // The job refers to `world` by reference, so Step must not leave, even by an exception, before
    // the job has finished.
    std::future<int64_t> done =
        world.Thread.Post([n, stop, &world, conditions = std::move(conditions)](TEnv& env) mutable {
            try {
                for (TStopCondition& c : conditions)
                    c.Arm(env);
            } catch (const EZymError& e) {
                throw std::invalid_argument(e.what()); // a species the world lacks
            }
            // Cleared only once every condition is armed, so a call refused for an unknown species
            // keeps the earlier result.
            world.Stopped.reset();
            int64_t steps = 0;
            try {
                if (conditions.empty()) {
                    // Relaxed order is enough, as the flag announces no other data. The mutex is
                    // taken anew for each step, which lets other worlds step in between.
                    for (; steps < n && !stop->load(std::memory_order_relaxed); ++steps) {
                        std::lock_guard serial(AllSteps);
                        StepOn(*world.Species, env);
                    }
                    return steps;
                }
                while (steps < n && !stop->load(std::memory_order_relaxed)) {
                    {
                        // The lock covers the step alone; the conditions are evaluated after it is
                        // released.
                        std::lock_guard serial(AllSteps);
                        StepOn(*world.Species, env);
                    }
                    // Counted before the check, so the step that made a condition hold is
                    // included: with n = 10 and a condition first true after the third step, 3 is
                    // returned.
                    ++steps;
                    const int32_t held = FirstHolding(conditions, env);
                    if (held >= 0) {
                        world.Stopped = TStopHeld{conditions[size_t(held)].Text(), env.Cycle};
                        break;
                    }
                }
            } catch (const EPluginError& e) {
                // Described here, on the world's thread, because the error points at an organism
                // of this environment; the copy can then travel through the future.
                throw EStepFailed(DescribeFailure(env, e));
            }
            return steps;
        });
    py::gil_scoped_release release;
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        py::gil_scoped_acquire acquire;
        // Python runs signal handlers on its main thread only, so a call made from another Python
        // thread is not interrupted here. A nonzero result means a handler has raised an
        // exception, which is thrown below once the job is over.
        if (PyErr_CheckSignals() != 0) {
            stop->store(true);
            {
                // The interpreter's lock is given up again while the step under way finishes, so
                // other Python threads are not held up by it.
                py::gil_scoped_release wait;
                done.wait();
            }
            throw py::error_already_set();
        }
    }
    // Rethrows whatever the job threw. The interpreter's lock is still released at this point, so
    // exceptions from the job must not carry Python objects.
    return done.get();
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
        // The save takes its compression from the world's options, so an override is switched on
        // for the save and undone on both the normal and the failing path. It all happens inside
        // one job; with compress=False on a compressing world, the option is false only during
        // SaveEnvFile.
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

py::object GetOption(const TOptionsView& view, const std::string& name) {
    TSimOptions o = Run(*view.World, [](TEnv& env) { return env.Options(); });
    return OptionValue(o, name);
}
