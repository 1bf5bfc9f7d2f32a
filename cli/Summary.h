// What the runner reports about a world: a text summary and a JSON object
// (the history as CSV is core/file/HistoryCsv.h).
#pragma once

#include <nlohmann/json.hpp>

#include <ostream>

class TEnv;
struct TEnvFileFacts;

// "statistics" holds per species its organisms' number and mean body bytes,
// what they did since the world was made or read (births, deaths by cause,
// moves, chemEmissions, orgRunNs) and the same for the last step (lastStep).
// Only the orgRunNs times differ between two runs with the same seed.
nlohmann::ordered_json SummaryJson(const TEnv& env, bool withOrgs);
void WriteSummaryText(std::ostream& out, const TEnv& env);

// The header facts of an environment file and what reading it found.
nlohmann::ordered_json FileFactsJson(const std::string& file, const TEnvFileFacts& facts);
void WriteFileFactsText(std::ostream& out, const std::string& file, const TEnvFileFacts& facts);
