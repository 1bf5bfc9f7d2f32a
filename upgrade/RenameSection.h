// The "[rename]" section of "wininit.ini", which Windows 95 works through at its
// next start: each entry "target=source" moves source over target, and an
// entry "NUL=source" deletes source.
#pragma once

#include <string>
#include <vector>

namespace renovex {

// Schedules temp to replace target and then to be deleted: directly below the
// first line that reads "[rename]" in any letter case (the whole line, nothing
// trimmed) it inserts "target=temp" followed by "NUL=temp". Without such a line
// a "[rename]" header is appended first. Every other line stays where it was,
// so entries scheduled later end up above earlier ones.
void AddRenameEntries(std::vector<std::string>& lines, const std::string& target,
                      const std::string& temp);

} // namespace renovex
