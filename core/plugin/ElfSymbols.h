// Reading a shared library's symbol tables straight from its file, for the
// diagnostics of species libraries: which names a library that was not loaded
// does export, and which function holds an address. The dynamic linker knows
// the exported symbols only; the file's own .symtab also names the static and
// hidden functions, unless the library was stripped.
//
// None of this runs on the simulation's hot path: only while loading species
// and after a plug-in fault.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TElfSymbol {
    std::string Name;   // as stored (C++ names mangled)
    uint64_t Value = 0; // the address in the file's own address space
    uint64_t Size = 0;
    bool Function = false; // STT_FUNC or STT_GNU_IFUNC
    bool Exported = false; // defined, global or weak, default or protected visibility
};

enum class TElfTable {
    Dynamic, // .dynsym: what the dynamic linker sees
    Full,    // .symtab: every symbol the link kept; absent in a stripped file
};

// Whether the file begins with the ELF magic number. Nullopt with errno set
// when the file cannot be opened or read.
std::optional<bool> HasElfMagic(const std::string& path);

// The defined symbols of one table; empty when the file is no ELF file or
// has no such table.
std::vector<TElfSymbol> ReadElfSymbols(const std::string& path, TElfTable table);

// The function whose body holds `address` (an address in the file's own
// address space), from .symtab when the file has one, else from .dynsym;
// C++ names demangled. Empty when no function is known to cover it.
std::string FunctionAtAddress(const std::string& path, uint64_t address);

// The readable form of a C++ name ("OrgRun(IOrg*)"); other names unchanged.
std::string DemangledName(const std::string& name);
