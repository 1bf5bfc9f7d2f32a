// The runner's species list as JSON: the loaded species and the files of the
// species folders that were not loaded, with their reasons.
#pragma once

#include <nlohmann/json.hpp>

class TEnv;

// {"species": [{"index", "name", "colour", "file", "path"}...],
//  "rejected": [{"path", "reason"}...]}
nlohmann::ordered_json SpeciesListJson(const TEnv& env);
