/*
 * Converts names, paths, integers and arrays at the border with Python, checking the type before
 * the value. Failures of the Python C API are rethrown as the pending Python error, and new
 * references are stolen into pybind11 objects so that they are released.
 */
#include "python/PythonValues.h"

// A lone byte 0xE9 becomes U+DCE9, which NameBytes encodes back to 0xE9.
py::str Text(const std::string& text) {
    PyObject* decoded =
        PyUnicode_DecodeUTF8(text.data(), py::ssize_t(text.size()), "surrogateescape");
    if (!decoded) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

std::string NameBytes(const py::handle& name) {
    if (py::isinstance<py::bytes>(name)) return name.cast<std::string>();
    if (!py::isinstance<py::str>(name)) throw py::type_error("jméno druhu musí být str");
    PyObject* encoded = PyUnicode_AsEncodedString(name.ptr(), "utf-8", "surrogateescape");
    if (!encoded) throw py::error_already_set();
    return py::reinterpret_steal<py::bytes>(encoded).cast<std::string>();
}

std::string FsPath(const py::handle& path) {
    // Checked here so that a wrong type gets this module's message instead of the one from
    // os.fsencode.
    if (!py::isinstance<py::str>(path) && !py::isinstance<py::bytes>(path) &&
        !py::hasattr(path, "__fspath__"))
        throw py::type_error("cesta musí být str, bytes nebo os.PathLike");
    return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

int64_t WholeNumber(const py::handle& value, const std::string& what) {
    if (py::isinstance<py::bool_>(value) || PyFloat_Check(value.ptr()) ||
        !PyIndex_Check(value.ptr()))
        throw py::type_error(what + " musí být celé číslo, ne " +
                             std::string(py::str(py::type::of(value).attr("__name__"))));
    // Beyond int64 it stands at the nearer end, so the range check names it.
    py::int_ number(py::reinterpret_borrow<py::object>(value));
    // Set to 1 or -1 by the sign of a number that does not fit: 2**70 yields INT64_MAX and -2**70
    // yields INT64_MIN.
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (overflow) return overflow > 0 ? INT64_MAX : INT64_MIN;
    return n;
}

py::array ReadOnly(py::array array) {
    array.attr("flags").attr("writeable") = false;
    return array;
}
