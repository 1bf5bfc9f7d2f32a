// The Python module zymora._zymora: its types, exceptions and docstrings
// over the World operations of PyWorld.h. Each World lives on a thread of its
// own (WorldThread.h); every method hands that thread a job and waits for it
// with the interpreter's lock released, so other Python threads run
// meanwhile. Arrays handed to Python are copies taken when asked for: they
// never change afterwards and never refer to the world's memory.
#include "python/PyWorld.h"
#include "python/PythonValues.h"
#include "python/StepFailure.h"
#include "python/WorldArguments.h"

#include "core/base/ZymError.h"
#include "core/plugin/CallWatchdog.h"
#include "core/world/Env.h"
#include "tests/support/WorldCheck.h"

#include <pybind11/stl.h>

using namespace pybind11::literals;

namespace {

// Kept at namespace scope because pybind11 takes an exception translator as a plain function
// pointer: the lambda that raises this type can capture nothing. It is empty until the module's
// initialisation fills it.
py::object PluginErrorType;

// What Python sees of one species. The members are Python objects, so a value may be made, copied
// or destroyed only with the interpreter's lock held, never inside a job given to Run.
struct TSpeciesInfo {
    int32_t Index;
    py::str Name;
    py::tuple Colour;
    py::str Path;
};

// Holds Python strings, so the rule of TSpeciesInfo applies: filled on the calling thread after
// the job has returned.
struct TRejectedInfo {
    py::str Path;
    py::str Reason;
};

} // namespace

