// The Czech reasons given for a file in a species folder that is not loaded
// as a species. Each is one line, meant to follow the file's path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "chybí export OrgRun", followed by the names the library does define that
// look like a mistake for it: a misspelling ("OrgRunn"), another case, or a
// C++ name (the export was not declared extern "C"). E.g. "chybí export
// OrgRun (nalezeno: OrgRunn)".
std::string MissingExportReason(const std::string& path, const char* name);

// The names of `path`'s symbols that look like a mistake for `name`, each
// with a short Czech note where the mistake is not plain from the name.
std::vector<std::string> NearMissSymbols(const std::string& path, const char* name);

// "OrgRequiredVersion vrací 0x00030000, očekáváno 0x00040000"
std::string VersionReason(uint32_t version);

// "není knihovna ELF" and "soubor nelze přečíst: ..."
std::string NotElfReason();
std::string UnreadableReason(int error);

// The dynamic linker's own text behind a Czech lead-in.
std::string LoaderReason(const std::string& loaderText);

// The note left for a library that another one of the same species name,
// found in a later folder, replaced.
std::string ReplacedReason(const std::string& replacementPath);
