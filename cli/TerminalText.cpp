/*
 * Copies text on, turning control characters other than the line feed and undecodable bytes into
 * visible escapes. TerminalText handles ASCII itself and asks SequenceLength about the rest; when
 * that answers 0, the lead byte is escaped alone and reading resumes at the very next byte.
 */
#include "cli/TerminalText.h"

#include <cstdio>

namespace {

// An ESC byte, 0x1B, becomes the four characters \x1b.
void AppendEscape(std::string& out, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", value);
    out += escape;
}

// The length of the valid UTF-8 sequence at `i`, or 0.
size_t SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // Stray continuation bytes and the leads C0, C1 and F5 to FF leave length at 0. A sequence cut
    // off by the end of the text stops here too, before a read past it.
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    const unsigned char second = byte(i + 1);
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

} // namespace

std::string TerminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\n') || c == 0x7F)
                AppendEscape(out, c);
            else
                out += char(c);
            ++i;
            continue;
        }
        const size_t length = SequenceLength(text, i);
        if (length == 0) {
            AppendEscape(out, c);
            ++i;
        } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0085, stored as C2 85, becomes \x85: the second byte equals the code point.
            AppendEscape(out, static_cast<unsigned char>(text[i + 1])); // a C1 control
            i += 2;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}
