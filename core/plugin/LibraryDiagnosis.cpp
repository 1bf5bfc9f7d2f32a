/*
 * Turns the cause of a library not being loaded into one line of Czech text. A missing export
 * takes the most work: MissingExportReason asks NearMissSymbols, which reads the dynamic symbols
 * from the file at `path` and keeps the exported ones that LooksLike accepts. With no such name
 * the reason stays at its first half, without the bracket. The other reasons only format what they
 * are given, and no state is kept between calls.
 */
#include "core/plugin/LibraryDiagnosis.h"

#include "core/base/ErrnoText.h"
#include "core/plugin/ElfSymbols.h"

#include <zymora_org.h>

#include <algorithm>
#include <cstdio>

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The edit distance with adjacent swaps counted as one edit, given up past
// `limit` (the names compared are short, and only close ones matter).
size_t EditDistance(const std::string& a, const std::string& b, size_t limit) {
    // Each insertion or deletion changes the length by one, so a length gap above `limit` already
    // rules the pair out: with limit 2, a 6-letter and a 9-letter name return 3 without a table.
    if (a.size() > b.size() + limit || b.size() > a.size() + limit) return limit + 1;
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Swapped neighbours: "ogrrun" against "orgrun" meets here at i = 3, j = 3 and takes
            // d[1][1] + 1 = 1, where single edits would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

bool LooksLike(const std::string& symbol, const std::string& wanted) {
    const std::string s = Lower(symbol), w = Lower(wanted);
    // The substring test finds names with long additions, such as a mangled "_Z6OrgRunv", which
    // the distance would reject; the distance finds dropped, wrong or swapped letters.
    return s.find(w) != std::string::npos || EditDistance(s, w, 2) <= 2;
}

} // namespace

std::vector<std::string> NearMissSymbols(const std::string& path, const char* name) {
    const std::string wanted = name;
    std::vector<std::string> found;
    for (const TElfSymbol& s : ReadElfSymbols(path, TElfTable::Dynamic)) {
        if (!s.Exported || s.Name == wanted || !LooksLike(s.Name, wanted)) continue;
        if (s.Name.starts_with("_Z"))
            found.push_back(s.Name + " = " + DemangledName(s.Name) + ", chybí extern \"C\"");
        else
            found.push_back(s.Name);
    }
    return found;
}

std::string MissingExportReason(const std::string& path, const char* name) {
    std::string reason = std::string("chybí export ") + name;
    std::vector<std::string> found = NearMissSymbols(path, name);
    if (found.empty()) return reason;
    reason += " (nalezeno: ";
    for (size_t i = 0; i < found.size(); ++i)
        reason += (i ? "; " : "") + found[i];
    return reason + ")";
}

std::string VersionReason(uint32_t version) {
    char text[96];
    std::snprintf(text, sizeof text, "OrgRequiredVersion vrací 0x%08X, očekáváno 0x%08X", version,
                  unsigned(ZYM_ORG_VERSION));
    return text;
}

std::string NotElfReason() {
    return "není knihovna ELF";
}

std::string UnreadableReason(int error) {
    return "soubor nelze přečíst: " + ErrnoText(error);
}

std::string LoaderReason(const std::string& loaderText) {
    return "knihovnu nelze načíst: " + loaderText;
}

std::string ReplacedReason(const std::string& replacementPath) {
    return "nahrazena stejnojmenným druhem z \"" + replacementPath + "\"";
}
