/*
 * Loads and saves worlds as environment files, and compares texts without regard to case. Both
 * file functions check the calling thread's or owner's right through CheckOwner before they open a
 * stream. The comparison folds UTF-8 into code points, independently of the process's locale where
 * the system offers C.UTF-8.
 */
#include "core/file/EnvFile.h"

#include "core/world/Env.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace {

// A locale whose character classes cover all of Unicode, whatever the
// process's own locale is; null when the system has none.
locale_t UnicodeLocale() {
    // Created once, on the first call, and kept until the process ends, so callers must not free
    // it.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

} // namespace

std::u32string FoldedText(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    locale_t locale = UnicodeLocale();
    size_t i = 0;
    while (i < utf8.size()) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(utf8[k]); };
        unsigned char c = byte(i);
        char32_t cp = c;
        size_t length = 1;
        // C0 and C1 could only start overlong forms and F5 upwards would exceed U+10FFFF, so they
        // fall to the branch for invalid bytes.
        if (c >= 0xC2 && c <= 0xF4) {
            length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // The mask keeps the lead byte's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. For
            // C4 8C this gives 4, then 4 * 64 + 12 = 0x10C, the letter Č.
            cp = c & (0x3F >> (length - 1));
            for (size_t k = 1; k < length; ++k) {
                if (i + k >= utf8.size() || (byte(i + k) & 0xC0) != 0x80) {
                    length = 0;
                    break;
                }
                cp = (cp << 6) | (byte(i + k) & 0x3F);
            }
            bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
            if (length == 0 || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                length = 0;
        } else if (c >= 0x80) {
            length = 0;
        }
        if (length == 0) {
            // Not UTF-8: the byte stands for itself, apart from every character.
            out.push_back(char32_t(0x110000 + c));
            // Only one byte is skipped, so a valid character right after a broken sequence is
            // still read.
            ++i;
            continue;
        }
        // Without the locale only A to Z are folded, and Č and č then count as different.
        if (locale)
            cp = char32_t(towlower_l(wint_t(cp), locale));
        else if (cp >= 'A' && cp <= 'Z')
            cp += 'a' - 'A';
        out.push_back(cp);
        i += length;
    }
    return out;
}

// Invalid bytes match only the same byte, never a character.
bool SameTextIgnoreCase(std::string_view a, std::string_view b) {
    return FoldedText(a) == FoldedText(b);
}

std::string UnknownSpeciesText(const std::string& fileName, const std::vector<std::string>& names) {
    std::string text = "Při otevírání souboru \"" + fileName +
                       "\" byly nalezeny následující neznámé druhy organismů:\r\n\r\n";
    for (const auto& name : names)
        text += "• " + name + "\r\n";
    text += "\r\nOrganismy těchto druhů byly z prostředí vymazány.";
    return text;
}

TEnvFileFacts LoadEnvFile(TEnv& env, const std::string& path) {
    env.CheckOwner("LoadEnvFile");
    TFileReadStream stream(path);
    return env.LoadFromStream(stream, path);
}

void SaveEnvFile(TEnv& env, const std::string& path) {
    env.CheckOwner("SaveEnvFile"); // before the temporary file is made
    TSafeFileStream stream(path);
    env.SaveToStream(stream, path);
    // Reached only when the whole world was written; an exception from SaveToStream skips it.
    stream.Commit();
}
