/*
 * Turns the environment's loaded species and rejected libraries into one JSON object.
 */
#include "cli/SpeciesListing.h"

#include "core/world/Env.h"

#include <cstdio>

nlohmann::ordered_json SpeciesListJson(const TEnv& env) {
    nlohmann::ordered_json j;
    // Filled before "rejected" is added, as a new key may invalidate this reference.
    auto& species = j["species"] = nlohmann::ordered_json::array();
    for (const auto& s : env.SpeciesList) {
        char colour[16];
        // Pads to six hex digits: 255 becomes "0x0000FF".
        std::snprintf(colour, sizeof colour, "0x%06X", s->Color);
        species.push_back({{"index", s->Index},
                           {"name", s->Name},
                           {"colour", colour},
                           {"file", s->FileName},
                           {"path", s->Path}});
    }
    auto& rejected = j["rejected"] = nlohmann::ordered_json::array();
    for (const TRejectedLibrary& r : env.RejectedLibraries)
        rejected.push_back({{"path", r.Path}, {"reason", r.Reason}});
    return j;
}
