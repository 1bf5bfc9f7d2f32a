#include "RenameSection.h"

#include <algorithm>
#include <string_view>

namespace renovex {

namespace {

constexpr std::string_view RenameHeader = "[rename]";

// ASCII comparison without regard to letter case; the header is plain ASCII, so
// bytes of the system's code page above 127 never match it anyway.
bool IsRenameHeader(std::string_view line) {
    return std::equal(line.begin(), line.end(), RenameHeader.begin(), RenameHeader.end(),
                      [](char a, char b) {
                          if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
                          return a == b;
                      });
}

} // namespace

void AddRenameEntries(std::vector<std::string>& lines, const std::string& target,
                      const std::string& temp) {
    auto header = std::find_if(lines.begin(), lines.end(), IsRenameHeader);
    if (header == lines.end()) header = lines.insert(lines.end(), std::string(RenameHeader));
    const auto below = header + 1;
    lines.insert(below, {target + "=" + temp, "NUL=" + temp});
}

} // namespace renovex
