/*
 * Thin wrappers over the dynamic loader and the file system that report failure through their
 * return values. A handle from LoadPluginLibrary serves the export lookups and ends in
 * UnloadPluginLibrary. The error text must be fetched straight after the failed load, because
 * dlerror forgets its message once read.
 */
#include "core/plugin/PluginLibrary.h"

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

void* LoadPluginLibrary(const std::string& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

std::string PluginLoaderError(const std::string& path) {
    const char* text = dlerror();
    if (!text) return {};
    std::string message = text;
    // With path "/a/b.so", the text "/a/b.so: invalid ELF header" becomes "invalid ELF header".
    if (message.starts_with(path + ": ")) message.erase(0, path.size() + 2);
    return message;
}

void* FindPluginExport(void* module, const char* name) {
    return dlsym(module, name);
}

void UnloadPluginLibrary(void* module) {
    if (module) dlclose(module);
}

std::string ProgramPath() {
    char buf[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n <= 0 ? std::string() : std::string(buf, size_t(n));
}

std::string ProgramFolder() {
    std::string path = ProgramPath();
    auto slash = path.rfind('/');
    // For "/zymora" the result is empty, so appending "/" and a name still gives a path from the
    // root.
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

int FolderAccessError(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return errno;
    closedir(dir);
    return 0;
}

std::vector<std::string> ListFilesWithExtension(const std::string& folder, const std::string& ext) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        // Keeps the subtraction below from wrapping, and skips a file named just ".so".
        if (name.size() <= ext.size()) continue;
        if (strcasecmp(name.c_str() + name.size() - ext.size(), ext.c_str()) != 0) continue;
        // Folders are not species, whatever their name; links count as what they point to.
        struct stat st;
        if (stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(std::move(name));
    }
    closedir(dir);
    return names;
}
