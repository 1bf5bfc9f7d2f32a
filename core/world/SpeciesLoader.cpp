// Finding, checking and loading the species plug-ins, and looking species up
// by name.
#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"
#include "core/plugin/ElfSymbols.h"
#include "core/plugin/GuardedLoad.h"
#include "core/plugin/LibraryCopy.h"
#include "core/plugin/LibraryDiagnosis.h"
#include "core/plugin/PluginFault.h"
#include "core/plugin/PluginLibrary.h"
#include "core/world/Env.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <strings.h>

namespace {

// The name folded to lower case as wide characters in the current locale, for
// sorting without regard to case; bytes that do not decode are kept as they are.
std::wstring CollationKey(const std::string& name) {
    std::wstring out;
    std::mbstate_t state{};
    const char* p = name.c_str();
    const char* end = p + name.size();
    while (p < end) {
        wchar_t wc;
        size_t n = std::mbrtowc(&wc, p, size_t(end - p), &state);
        if (n == size_t(-1) || n == size_t(-2) || n == 0) {
            wc = wchar_t(static_cast<unsigned char>(*p));
            n = 1;
            state = {};
        }
        out.push_back(wchar_t(std::towlower(wint_t(wc))));
        p += n;
    }
    return out;
}

// The name without extension, cut to 63 bytes without splitting a UTF-8
// character.
std::string SpeciesNameOf(const std::string& fileName) {
    std::string name = fileName.substr(0, fileName.rfind('.'));
    if (name.size() > size_t(MaxSpeciesName)) {
        size_t cut = MaxSpeciesName;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name;
}

} // namespace

bool SameSpeciesName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
        if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

namespace {

// The .so files of `folder`, in collation order without regard to case.
std::vector<std::string> SortedLibraryNames(const std::string& folder) {
    std::vector<std::string> names = ListFilesWithExtension(folder, ".so");
    std::vector<std::pair<std::wstring, std::string>> keyed;
    for (auto& n : names)
        keyed.emplace_back(CollationKey(n), std::move(n));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        int c = std::wcscoll(a.first.c_str(), b.first.c_str());
        return c != 0 ? c < 0 : a.second < b.second;
    });
    names.clear();
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
    return names;
}

std::string FolderErrorText(const std::string& folder, int error) {
    if (error == ENOENT) return "Složka druhů \"" + folder + "\" neexistuje.";
    return "Složku druhů \"" + folder + "\" nelze přečíst: " + ErrnoText(error) + ".";
}

struct TOpenedLibrary {
    void* Module = nullptr;
    ZymOrgRunFn OrgRun = nullptr;
    std::string Reason; // empty when the library is a species
};

// Loads the library at `path` and checks it is a species: both exports
// there, and the interface version it asks for the one this program offers.
// A library that is not is unloaded again, and Reason says why.
TOpenedLibrary OpenSpeciesLibrary(const std::string& path) {
    TOpenedLibrary result;
    std::optional<bool> elf = HasElfMagic(path);
    if (!elf) {
        result.Reason = UnreadableReason(errno);
        return result;
    }
    if (!*elf) {
        result.Reason = NotElfReason();
        return result;
    }
    void* module = LoadWatchedPluginLibrary(path);
    if (!module) {
        result.Reason = LoaderReason(PluginLoaderError(path));
        return result;
    }
    auto version =
        reinterpret_cast<ZymOrgRequiredVersionFn>(FindPluginExport(module, "OrgRequiredVersion"));
    auto run = reinterpret_cast<ZymOrgRunFn>(FindPluginExport(module, "OrgRun"));
    if (!run) result.Reason = MissingExportReason(path, "OrgRun");
    if (!version)
        result.Reason +=
            (result.Reason.empty() ? "" : "; ") + MissingExportReason(path, "OrgRequiredVersion");
    if (result.Reason.empty()) {
        std::vector<TRejectedLibrary> failed;
        const uint32_t asked = GuardedRequiredVersion(version, path, failed);
        if (!failed.empty()) {
            // Faulted, threw or ran out of time: its destructors are as
            // suspect as its code, so the library stays mapped.
            result.Reason = failed.front().Reason;
            return result;
        }
        if (asked != ZYM_ORG_VERSION) result.Reason = VersionReason(asked);
    }
    if (!result.Reason.empty()) {
        UnloadPluginLibrary(module);
        return result;
    }
    result.Module = module;
    result.OrgRun = run;
    return result;
}

} // namespace

