// Splitting a text file's bytes into lines and joining lines back, the way
// both platforms read and write "wininit.ini".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace renovex {

// A line ends at CR LF, at LF or at CR. A break at the very end does not start
// another line, so "a\r\n" and "a" both give one line and "" gives none. All
// other bytes, NUL included, stay in the lines as they are.
std::vector<std::string> SplitLines(std::string_view text);

// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

} // namespace renovex
