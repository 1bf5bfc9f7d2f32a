// Text from files and library names on its way to the terminal: control
// characters are written as escapes, so a name cannot move the cursor,
// change colours or retitle the terminal.
#pragma once

#include <string>
#include <string_view>

// `text` with every C0 control character but the line feed, DEL, every C1
// control character (U+0080..U+009F) and every byte that is not part of
// valid UTF-8 written as "\xNN" (the byte or the code point in hex).
std::string TerminalText(std::string_view text);