void TEnv::LoadSpecies(const std::vector<std::string>& folders, bool required,
                       const TLibraryCopies* copies) {
    FOwner.Check("TEnv::LoadSpecies");
    // Folders named by the user are all checked before anything is loaded.
    if (required)
        for (const std::string& folder : folders)
            if (int error = FolderAccessError(folder))
                throw EZymError(FolderErrorText(folder, error));

    FSpeciesCount = 0;
    std::vector<size_t> folderOf; // per SpeciesList entry, its index in `folders`
    for (size_t f = 0; f < folders.size(); ++f) {
        const std::string& folder = folders[f];
        if (int error = FolderAccessError(folder)) {
            // A default folder may well not exist; one that cannot be read is said.
            if (error != ENOENT)
                RejectedLibraries.push_back({folder, "složku nelze přečíst: " + ErrnoText(error)});
            continue;
        }
        for (const std::string& name : SortedLibraryNames(folder)) {
            if (OnLoadSpecies) OnLoadSpecies(this, name);
            const std::string path = folder + "/" + name;
            std::string loadPath = path;
            if (copies) {
                if (const auto failed = copies->Failures.find(path);
                    failed != copies->Failures.end()) {
                    RejectedLibraries.push_back({path, failed->second});
                    continue;
                }
                if (const auto copy = copies->Copies.find(path); copy != copies->Copies.end())
                    loadPath = copy->second;
            }
            TOpenedLibrary library = OpenSpeciesLibrary(loadPath);
            if (!library.Module) {
                RejectedLibraries.push_back({path, library.Reason});
                continue;
            }
            const std::string speciesName = SpeciesNameOf(name);
            TSpecies* species = nullptr;
            for (size_t i = 0; i < SpeciesList.size() && !species; ++i)
                if (folderOf[i] != f &&
                    SameSpeciesName(SpeciesList[i]->Name.c_str(), speciesName.c_str())) {
                    species = SpeciesList[i].get();
                    folderOf[i] = f;
                    RejectedLibraries.push_back({species->Path, ReplacedReason(path)});
                    UnloadPluginLibrary(species->Module);
                }
            if (!species) {
                SpeciesList.push_back(std::make_unique<TSpecies>());
                folderOf.push_back(f);
                species = SpeciesList.back().get();
                species->Color = SpeciesColors[size_t(FSpeciesCount) % SpeciesColors.size()];
                species->Index = FSpeciesCount++;
            }
            species->Name = speciesName;
            species->FileName = name;
            species->Path = path;
            species->Module = library.Module;
            species->OrgRun = library.OrgRun;
            NoteSpeciesLibrary(species->Name.c_str(), name.c_str(),
                               CodeRangeOf(reinterpret_cast<const void*>(library.OrgRun)));
        }
    }
    FHistory.assign(size_t(FSpeciesCount) * HistorySlots, 0);
    if (OnLoadSpecies) OnLoadSpecies(this, std::string());
}

std::string TEnv::ReloadSpecies(TSpecies& species, const std::string& copyPath) {
    FOwner.Check("TEnv::ReloadSpecies");
    TOpenedLibrary library = OpenSpeciesLibrary(copyPath);
    if (!library.Module) return library.Reason;
    species.Module = library.Module;
    species.OrgRun = library.OrgRun;
    // Found again at the next call, so a fault names the new library's code.
    species.Code = {};
    NoteSpeciesLibrary(species.Name.c_str(), species.FileName.c_str(),
                       CodeRangeOf(reinterpret_cast<const void*>(library.OrgRun)));
    return {};
}

TSpecies* TEnv::AppendSpeciesLibrary(const std::string& path, const std::string& loadPath,
                                     std::string& reason) {
    FOwner.Check("TEnv::AppendSpeciesLibrary");
    const std::string fileName = path.substr(path.rfind('/') + 1);
    const std::string name = SpeciesNameOf(fileName);
    for (const auto& s : SpeciesList)
        if (SameSpeciesName(s->Name.c_str(), name.c_str())) {
            reason = "druh \"" + name + "\" už je načten z \"" + s->Path + "\"";
            return nullptr;
        }
    TOpenedLibrary library = OpenSpeciesLibrary(loadPath);
    if (!library.Module) {
        reason = library.Reason;
        return nullptr;
    }
    // History's slots hold one count per species: lay them out anew with a
    // zero for the newcomer, keeping every count of the others.
    const size_t before = size_t(FSpeciesCount);
    std::vector<int32_t> history(size_t(FSpeciesCount + 1) * HistorySlots, 0);
    for (size_t slot = 0; slot < size_t(HistorySlots); ++slot)
        for (size_t s = 0; s < before; ++s)
            history[slot * (before + 1) + s] = FHistory[slot * before + s];
    auto species = std::make_unique<TSpecies>();
    species->Name = name;
    species->FileName = fileName;
    species->Path = path;
    species->Module = library.Module;
    species->OrgRun = library.OrgRun;
    species->Index = FSpeciesCount;
    species->Color = SpeciesColors[size_t(FSpeciesCount) % SpeciesColors.size()];
    SpeciesList.push_back(std::move(species));
    ++FSpeciesCount;
    FHistory = std::move(history);
    TSpecies* added = SpeciesList.back().get();
    NoteSpeciesLibrary(added->Name.c_str(), added->FileName.c_str(),
                       CodeRangeOf(reinterpret_cast<const void*>(library.OrgRun)));
    return added;
}

TSpecies* TEnv::FindSpecies(const char* name) const {
    for (const auto& species : SpeciesList)
        if (SameSpeciesName(species->Name.c_str(), name)) return species.get();
    std::string message = std::string("Organismus \"") + name + "\" nebyl nalezen";
    for (const TRejectedLibrary& rejected : RejectedLibraries) {
        const std::string file = rejected.Path.substr(rejected.Path.rfind('/') + 1);
        if (file.size() > 3 && strcasecmp(file.c_str() + file.size() - 3, ".so") == 0 &&
            SameSpeciesName(SpeciesNameOf(file).c_str(), name))
            throw EZymError(message + ": knihovna \"" + rejected.Path + "\" nebyla načtena (" +
                            rejected.Reason + ").");
    }
    throw EZymError(message + ".");
}