// The name here must equal the extension file's module name, since Python looks for the init
// function PyInit__zymora. pybind11 writes argument and return types into docstrings at the moment
// of each def, so a class is best registered ahead of the functions that take or return it, as
// Options is before World.
PYBIND11_MODULE(_zymora, m) {
    // Runs once at import, before Python code can reach the module and make a world with its
    // thread.
    HoldStepsAcrossFork();
    m.doc() = "Zymora worlds from Python: make, open, step, read and edit them (the core "
              "library's own rules, the runner's files).";

    // Static for the same reason as PluginErrorType: the translator below uses it without a
    // capture and long after this function has returned. py::exception only creates the Python
    // type; turning a thrown EZymError into it is the translator's work.
    static py::exception<EZymError> zymoraError(m, "ZymoraError", PyExc_RuntimeError);
    zymoraError.doc() = "An error of the simulation with the program's Czech message: a file "
                        "that cannot be read or written, a species folder that is missing.";
    // PyErr_NewExceptionWithDoc returns a new reference, which reinterpret_steal takes over
    // without counting it again. The base is ZymoraError, so an except clause for ZymoraError
    // catches a PluginError too. The part before the dot becomes the type's __module__, hence the
    // public package and not _zymora.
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
    // pybind11 calls this on the thread that made the Python call, with the interpreter's lock
    // held, so Python objects may be built here. An exception that neither clause catches leaves
    // the lambda again and goes to the translators registered earlier, among them pybind11's own,
    // which for example make a ValueError of std::invalid_argument.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const EStepFailed& e) {
            const TPluginFailure& f = e.Failure;
            // The instance is built by hand, not from a message alone, because the attributes have
            // to be set on it before it is raised.
            py::object error = PluginErrorType(Text(f.Message));
            error.attr("species") = Text(f.Species);
            error.attr("x") = f.X;
            error.attr("y") = f.Y;
            error.attr("cycle") = f.Cycle;
            // Tests whether an offset is present, not whether it is nonzero: a present offset of 0
            // reaches Python as the int 0, an absent one as None.
            error.attr("library_offset") =
                f.LibraryOffset ? py::object(py::int_(*f.LibraryOffset)) : py::none();
            // Empty text stands for an unknown library or symbol and becomes None, so that Python
            // code can test for it without comparing strings.
            error.attr("library") = f.Library.empty() ? py::none() : py::object(Text(f.Library));
            error.attr("symbol") = f.Symbol.empty() ? py::none() : py::object(Text(f.Symbol));
            // Raises the prepared instance itself, attributes included. PyErr_SetObject takes
            // references of its own, so the local handles may go out of scope afterwards.
            PyErr_SetObject(PluginErrorType.ptr(), error.ptr());
        } catch (const EZymError& e) {
            PyErr_SetObject(zymoraError.ptr(), Text(e.what()).ptr());
        }
    });

    // No constructor is defined, so Python cannot make a Species; instances come from
    // World.species. The fields are read-only, as changing one would not reach the world.
    py::class_<TSpeciesInfo>(m, "Species", "A loaded species.")
        .def_readonly("index", &TSpeciesInfo::Index,
                      "Column in history, value of organisms()['species'].")
        .def_readonly("name", &TSpeciesInfo::Name)
        .def_readonly("colour", &TSpeciesInfo::Colour, "(red, green, blue), 0..255 each.")
        .def_readonly("path", &TSpeciesInfo::Path, "The library's file.")
        .def("__repr__", [](const TSpeciesInfo& s) {
            // py::repr adds the quotes and escapes: index 2 with the name Lovec gives Species(2,
            // 'Lovec').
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

    // The view refers to its world and holds no option values, so a view kept in a variable shows
    // later changes too, and each read or write is a job on the world's thread.
    auto options = py::class_<TOptionsView>(
        m, "Options",
        "The six simulation options of one world, read and set in place "
        "(world.options.EnergyPerStep = 3). Values are checked with the runner's limits: the "
        "flags take True/False or 0/1, EnergyPerStep 0..10, FoodGamma a number above 0 (it only "
        "changes pictures). A change holds from the next organism's turn.");
    for (const char* name : OptionNames) {
        // An own copy of the name, captured by value in both lambdas, which live as long as the
        // class does and so outlast this loop's variables.
        const std::string key = name;
        options.def_property(
            name, [key](const TOptionsView& v) { return GetOption(v, key); },
            [key](const TOptionsView& v, const py::object& value) {
                // A scratch set of options: SetOption needs the Python value and therefore runs
                // here, under the interpreter's lock, before the job starts. Only the field called
                // key is meaningful afterwards; the others hold defaults and must not be copied
                // into the world.
                TSimOptions checked;
                SetOption(checked, key, value); // a bad value raises here, nothing changed
                // Reading, changing one field and applying happen in a single job, so a change
                // another thread makes to a different option is not lost in between. For
                // EnergyPerStep = 3 the world's current options are taken, 3 is put in and the
                // other five stay. The last branch takes whatever name is left, so a new entry in
                // OptionNames needs a branch of its own. Capturing by reference works because Run
                // waits for the job.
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
            // One job copies all the options, so the dict shows them as they were at a single
            // moment; the Python values are then made on this thread.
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
        // "Options(" is 8 characters long, so the size exceeds 8 only after the first option has
        // been added, and the comma comes before the second and later ones.
        for (const char* name : OptionNames)
            text += std::string(text.size() > 8 ? ", " : "") + name + "=" +
                    std::string(py::repr(OptionValue(o, name)));
        return text + ")";
    });
    m.attr("Stopped") = StoppedType();
    // The type arrives ready made from StoppedType(), so its docstring is attached afterwards.
    py::setattr(m.attr("Stopped"), "__doc__",
                py::str("What ended a step(n, stop=...): condition (its text) and cycle (the "
                        "world's cycle when it held)."));

    // Holds parsed conditions only and no state of a world or a run, which is what lets one object
    // serve several worlds. The constructor passes its arguments to StopConditions, the same
    // function that World.step uses for its stop argument, so both accept the same forms.
    py::class_<TStopSet>(
        m, "Stop",
        "Stop conditions for World.step(n, stop=...), parsed once: Stop(\"extinct:Lovec\", "
        "\"count:Roj>=500\"). The forms are the sweeps' stop conditions:\n\n"
        "  extinct:NAME   NAME had organisms when the step() call began and has none\n"
        "  extinct:any    some species that had organisms then has none\n"
        "  count:NAME>=N  NAME has at least N organisms\n"
        "  count:NAME<=N  NAME has at most N organisms\n\n"
        "NAME is a species name, a..z in any case. A text of another form raises ValueError "
        "with the core's message. Each step() call arms the conditions anew on its world, so "
        "one Stop serves any number of calls and worlds.")
        .def(py::init(
                 [](const py::args& conditions) { return TStopSet{StopConditions(conditions)}; }),
             "Stop(*conditions): each a text of the forms above or another Stop.")
        .def_property_readonly(
            "conditions",
            [](const TStopSet& s) {
                // Built anew at each access and returned as a tuple, so the caller cannot alter
                // the set through it.
                py::list texts;
                for (const TStopCondition& c : s.Conditions)
                    texts.append(Text(c.Text()));
                return py::tuple(texts);
            },
            "The conditions' texts, in the order they are checked.")
        .def("__repr__", [](const TStopSet& s) {
            std::string text = "Stop(";
            for (size_t i = 0; i < s.Conditions.size(); ++i)
                text += (i ? ", " : "") + std::string(py::repr(Text(s.Conditions[i].Text())));
            return text + ")";
        });

    // The holder is TPyWorldPtr, the pointer type that the options getter hands to its view;
    // functions that need only the world itself take TPyWorld&.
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
    // The arguments come in as plain objects so that MakeWorld does the checking and can tell None
    // from a value; with integer parameters pybind11 would reject None before MakeWorld ran.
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
    // Even a plain number is read by a job on the world's thread, so this waits for a step(n)
    // under way in another thread. The lambda given to Run returns a C++ value, and pybind11
    // converts it once the lock is held again; the getters below follow the same pattern.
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
            // The job runs without the interpreter's lock, so it may only copy the species into
            // C++ strings and numbers. The Python objects are made from that copy in the loop
            // below, which touches nothing of the world.
            auto list = Run(w, [](TEnv& env) {
                std::vector<std::tuple<int32_t, std::string, TColor, std::string>> s;
                for (const auto& sp : env.SpeciesList)
                    s.emplace_back(sp->Index, sp->Name, sp->Color, sp->Path);
                return s;
            });
            std::vector<TSpeciesInfo> result;
            // Red is in the lowest byte of the colour: 0x000080FF gives (255, 128, 0).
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
            // The lambda returns the list by value, so it is copied on the world's thread and the
            // loop makes its Python strings from the copy.
            for (const TRejectedLibrary& r :
                 Run(w, [](TEnv& env) { return env.RejectedLibraries; }))
                result.push_back({Text(r.Path), Text(r.Reason)});
            return result;
        },
        "Libraries of the species folders that were not loaded, with their reasons.");
    // Takes the holder and not a TPyWorld&, because the view has to keep hold of the world's
    // pointer.
    world.def_property(
        "options", [](const TPyWorldPtr& w) { return TOptionsView{w}; },
        [](const TPyWorldPtr& w, const py::object& given) {
            TSimOptions current = Run(*w, [](TEnv& env) { return env.Options(); });
            // Reads Python values, so it runs on this thread between the two jobs. Starting from
            // the current options keeps those that a dict does not name, and anything raised here
            // comes before ApplyOptions, with the world unchanged.
            TSimOptions wanted = OptionsFrom(given, current);
            Run(*w, [&](TEnv& env) { env.ApplyOptions(wanted); });
        },
        "The world's options (see Options); assign a dict to set several at once.");
    world.def(
        "step",
        [](TPyWorld& w, const py::object& n, const py::object& stop) {
            // The conditions are parsed before Step is entered, so a text that cannot be parsed
            // raises before the world moves.
            return Step(w, n, StopConditions(stop));
        },
        "n"_a = 1, "stop"_a = py::none(),
        "Advances the world by n steps (0 or more) and returns how many were done.\n\n"
        "stop: None, a stop condition, a list of them or a zymora.Stop (see Stop for the "
        "forms). The conditions are checked after each step, as the sweeps check them; the "
        "first that holds ends the call early and world.stopped tells which and at which "
        "cycle. Without stop nothing is checked. A condition that cannot be parsed or names a "
        "species the world lacks raises ValueError before any step.\n\n"
        "Other Python threads run meanwhile. Ctrl+C stops after the step under way "
        "(KeyboardInterrupt). A species' fault, exception or time-out ends the step at its "
        "organism and raises PluginError; the world stays usable.");
    // step returns only the number of steps done; the reason for an early end has to be read here
    // before the next step call replaces it.
    world.def_property_readonly(
        "stopped", &Stopped,
        "What ended the last step() call: Stopped(condition, cycle), the text of the first "
        "stop condition that held and the world's cycle then, or None when no condition held "
        "(all n steps done, none given, Ctrl+C or a PluginError).");
    world.def("measure", &Measure, "name"_a,
              "The measure `name` of the world now, read by the core as the sweeps' "
              "[record] measures are: food (food on the cells), chem (the chemical layer's "
              "sum), orgfood (food held by organisms), orgs (live organisms), count:NAME, and "
              "the means of NAME's live organisms meanmass:NAME, meanenergy:NAME, "
              "meanvacuole:NAME (0.0 when none lives). NAME is a species name, a..z in any "
              "case. An int for the whole measures, a float for the means. An unknown measure "
              "or species raises ValueError with the core's message.");
    // compress has three states, so its default is None and not False: False explicitly overrules
    // the world's option, None follows it.
    world.def("save", &Save, "path"_a, "compress"_a = py::none(),
              "Writes the world to an .env file through a temporary file that replaces the old "
              "one only when complete. compress: None as the option CompressENVFiles says, "
              "True or False to choose for this file.");
    // The flag picks the layer, false for food and true for chemicals; SetLayer below uses the
    // same meaning.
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
    // The flag chooses the period of the counters: false since the world was made or read, true
    // for the last step alone.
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
    // Each argument defaults to None so that Kill can see which of the cell and the species were
    // given.
    world.def("kill", &Kill, "x"_a = py::none(), "y"_a = py::none(), "species"_a = py::none(),
              "Kills the organisms on cell (x, y), of a species, or of a species on a cell, as "
              "the user's kill; returns how many.");
    // The arguments go x first, while arrays are indexed [y, x]: after set_food(200, x=3, y=4) the
    // new value is read as world.food[4, 3].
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
    // Height comes first in the shape: a world 256 wide and 128 high at scale 2 gives (256, 512,
    // 3).
    world.def("picture", &Picture, "scale"_a = 1,
              "The world drawn as `zymora-cli run --png` draws it (food and organisms), "
              "scale pixels per cell side (1..64): a read-only numpy.uint8 array of shape "
              "(height * scale, width * scale, 3), RGB.");
    world.def("png", &Png, "scale"_a = 4, "The picture as the bytes of a PNG file.");
    // Jupyter and IPython call this method without arguments to show an object as an image, so the
    // scale is fixed here, at png's default of 4: a 256 x 256 world appears as 1024 x 1024 pixels.
    world.def("_repr_png_", [](TPyWorld& w) { return Png(w, py::int_(4)); });
    world.def(
        "_check",
        [](TPyWorld& w) {
            // The option is read in the same job as the check, so the flag and the state it
            // applies to belong together. It tells CheckWorld whether the organisms' food total is
            // to be compared as well.
            return Run(w,
                       [](TEnv& env) { return CheckWorld(env, env.Options().DistributeEnergy); });
        },
        "The world's bookkeeping checked against its organisms (tests/support/WorldCheck): '' "
        "when it holds, else what broke. With DistributeEnergy off the food held by organisms "
        "is not checked: a death then leaves it above their sum by design.");
    world.def("__repr__", [](TPyWorld& w) {
        // A single job builds the whole text, so size, cycle and count describe one moment. Only a
        // std::string is made there, which needs no interpreter lock; an example is <zymora.World
        // 256x256, cycle 10, 42 organisms>.
        return Run(w, [](TEnv& env) {
            return "<zymora.World " + std::to_string(env.Width) + "x" + std::to_string(env.Height) +
                   ", cycle " + std::to_string(env.Cycle) + ", " +
                   std::to_string(env.Orgs().size()) + " organisms>";
        });
    });

    // seed defaults to None and not to 0, because 0 is itself a valid seed.
    m.def("open", &OpenWorld, "path"_a, "seed"_a = py::none(), "species_dirs"_a = py::none(),
          "Reads a world from an .env file (as `zymora-cli run --open`), then seeds it when seed "
          "is given. Organisms of species that are not loaded are left out with a "
          "UserWarning.");
    // The limit belongs to the process and not to a world, so no job is handed to a world's thread
    // here.
    m.def(
        "call_timeout",
        [](const py::object& seconds) {
            // Python gives seconds and the watchdog keeps milliseconds: 5 is stored as 5000. The
            // range is checked before the multiplication, so the largest product, 3600 * 1000 =
            // 3600000, fits in int32_t. With None nothing is set and the call only reads.
            if (!seconds.is_none())
                SetPluginCallTimeout(
                    int32_t(1000 * CheckRange(WholeNumber(seconds, "call_timeout"), 0,
                                              MaxCallTimeoutSeconds, "limit volání")));
            // Read back from the watchdog, so the same line answers both the setting and the
            // asking call: 5000 / 1000 = 5.
            return PluginCallTimeout() / 1000;
        },
        "seconds"_a = py::none(),
        "The limit of one call of a species' code in whole seconds (0: none, at most 3600, "
        "default 5), as the runner's --call-timeout; sets it when seconds is given and returns "
        "it. It holds for every world of the process.");
}
