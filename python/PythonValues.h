// Values between Python and the core: texts and paths as bytes, whole
// numbers checked as such, read-only numpy arrays. Called with the
// interpreter's lock held.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

namespace py = pybind11;

// Names and paths come from file names, which need not be UTF-8: bytes that
// are not become lone surrogates, as os.fsdecode gives them, and go back to
// the same bytes (NameBytes).
py::str Text(const std::string& text);

// A species name from Python (str or bytes) as the core's bytes.
std::string NameBytes(const py::handle& name);

// A path from Python (str, bytes or os.PathLike) as the bytes of the file
// name, as os.fsencode gives them.
std::string FsPath(const py::handle& path);

// An int of Python or numpy (bool refused: True is no count or coordinate).
int64_t WholeNumber(const py::handle& value, const std::string& what);

// Marks `array` read-only and returns it.
py::array ReadOnly(py::array array);

// A read-only numpy copy of `values`.
template <class T> py::array Column(const std::vector<T>& values) {
    return ReadOnly(py::array_t<T>(py::ssize_t(values.size()), values.data()));
}
