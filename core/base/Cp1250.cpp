/*
 * Converts texts between UTF-8 and code page 1250 with a pair of iconv descriptors that a TCp1250
 * object opens once and owns until it is destroyed. Pure ASCII texts are the same in both
 * encodings and are copied without iconv. Other texts pass through a small stack buffer in rounds,
 * each conversion starting from a reset descriptor. Decoding replaces what it cannot convert,
 * while encoding gives up.
 */
#include "core/base/Cp1250.h"

#include "core/base/ZymError.h"

#include <cerrno>

namespace {

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

iconv_t Open(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        throw EZymError("Převod textů z kódové stránky 1250 není v tomto systému k dispozici.");
    return cd;
}

} // namespace

TCp1250::TCp1250() : Decoder(Open("UTF-8", "CP1250")), Encoder(iconv_t(-1)) {
    // The destructor does not run for an object whose constructor throws, so the decoder already
    // open has to be closed here.
    try {
        Encoder = Open("CP1250", "UTF-8");
    } catch (...) {
        iconv_close(Decoder);
        throw;
    }
}

TCp1250::~TCp1250() {
    iconv_close(Decoder);
    iconv_close(Encoder);
}

std::string TCp1250::ToUtf8(std::string_view cp1250) {
    if (IsAscii(cp1250)) return std::string(cp1250);
    std::string out;
    // Every code page 1250 byte takes at most three UTF-8 bytes.
    char buffer[3 * 256 + 4];
    iconv(Decoder, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(cp1250.data());
    size_t inLeft = cp1250.size();
    // A full buffer (E2BIG) is no error: iconv has moved in and inLeft past what it converted, and
    // the next round goes on from there.
    while (inLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(Decoder, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, size_t(dst - buffer));
        if (r == size_t(-1) && errno != E2BIG) {
            // An undefined byte: replace it and go on with the next one.
            out += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
            iconv(Decoder, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

bool TCp1250::FromUtf8(std::string_view utf8, std::string& cp1250) {
    if (IsAscii(utf8)) {
        cp1250.assign(utf8);
        return true;
    }
    // On a false return the output keeps whatever was converted before the failure, so callers
    // must not use it.
    cp1250.clear();
    char buffer[256];
    iconv(Encoder, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    while (inLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(Encoder, &in, &inLeft, &dst, &dstLeft);
        cp1250.append(buffer, size_t(dst - buffer));
        // A character without a form, invalid UTF-8, or a conversion iconv
        // counts as inexact.
        if (r == size_t(-1) ? errno != E2BIG : r != 0) return false;
    }
    return true;
}

bool HasCp1250Form(std::string_view utf8) {
    if (IsAscii(utf8)) return true;
    // Opens both converters for each non-ASCII text, so this can also raise EZymError.
    TCp1250 codec;
    std::string ignored;
    return codec.FromUtf8(utf8, ignored);
}
