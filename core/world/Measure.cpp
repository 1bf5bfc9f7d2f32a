/*
 * Turns a measure's name into a number read from a world. Parse checks the word and whether a
 * species belongs with it, and Value then computes the number from the world's counters, its
 * chemical layer or a walk over its organisms. The species is kept as text and looked up at each
 * Value, so an unknown one raises there, not in Parse. Text prints what Value returns, with
 * IsWhole choosing the format.
 */
#include "core/world/Measure.h"

#include "core/base/ZymError.h"
#include "core/world/Env.h"
#include "core/world/Org.h"

#include <cstdio>
#include <numeric>

namespace {

struct TMeasureWord {
    const char* Word;
    TMeasureKind Kind;
    bool PerSpecies;
};

constexpr TMeasureWord Words[] = {
    {"food", TMeasureKind::Food, false},
    {"chem", TMeasureKind::Chem, false},
    {"orgfood", TMeasureKind::OrgFood, false},
    {"orgs", TMeasureKind::Orgs, false},
    {"count", TMeasureKind::Count, true},
    {"meanmass", TMeasureKind::MeanMass, true},
    {"meanenergy", TMeasureKind::MeanEnergy, true},
    {"meanvacuole", TMeasureKind::MeanVacuole, true},
};

const char Vocabulary[] = "food, chem, orgfood, orgs, count:DRUH, meanmass:DRUH, "
                          "meanenergy:DRUH, meanvacuole:DRUH";

} // namespace

TMeasure TMeasure::Parse(const std::string& name) {
    const size_t colon = name.find(':');
    // Without a colon, `colon` is npos and substr takes the whole name; "count:a:b" splits at the
    // first colon into "count" and "a:b".
    const std::string word = name.substr(0, colon);
    const std::string species = colon == std::string::npos ? std::string() : name.substr(colon + 1);
    for (const TMeasureWord& w : Words) {
        if (word != w.Word) continue;
        if (w.PerSpecies && species.empty())
            throw EZymError("Veličina \"" + name + "\" potřebuje druh: " + word + ":DRUH.");
        // Tests the colon, not the species text, so "food:" is refused too.
        if (!w.PerSpecies && colon != std::string::npos)
            throw EZymError("Veličina \"" + word + "\" se neváže k druhu (bez \":\").");
        TMeasure m;
        m.FName = name;
        m.FSpecies = species;
        m.FKind = w.Kind;
        return m;
    }
    throw EZymError("Neznámá veličina \"" + name + "\" (známé: " + Vocabulary + ").");
}

bool TMeasure::IsWhole() const {
    return FKind != TMeasureKind::MeanMass && FKind != TMeasureKind::MeanEnergy &&
           FKind != TMeasureKind::MeanVacuole;
}

double TMeasure::Value(const TEnv& env) const {
    switch (FKind) {
    case TMeasureKind::Food: return double(env.TotalFood());
    case TMeasureKind::Chem: return double(ChemTotal(env));
    case TMeasureKind::OrgFood: return double(env.OrgFood());
    // During a step this also counts emptied slots.
    case TMeasureKind::Orgs: return double(env.Orgs().size());
    default: break;
    }
    const TSpecies* species = env.FindSpecies(FSpecies.c_str());
    // Slot 0 is the live count, so no walk over the organisms is needed.
    if (FKind == TMeasureKind::Count) return double(env.GetHistory(0, species->Index));
    int64_t count = 0, sum = 0;
    for (const TOrg* org : env.Orgs()) {
        if (!org || org->SpeciesRec != species) continue;
        ++count;
        sum += FKind == TMeasureKind::MeanMass     ? org->Mass
               : FKind == TMeasureKind::MeanEnergy ? org->Energy
                                                   : org->Vacuole;
    }
    // A species with no living organisms has mean 0, avoiding 0/0.
    return count == 0 ? 0.0 : double(sum) / double(count);
}

std::string TMeasure::Text(const TEnv& env) const {
    const double v = Value(env);
    char text[40];
    if (IsWhole())
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
    else
        std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

int64_t ChemTotal(const TEnv& env) {
    const std::vector<uint8_t>& chem = env.ChemMap();
    // The int64_t start value sets the type of the sum; a uint8_t one would wrap at 256.
    return std::accumulate(chem.begin(), chem.end(), int64_t(0));
}
