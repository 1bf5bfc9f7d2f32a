#include "python/PyWorld.h"
#include "python/PythonValues.h"

#include "core/base/ZymError.h"
#include "core/world/Env.h"
#include "core/world/Measure.h"

#include <stdexcept>

namespace {

// A measure's name or a stop condition's text: a str, as the core's bytes
// (lone surrogates back to the file name's bytes, as NameBytes).
std::string CoreText(const py::handle& text, const char* what) {
    if (!py::isinstance<py::str>(text))
        throw py::type_error(std::string(what) + ", ne " +
                             std::string(py::str(py::type::of(text).attr("__name__"))));
    return NameBytes(text);
}

// The core's parse error as Python's ValueError, its message kept whole.
[[noreturn]] void RaiseValueError(const std::string& message) {
    PyErr_SetObject(PyExc_ValueError, Text(message).ptr());
    throw py::error_already_set();
}

void AddConditions(std::vector<TStopCondition>& out, const py::handle& given) {
    if (py::isinstance<TStopSet>(given)) {
        const TStopSet& set = given.cast<const TStopSet&>();
        out.insert(out.end(), set.Conditions.begin(), set.Conditions.end());
        return;
    }
    const std::string text = CoreText(given, "podmínka zastavení musí být str nebo zymora.Stop");
    try {
        out.push_back(TStopCondition::Parse(text));
    } catch (const EZymError& e) {
        RaiseValueError(e.what());
    }
}

} // namespace

py::object StoppedType() {
    // Made once and kept to the process's end: never destroyed after the
    // interpreter.
    static py::object* type = new py::object(
        py::module_::import("collections").attr("namedtuple")("Stopped", "condition cycle"));
    return *type;
}

std::vector<TStopCondition> StopConditions(const py::handle& stop) {
    std::vector<TStopCondition> conditions;
    if (stop.is_none()) return conditions;
    if (py::isinstance<py::str>(stop) || py::isinstance<TStopSet>(stop)) {
        AddConditions(conditions, stop);
        return conditions;
    }
    if (!py::isinstance<py::iterable>(stop))
        throw py::type_error("stop musí být str, zymora.Stop, jejich seznam nebo None");
    for (auto item : py::iter(stop))
        AddConditions(conditions, item);
    return conditions;
}

py::object Stopped(TPyWorld& world) {
    const std::optional<TStopHeld> held = Run(world, [&world](TEnv&) { return world.Stopped; });
    if (!held) return py::none();
    return StoppedType()(Text(held->Condition), held->Cycle);
}

py::object Measure(TPyWorld& world, const py::handle& name) {
    std::optional<TMeasure> measure;
    try {
        measure = TMeasure::Parse(CoreText(name, "veličina musí být str"));
    } catch (const EZymError& e) {
        RaiseValueError(e.what());
    }
    std::string unknown; // the core's message for a species the world lacks
    const double value = Run(world, [&](TEnv& env) {
        try {
            return measure->Value(env);
        } catch (const EZymError& e) {
            unknown = e.what();
            return 0.0;
        }
    });
    if (!unknown.empty()) RaiseValueError(unknown);
    if (measure->IsWhole()) return py::int_(int64_t(value));
    return py::float_(value);
}
