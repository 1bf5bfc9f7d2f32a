// Where in the loaded code an address lies: the library, the offset in its
// file's address space, the function from the file's own symbol table and,
// when the library carries debug information, the source line. Reads the
// library's file, so it belongs after a fault only, never on the hot path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct TCodeLocation {
    std::string LibraryPath; // as the dynamic linker knows it
    uint64_t Offset = 0;     // the address in the file's own address space
    std::string Function;    // empty when no symbol covers the address
    std::string SourceFile;  // without its folder; empty without debug information
    int Line = 0;
};

// Nullopt when the address lies in no loaded object (a jump to nowhere).
std::optional<TCodeLocation> LocateCode(const void* address);

// "Cuchac.so+0x11a9 (HledejPotravu, cuchac.c:42)", "Cuchac.so+0x11a9
// (HledejPotravu)" or just "Cuchac.so+0x11a9".
std::string FormatCodeLocation(const TCodeLocation& location);

// The source file and line of an address in the file's own address space,
// from its DWARF line table; nullopt when the file has none for it.
std::optional<std::pair<std::string, int>> SourceLineAt(const std::string& path, uint64_t address);
