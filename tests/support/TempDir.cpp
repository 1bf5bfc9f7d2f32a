/*
 * Creates a uniquely named folder with mkdtemp and deletes it recursively on destruction.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

TTempDir::TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zymora-test-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so the buffer must be writable.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    Dir = pattern;
}

TTempDir::~TTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
}

void TTempDir::Copy(const std::string& source, const std::string& name) const {
    std::filesystem::copy_file(source, *this / name);
}
