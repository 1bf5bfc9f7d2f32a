// Test helper: a fresh, empty folder under the system's temporary folder that
// is removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class TTempDir {
public:
    // Throws std::runtime_error when no folder can be made.
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return Dir; }
    // The path of `name` inside the folder.
    std::filesystem::path operator/(std::string_view name) const {
        return std::filesystem::path(Dir) / name;
    }
    // Copies the file `source` into the folder under `name`.
    void Copy(const std::string& source, const std::string& name) const;

private:
    std::string Dir;
};
