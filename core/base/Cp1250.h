// Conversion between the program's UTF-8 texts and the single-byte Windows
// code page 1250 that environment files use for species names (through the C
// library's iconv).
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

class TCp1250 {
public:
    // Raises EZymError when the C library has no code page 1250 converter.
    TCp1250();
    ~TCp1250();
    TCp1250(const TCp1250&) = delete;
    TCp1250& operator=(const TCp1250&) = delete;

    // The UTF-8 form of code page 1250 bytes. The five byte values the code
    // page leaves undefined become U+FFFD, so the result names nothing that
    // could be loaded.
    std::string ToUtf8(std::string_view cp1250);
    // The code page 1250 form of a UTF-8 text; false when a character has no
    // such form or the text is not valid UTF-8.
    bool FromUtf8(std::string_view utf8, std::string& cp1250);

private:
    iconv_t Decoder;
    iconv_t Encoder;
};

// True when every character of the UTF-8 text has a code page 1250 form.
bool HasCp1250Form(std::string_view utf8);
