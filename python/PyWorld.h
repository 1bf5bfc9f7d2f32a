// The operations of a Python World: each runs as a job on the world's own
// thread (WorldThread.h) while the calling Python thread waits without the
// interpreter's lock, and converts and checks Python's values before the
// world is touched, so a bad argument changes nothing. Called with the
// interpreter's lock held.
//
// PyWorld.cpp makes, opens, steps and saves worlds and holds their options;
// WorldReading.cpp reads layers, organisms, history, statistics and
// pictures; WorldEditing.cpp changes layers and organisms; WorldMeasures.cpp
// reads the core's measures and parses stop conditions.
#pragma once

#include "python/WorldThread.h"

#include "core/plugin/SpeciesSandbox.h"
#include "core/plugin/SpeciesThread.h"
#include "core/world/Options.h"
#include "core/world/StopCondition.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

// The stop condition that ended a step(n, stop=...) and the world's cycle then.
struct TStopHeld {
    std::string Condition;
    int32_t Cycle = 0;
};

// The world of one Python World object, the thread that owns it and the
// thread its species run on. The species thread is made by the world's
// thread (so it inherits that thread's blocked Ctrl+C and SIGTERM) before
// the world, whose species it loads inside the species sandbox unless
// ZYMORA_SANDBOX=off (core/plugin/SpeciesSandbox.h); every step is handed to
// it (StepOn), while files are read and written on the world's thread,
// outside the sandbox. It goes after the world.
struct TPyWorld {
    TPyWorld(std::vector<std::string> folders,
             std::function<std::unique_ptr<TEnv>(TSpeciesThread&)> make)
        : Thread([this, folders = std::move(folders), make = std::move(make)] {
              Species = std::make_unique<TSpeciesThread>(SpeciesSandboxByDefault(), folders);
              return make(*Species);
          }) {}
    std::unique_ptr<TSpeciesThread> Species; // set on the world's thread before the world
    TWorldThread Thread;
    // Set by the last step() call: the condition that ended it, if one did.
    // Read and written on the world's thread only, like the world.
    std::optional<TStopHeld> Stopped;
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

// Makes a fork wait for the step under way (all worlds' steps share one
// lock, which no child may start with held by a thread it lacks).
void HoldStepsAcrossFork();

// Sets option `name` in `options` from a Python value, checked as the
// runner's --set checks it (FoodGamma, which only pictures use, as the
// window does: above 0).
void SetOption(TSimOptions& options, const std::string& name, const py::handle& value);

// The option `name` of `o` as Python shows it (bool, int or float).
py::object OptionValue(const TSimOptions& o, const std::string& name);

// `options` with the changes `given` names: None (none), a dict of option
// names or another world's options (all of them).
TSimOptions OptionsFrom(const py::handle& given, TSimOptions options = {});

// World(width, height, seed, options, species_dirs) as the runner makes one:
// species, size, options, then the seed (None: the clock).
TPyWorldPtr MakeWorld(const py::handle& widthArg, const py::handle& heightArg,
                      const py::handle& seed, const py::handle& options,
                      const py::handle& speciesDirs);

// zymora.open(path, seed, species_dirs): the file read as `run --open` does,
// then seeded; organisms of species not loaded are left out with a
// UserWarning carrying the runner's text.
TPyWorldPtr OpenWorld(const py::handle& path, const py::handle& seed,
                      const py::handle& speciesDirs);

// A zymora.Stop: stop conditions parsed once by the core, armed anew by
// every step() they are given to.
struct TStopSet {
    std::vector<TStopCondition> Conditions;
};

// The conditions of step()'s `stop`: None (none), a text, a Stop, or an
// iterable of texts and Stops, in that order. A text the core does not parse
// raises ValueError with its message; anything else TypeError.
std::vector<TStopCondition> StopConditions(const py::handle& stop);

// Steps `count` times on the world's thread and returns the steps done;
// all worlds' steps take one lock, one step at a time. With `conditions`
// they are armed on the world before the first step (a species the world
// lacks raises ValueError, nothing stepped) and checked after each step, as
// the sweeps check them; the first that holds ends the call and is recorded
// in world.Stopped. Without, the loop checks nothing. A plug-in error
// raises EStepFailed (PluginError).  The waiting thread looks for
// Python's signals every 20 ms; Ctrl+C stops the steps after the one under
// way and raises KeyboardInterrupt with the world whole.
int64_t Step(TPyWorld& world, const py::handle& count, std::vector<TStopCondition> conditions);

// zymora.Stopped, the named tuple (condition, cycle) of world.stopped.
py::object StoppedType();

// The condition that ended the last step() call as a Stopped, or None.
py::object Stopped(TPyWorld& world);

// The core's measure `name` (core/world/Measure.h) of the world now: an int
// for the whole measures, a float for the means. An unknown measure or
// species raises ValueError with the core's message.
py::object Measure(TPyWorld& world, const py::handle& name);

// Writes the world atomically (SaveEnvFile); `compress` None follows the
// option CompressENVFiles, True or False overrides it for this file.
void Save(TPyWorld& world, const py::handle& path, const py::handle& compress);

// The option `name` of the view's world.
py::object GetOption(const TOptionsView& view, const std::string& name);

// The food (or chemical) layer: uint8, shape (height, width).
py::array Layer(TPyWorld& world, bool chem);

// Per species name: the population now and the --stats counters since the
// world was made or read, or of the last step.
py::dict Statistics(TPyWorld& world, bool lastStep);

// Every organism in Orgs order as a dict of numpy columns.
py::dict Organisms(TPyWorld& world);

// Counts per species, rows oldest first, min(Cycle + 1, HistorySlots) rows.
py::array History(TPyWorld& world);

// The world drawn as --png draws it, RGB, at `scaleArg` (1..64) pixels per
// cell side; Png gives the same picture as the bytes of a PNG file.
py::array Picture(TPyWorld& world, const py::handle& scaleArg);

py::bytes Png(TPyWorld& world, const py::handle& scaleArg);

// Sets the cells of the layer that x and y select to `value` (a number or an
// array that fits the selection), through the world's own setters.
void SetLayer(TPyWorld& world, bool chem, const py::object& value, const py::handle& x,
              const py::handle& y);

// `count` organisms of the named species on cell (x, y), as the user's add.
void Add(TPyWorld& world, const py::handle& name, const py::handle& x, const py::handle& y,
         const py::handle& count);

// Kills the organisms on cell (x, y), of a species, or both at once, as the
// user's kill (in one packing); returns how many.
int32_t Kill(TPyWorld& world, const py::handle& x, const py::handle& y, const py::handle& name);
