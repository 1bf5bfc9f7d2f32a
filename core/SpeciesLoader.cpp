// Finding, checking and loading the species plug-ins, and looking species up
// by name.
#include "Env.h"
#include "GuardedLoad.h"
#include "PluginLibrary.h"
#include "ZymError.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>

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
        // An invalid sequence, one cut off by the end of the name and a zero character all take
        // this path: one byte stands for itself, so the loop still advances. The state is reset
        // because a failed conversion leaves it unspecified.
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
        // name[cut] is the first byte dropped; a continuation byte there means the cut falls
        // inside a character. With a two-byte character in bytes 62 and 63, cut steps from 63 back
        // to 62 and the whole character goes.
        size_t cut = MaxSpeciesName;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name;
}

} // namespace

// Folds only the letters a to z, byte by byte and whatever the locale, so the bytes of accented
// letters must match exactly. The end test comes after the comparison, so a name that is merely
// the start of the other is unequal.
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

void TEnv::LoadSpecies(const std::string& orgDir) {
    std::vector<std::string> names = ListFilesWithExtension(orgDir, ".so");
    std::vector<std::pair<std::wstring, std::string>> keyed;
    for (auto& n : names)
        keyed.emplace_back(CollationKey(n), std::move(n));
    // Names that collate as equal, such as "Abc.so" and "abc.so", are ordered by their bytes, so
    // the result does not depend on the order of the folder listing.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        int c = std::wcscoll(a.first.c_str(), b.first.c_str());
        return c != 0 ? c < 0 : a.second < b.second;
    });

    SpeciesCount = 0;
    for (const auto& [key, name] : keyed) {
        if (OnLoadSpecies) OnLoadSpecies(this, name);
        void* module = LoadWatchedPluginLibrary(orgDir + "/" + name);
        if (!module) continue;
        auto version = reinterpret_cast<ZymOrgRequiredVersionFn>(
            FindPluginExport(module, "OrgRequiredVersion"));
        auto run = reinterpret_cast<ZymOrgRunFn>(FindPluginExport(module, "OrgRun"));
        // The null tests come first, so the version function is called only when both exports
        // exist. A rejected library leaves SpeciesCount alone, and the indices of the accepted
        // ones stay without gaps.
        if (!version || !run ||
            GuardedRequiredVersion(version, orgDir + "/" + name, RejectedLibraries) !=
                ZYM_ORG_VERSION) {
            UnloadPluginLibrary(module);
            continue;
        }
        auto species = std::make_unique<TSpecies>();
        species->Name = SpeciesNameOf(name);
        species->FileName = name;
        species->Module = module;
        species->OrgRun = run;
        // The palette starts again when there are more species than colours.
        species->Color = SpeciesColors[size_t(SpeciesCount) % SpeciesColors.size()];
        species->Index = SpeciesCount;
        SpeciesList.push_back(std::move(species));
        ++SpeciesCount;
    }
    History.assign(size_t(SpeciesCount) * HistorySlots, 0);
    if (OnLoadSpecies) OnLoadSpecies(this, std::string());
}

// Never returns null: an unknown name raises the error. When several names match, the first in
// list order wins.
TSpecies* TEnv::FindSpecies(const char* name) const {
    for (const auto& species : SpeciesList)
        if (SameSpeciesName(species->Name.c_str(), name)) return species.get();
    throw EZymError(std::string("Organismus \"") + name + "\" nebyl nalezen.");
}
