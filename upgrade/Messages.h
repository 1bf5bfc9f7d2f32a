// The caption and the texts of the four message boxes, UTF-8. A line break
// inside a text is CR LF, as the Windows message box expects.
#pragma once

#include <string>

namespace renovex {

extern const char* const Caption;

extern const char* const WrongSystemText;
extern const char* const NothingToUpgradeText;
extern const char* const UpgradeScheduledText;

// The error text naming the library that could not be upgraded.
std::string LibraryFailedText(const std::string& library);

} // namespace renovex
