// Measures: numbers read from a world by name, for tables of runs and for
// anyone who records a world over time. The vocabulary is small and fixed:
//
//   food             food on the cells (the food layer's sum)
//   chem             the chemical layer's sum
//   orgfood          food held by the organisms
//   orgs             live organisms of all species
//   count:NAME       live organisms of species NAME
//   meanmass:NAME    mean mass of NAME's live organisms (0 when none)
//   meanenergy:NAME  mean energy of the same
//   meanvacuole:NAME mean vacuole of the same
//
// NAME is matched as species names are (a..z folded). A measure is parsed once
// and evaluated on a world between steps by its owner; evaluating reads the
// world and changes nothing. Whole measures are whole numbers (exact in a
// double), the means are not. The sums and means pass over the layer or the
// organisms on each evaluation: the step keeps no totals for them.
#pragma once

#include <cstdint>
#include <string>

class TEnv;

enum class TMeasureKind : uint8_t {
    Food,
    Chem,
    OrgFood,
    Orgs,
    Count,
    MeanMass,
    MeanEnergy,
    MeanVacuole,
};

class TMeasure {
public:
    // Parses a measure name; raises EZymError with a Czech message naming it
    // and the vocabulary when it is none of the above.
    static TMeasure Parse(const std::string& name);

    // The name as parsed ("meanmass:Vornik"), for column headers.
    const std::string& Name() const { return FName; }
    TMeasureKind Kind() const { return FKind; }
    // The species named after the colon; empty for the whole-world measures.
    const std::string& Species() const { return FSpecies; }
    bool IsWhole() const;

    // The measure's value on `env`. Raises EZymError ("Organismus ... nebyl
    // nalezen.") when the world has no species of that name.
    double Value(const TEnv& env) const;
    // The value as tables show it: whole measures as integers, the means with
    // three decimals, the same bytes on every machine.
    std::string Text(const TEnv& env) const;

private:
    TMeasure() = default;
    std::string FName, FSpecies;
    TMeasureKind FKind = TMeasureKind::Food;
};

// The chemical layer's sum over the world's cells (Width x Height bytes).
int64_t ChemTotal(const TEnv& env);
