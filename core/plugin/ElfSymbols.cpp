/*
 * Reads ELF files through libelf, opening the file anew for each request. TElfFile holds the
 * descriptor and handle, FindTable picks the section and ReadTable copies its defined symbols into
 * plain structures that outlive the handle. FunctionAtAddress searches those copies and hands the
 * winner to DemangledName. Apart from HasElfMagic, a file that cannot be read gives an empty
 * result, not an error.
 */
#include "core/plugin/ElfSymbols.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// An open file descriptor and the libelf handle on it.
class TElfFile {
public:
    explicit TElfFile(const std::string& path) {
        // libelf requires this version handshake before its other calls.
        if (elf_version(EV_CURRENT) == EV_NONE) return;
        Fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (Fd < 0) return;
        Elf = elf_begin(Fd, ELF_C_READ_MMAP, nullptr);
        // elf_begin also accepts archives and unknown files; dropping the handle makes Handle()
        // null, the one failure sign callers test.
        if (Elf && elf_kind(Elf) != ELF_K_ELF) {
            elf_end(Elf);
            Elf = nullptr;
        }
    }
    ~TElfFile() {
        // The handle goes before the descriptor it was opened on.
        if (Elf) elf_end(Elf);
        if (Fd >= 0) close(Fd);
    }
    TElfFile(const TElfFile&) = delete;
    TElfFile& operator=(const TElfFile&) = delete;

    ::Elf* Handle() const { return Elf; }

private:
    int Fd = -1;
    ::Elf* Elf = nullptr;
};

// Returns the first section of the type. header is also overwritten by sections that do not match,
// so it is meaningful only when the result is not null.
Elf_Scn* FindTable(Elf* elf, Elf64_Word type, GElf_Shdr& header) {
    for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn; scn = elf_nextscn(elf, scn))
        if (gelf_getshdr(scn, &header) && header.sh_type == type) return scn;
    return nullptr;
}

std::vector<TElfSymbol> ReadTable(Elf* elf, TElfTable table) {
    std::vector<TElfSymbol> symbols;
    GElf_Shdr header;
    Elf_Scn* scn = FindTable(elf, table == TElfTable::Dynamic ? SHT_DYNSYM : SHT_SYMTAB, header);
    // An entry size of zero would make the division below divide by zero.
    if (!scn || header.sh_entsize == 0) return symbols;
    Elf_Data* data = elf_getdata(scn, nullptr);
    if (!data) return symbols;
    const size_t count = header.sh_size / header.sh_entsize;
    for (size_t i = 0; i < count; ++i) {
        GElf_Sym sym;
        // Undefined entries are imports; their code lies in another object.
        if (!gelf_getsym(data, int(i), &sym) || sym.st_shndx == SHN_UNDEF) continue;
        // sh_link of a symbol table is the index of the section that holds its names.
        const char* name = elf_strptr(elf, header.sh_link, sym.st_name);
        if (!name || !*name) continue;
        const int type = GELF_ST_TYPE(sym.st_info);
        const int bind = GELF_ST_BIND(sym.st_info);
        const int visibility = GELF_ST_VISIBILITY(sym.st_other);
        TElfSymbol s;
        s.Name = name;
        s.Value = sym.st_value;
        s.Size = sym.st_size;
        s.Function = type == STT_FUNC || type == STT_GNU_IFUNC;
        s.Exported = (bind == STB_GLOBAL || bind == STB_WEAK) &&
                     (visibility == STV_DEFAULT || visibility == STV_PROTECTED);
        symbols.push_back(std::move(s));
    }
    return symbols;
}

} // namespace

std::optional<bool> HasElfMagic(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    unsigned char magic[SELFMAG];
    ssize_t n;
    do
        n = read(fd, magic, sizeof magic);
    while (n < 0 && errno == EINTR);
    // close may change errno, and the caller is promised the error of the read.
    const int error = errno;
    close(fd);
    if (n < 0) {
        errno = error;
        return std::nullopt;
    }
    // A file shorter than the magic number gives false, not nullopt: it was readable, just not
    // ELF.
    return n == SELFMAG && std::memcmp(magic, ELFMAG, SELFMAG) == 0;
}

std::vector<TElfSymbol> ReadElfSymbols(const std::string& path, TElfTable table) {
    TElfFile file(path);
    if (!file.Handle()) return {};
    return ReadTable(file.Handle(), table);
}

std::string FunctionAtAddress(const std::string& path, uint64_t address) {
    TElfFile file(path);
    if (!file.Handle()) return {};
    std::vector<TElfSymbol> symbols = ReadTable(file.Handle(), TElfTable::Full);
    if (symbols.empty()) symbols = ReadTable(file.Handle(), TElfTable::Dynamic);
    // The closest function starting at or below the address, provided its
    // body reaches the address: past its end lies code the table does not
    // name (a stripped file's static functions), which is better left unnamed.
    const TElfSymbol* best = nullptr;
    // The table need not be sorted, so every entry is looked at; among functions with the same
    // start the first one stays.
    for (const TElfSymbol& s : symbols)
        if (s.Function && s.Value <= address && (!best || s.Value > best->Value)) best = &s;
    // A function at 0x1000 of size 0x40 ends before 0x1040, so 0x1050 gets no name. Size 0 means
    // the length is unknown, and the closest start is then accepted.
    if (!best || (best->Size > 0 && address >= best->Value + best->Size)) return {};
    return DemangledName(best->Name);
}

std::string DemangledName(const std::string& name) {
    // The demangler also reads bare type codes, so without this test a C function named "i" would
    // come back as "int".
    if (!name.starts_with("_Z")) return name;
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> text(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
    return status == 0 && text ? std::string(text.get()) : name;
}
