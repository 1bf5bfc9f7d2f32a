/*
 * Turns a world and the facts of its file into output: JSON objects for programs and aligned Czech
 * text for people. SummaryJson gathers the world's size and counts, adds the per-species
 * statistics through StatisticsJson and CountersJson and, on request, a record per organism. The
 * world is only read, and the JSON functions return the object for the caller to print. Names go
 * through TerminalText in the text form but enter the JSON as they are, so the caller decides how
 * dumping treats bytes that are not UTF-8.
 */
#include "cli/Summary.h"

#include "cli/TerminalText.h"

#include "core/file/EnvFile.h"
#include "core/world/Env.h"
#include "core/world/Org.h"
#include "core/world/SpeciesStats.h"

#include <cstdio>

namespace {

// Pads to at least six hex digits, so 0xFF00 comes out as 0x00FF00.
std::string Hex(uint32_t colour) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06X", colour);
    return buf;
}

// What the organisms of a species did: in the last step, or in total.
nlohmann::ordered_json CountersJson(const TSpeciesCounters& c) {
    nlohmann::ordered_json j;
    j["births"] = c.Births;
    // ordered_json keeps its members in a vector, so adding a key to j can move them. The
    // reference has to be used up before the next key is added; the same holds for counts and orgs
    // in SummaryJson.
    auto& deaths = j["deaths"] = nlohmann::ordered_json::object();
    for (int i = 0; i < DeathCauseCount; ++i)
        deaths[DeathCauseKeys[i]] = c.Deaths[i];
    j["moves"] = c.Moves;
    j["chemEmissions"] = c.Emissions;
    j["orgRunNs"] = c.RunNanoseconds;
    return j;
}

nlohmann::ordered_json StatisticsJson(const TEnv& env) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    const std::vector<TSpeciesPopulation> population = SpeciesPopulation(env);
    for (const auto& species : env.SpeciesList) {
        const TSpeciesPopulation& p = population[size_t(species->Index)];
        nlohmann::ordered_json s;
        s["organisms"] = p.Count;
        s["meanMass"] = p.MeanMass;
        s["meanEnergy"] = p.MeanEnergy;
        s["meanVacuole"] = p.MeanVacuole;
        // The totals land beside organisms and the means, while the last step gets an object of
        // its own, since both use the same keys.
        s.update(CountersJson(species->Stats.Total));
        s["lastStep"] = CountersJson(species->Stats.LastStep);
        j[species->Name] = std::move(s);
    }
    return j;
}

} // namespace

nlohmann::ordered_json SummaryJson(const TEnv& env, bool withOrgs) {
    nlohmann::ordered_json j;
    j["width"] = env.Width;
    j["height"] = env.Height;
    j["cycle"] = env.Cycle;
    j["organisms"] = env.Orgs().size();
    auto& counts = j["species"] = nlohmann::ordered_json::object();
    for (int32_t s = 0; s < env.SpeciesCount(); ++s)
        counts[env.GetSpeciesName(s)] = env.GetHistory(0, s);
    j["totalFood"] = env.TotalFood();
    j["orgFood"] = env.OrgFood();
    j["maxCount"] = env.MaxCount();
    j["statistics"] = StatisticsJson(env);
    // Without withOrgs the orgs key is absent, not an empty array.
    if (withOrgs) {
        auto& orgs = j["orgs"] = nlohmann::ordered_json::array();
        for (const TOrg* o : env.Orgs()) {
            nlohmann::ordered_json org;
            org["species"] = o->Species;
            org["mass"] = o->Mass;
            org["vacuole"] = o->Vacuole;
            org["energy"] = o->Energy;
            org["x"] = o->X;
            org["y"] = o->Y;
            org["color"] = Hex(o->Color);
            org["age"] = o->Age;
            org["maxAge"] = o->MaxAge;
            org["generation"] = o->Generation;
            // An organism with MemorySize 0 gets an empty array, so the key is there for each one.
            org["memory"] = std::vector<int32_t>(o->Memory, o->Memory + o->MemorySize);
            orgs.push_back(std::move(org));
        }
    }
    return j;
}

void WriteSummaryText(std::ostream& out, const TEnv& env) {
    out << "Prostředí:              " << env.Width << " x " << env.Height << "\n"
        << "Cyklus:                 " << env.Cycle << "\n"
        << "Organismů:              " << env.Orgs().size() << "\n";
    for (int32_t s = 0; s < env.SpeciesCount(); ++s)
        out << "  " << TerminalText(env.GetSpeciesName(s)) << ": " << env.GetHistory(0, s) << "\n";
    out << "Potrava v prostředí:    " << env.TotalFood() << "\n"
        << "Potrava v organismech:  " << env.OrgFood() << "\n"
        << "Největší počet (graf):  " << env.MaxCount() << "\n";
}

nlohmann::ordered_json FileFactsJson(const std::string& file, const TEnvFileFacts& facts) {
    nlohmann::ordered_json j;
    j["file"] = file;
    // The upper 16 bits: 0x00050000 is reported as 5.
    j["version"] = facts.Version >> 16;
    j["compressed"] = facts.Compressed;
    j["organismsInFile"] = facts.OrgsInFile;
    j["fileSpecies"] = facts.FileSpecies;
    j["unknownSpecies"] = facts.UnknownSpecies;
    return j;
}

void WriteFileFactsText(std::ostream& out, const std::string& file, const TEnvFileFacts& facts) {
    out << "Soubor:                 " << TerminalText(file) << "\n"
        << "Verze:                  " << (facts.Version >> 16) << "\n"
        << "Komprese:               " << (facts.Compressed ? "zlib" : "žádná") << "\n"
        << "Organismů v souboru:    " << facts.OrgsInFile << "\n";
    // Compares the whole number, low half included, so just this one version lists its species
    // here; the JSON form gives fileSpecies whatever the version.
    if (facts.Version == 0x00050000u) {
        out << "Druhy v souboru:        ";
        for (size_t i = 0; i < facts.FileSpecies.size(); ++i)
            out << (i ? ", " : "") << TerminalText(facts.FileSpecies[i]);
        out << "\n";
    }
}
