/*
 * Changes cells and organisms in two stages: Python values are converted and checked on the
 * calling thread, then a single job applies them to the environment. Layer edits let numpy work
 * out the selection on scratch arrays of the world's size, so slices and broadcasting follow its
 * rules. Checks that need the environment itself, such as coordinates and species names, run at
 * the start of the job, ahead of the first change.
 */
#include "python/PyWorld.h"
#include "python/PythonValues.h"
#include "python/WorldArguments.h"

#include "core/base/ZymError.h"
#include "core/world/Env.h"
#include "core/world/Org.h"

#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

// x or y of set_food/set_chem: None (every row or column), a slice, or an
// index inside the world.
py::object Selector(const py::handle& given, int32_t size, const char* what) {
    if (given.is_none()) return py::slice(py::none(), py::none(), py::none());
    if (py::isinstance<py::slice>(given)) return py::reinterpret_borrow<py::object>(given);
    // Negative indices are refused rather than counted from the end: for size 10, -1 is an error
    // and 9 is the last index.
    return py::int_(CheckRange(WholeNumber(given, what), 0, size - 1, what));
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

} // namespace

void SetLayer(TPyWorld& world, bool chem, const py::object& value, const py::handle& x,
              const py::handle& y) {
    const char* name = chem ? "set_chem" : "set_food";
    auto [width, height] = Run(world, [](TEnv& env) { return std::pair(env.Width, env.Height); });
    py::module_ np = py::module_::import("numpy");
    // Rows come first in the arrays, so y leads the key although callers name x first.
    const py::tuple key = py::make_tuple(Selector(y, height, "y"), Selector(x, width, "x"));
    py::object values = np.attr("asarray")(value);
    const std::string kind = py::str(values.attr("dtype").attr("kind"));
    // Only signed and unsigned integer arrays pass; floats and bools have other kinds and are
    // refused instead of being rounded or cast.
    if (kind != "i" && kind != "u")
        throw py::type_error(std::string(name) +
                             ": hodnota musí být celé číslo nebo pole celých "
                             "čísel, ne " +
                             std::string(py::str(values.attr("dtype"))));
    // The size is tested first because numpy's min and max raise on an empty array. The range must
    // be checked before astype, which would wrap 256 to 0.
    if (values.attr("size").cast<int64_t>() > 0 && (py::int_(values.attr("min")()) < py::int_(0) ||
                                                    py::int_(values.attr("max")()) > py::int_(255)))
        BadArgument(std::string(name) + ": hodnoty musí ležet v rozsahu 0..255");
    py::array_t<uint8_t> target({py::ssize_t(height), py::ssize_t(width)});
    py::array_t<bool> mask({py::ssize_t(height), py::ssize_t(width)});
    // Only the mask is cleared; `target` stays uninitialised outside the selection, so its cells
    // may be used only where the mask is set.
    std::memset(mask.mutable_data(), 0, size_t(width) * size_t(height));
    try {
        mask[key] = py::bool_(true);
        // The same key writes both arrays, so they agree on the selection. A single number spreads
        // over all of it, while 3 values for a row of 4 cells make numpy raise ValueError.
        target[key] = values.attr("astype")(np.attr("uint8"));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        BadArgument(std::string(name) + ": tvar hodnoty " +
                    std::string(py::str(values.attr("shape"))) + " neodpovídá výběru " +
                    std::string(py::str(mask[key].attr("shape"))));
    }
    // Plain copies, because the job runs without the interpreter's lock and should not touch numpy
    // objects.
    std::vector<uint8_t> cells(target.data(), target.data() + size_t(width) * size_t(height));
    std::vector<uint8_t> chosen(mask.data(), mask.data() + size_t(width) * size_t(height));
    Run(world, [&](TEnv& env) {
        for (int32_t cy = 0; cy < height; ++cy)
            for (int32_t cx = 0; cx < width; ++cx) {
                const size_t i = size_t(cy) * size_t(width) + size_t(cx);
                if (!chosen[i]) continue;
                // Setters are called only for cells whose value differs, so writing a layer's own
                // values back changes nothing.
                if (chem && env.GetChem(cx, cy) != cells[i]) env.SetChem(cx, cy, cells[i]);
                if (!chem && env.GetFood(cx, cy) != cells[i]) env.SetFood(cx, cy, cells[i]);
            }
    });
}

void Add(TPyWorld& world, const py::handle& name, const py::handle& x, const py::handle& y,
         const py::handle& count) {
    const std::string species = NameBytes(name);
    const int64_t cx = WholeNumber(x, "x"), cy = WholeNumber(y, "y");
    const int64_t n = CheckRange(WholeNumber(count, "count"), 1, 1000000, "počet organismů");
    Run(world, [&](TEnv& env) {
        CheckRange(cx, 0, env.Width - 1, "souřadnice X");
        CheckRange(cy, 0, env.Height - 1, "souřadnice Y");
        // Called for its exception alone: an unknown name ends the job before the first organism
        // is added.
        KnownSpecies(env, species);
        for (int64_t i = 0; i < n; ++i)
            env.AddUserOrg(species.c_str(), int32_t(cx), int32_t(cy));
    });
}

int32_t Kill(TPyWorld& world, const py::handle& x, const py::handle& y, const py::handle& name) {
    const std::optional<std::string> species =
        name.is_none() ? std::nullopt : std::optional(NameBytes(name));
    // Both or neither must be given, which is why testing `cx` alone is enough inside the job.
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
        // Victims are gathered first and killed in one call, so the list is not altered while it
        // is being walked. A missing filter matches everything: with only a species given, its
        // organisms on all cells are taken; with both, just those on that cell. No match gives an
        // empty list.
        std::vector<TOrg*> doomed;
        for (TOrg* o : env.Orgs())
            if ((!cx || (o->X == *cx && o->Y == *cy)) && (!only || o->SpeciesRec == only))
                doomed.push_back(o);
        return env.KillOrgs(doomed);
    });
}
