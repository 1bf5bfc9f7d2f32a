/*
 * Turns an address in the running process into a place a person can look up. LocateCode asks the
 * dynamic linker for the object and its load offset, then uses the file address for both the
 * symbol lookup and SourceLineAt, which reads the DWARF data through libdw. FormatCodeLocation
 * joins whatever was found. Missing symbols or debug information just leave their fields empty.
 */
#include "core/plugin/CodeLocation.h"

#include "core/plugin/ElfSymbols.h"
#include "core/plugin/PluginLibrary.h"

#include <dlfcn.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>

namespace {

std::string BaseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The compilation unit whose code covers the address: through .debug_aranges
// when the file has it, else by asking every unit.
bool FindUnit(Dwarf* dwarf, Dwarf_Addr address, Dwarf_Die& unit) {
    // On success, here or in the loop below, unit is left holding the unit that was found.
    if (dwarf_addrdie(dwarf, address, &unit)) return true;
    Dwarf_CU* cu = nullptr;
    Dwarf_Die subdie;
    // dwarf_get_units returns 0 for each unit it delivers, so both the end of the list and an
    // error stop the loop.
    while (dwarf_get_units(dwarf, cu, &cu, nullptr, nullptr, &unit, &subdie) == 0)
        if (dwarf_haspc(&unit, address) > 0) return true;
    return false;
}

} // namespace

// Takes a file address, not one of the running process; LocateCode subtracts the load offset
// first.
std::optional<std::pair<std::string, int>> SourceLineAt(const std::string& path, uint64_t address) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::pair<std::string, int>> result;
    if (Dwarf* dwarf = dwarf_begin(fd, DWARF_C_READ)) {
        Dwarf_Die unit;
        int line = 0;
        if (FindUnit(dwarf, address, unit))
            if (Dwarf_Line* entry = dwarf_getsrc_die(&unit, address))
                if (const char* file = dwarf_linesrc(entry, nullptr, nullptr);
                    file && dwarf_lineno(entry, &line) == 0 && line > 0)
                    result.emplace(BaseName(file), line);
        // The file name belongs to the libdw handle, so the result had to copy it before this; the
        // descriptor is closed after the handle that reads from it.
        dwarf_end(dwarf);
    }
    close(fd);
    return result;
}

std::optional<TCodeLocation> LocateCode(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) ||
        !map)
        return std::nullopt;
    TCodeLocation location;
    // The main program's link map has no name; its file is the executable.
    location.LibraryPath = info.dli_fname && *info.dli_fname ? info.dli_fname : ProgramPath();
    // l_addr is what the file's own addresses were moved by when it was mapped.
    location.Offset = uint64_t(reinterpret_cast<uintptr_t>(address) - map->l_addr);
    // Both lookups take the offset: an address of 0x7f00000011a9 in a library moved by
    // 0x7f0000000000 is looked up as 0x11a9.
    location.Function = FunctionAtAddress(location.LibraryPath, location.Offset);
    if (auto line = SourceLineAt(location.LibraryPath, location.Offset)) {
        location.SourceFile = line->first;
        location.Line = line->second;
    }
    return location;
}

std::string FormatCodeLocation(const TCodeLocation& location) {
    char offset[32];
    std::snprintf(offset, sizeof offset, "+0x%" PRIx64, location.Offset);
    std::string text = BaseName(location.LibraryPath) + offset;
    std::string detail = location.Function;
    if (!location.SourceFile.empty()) {
        // The comma is needed only between two parts; with a source line but no function the
        // brackets hold just "cuchac.c:42".
        if (!detail.empty()) detail += ", ";
        detail += location.SourceFile + ":" + std::to_string(location.Line);
    }
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}
