// Stop conditions: when a run of a world should end before its last step.
//
//   extinct:NAME   species NAME had organisms when the run started and has none
//   extinct:any    some species that had organisms at the start has none
//   count:NAME>=N  species NAME has at least N organisms
//   count:NAME<=N  species NAME has at most N organisms
//
// NAME is matched as species names are (a..z folded). A condition is parsed
// once, armed on the world at the start of the run (which species live, the
// species' index) and then checked after each step by the world's owner; a
// check reads only the live counts (History slot 0), so checking after every
// step costs a few loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TEnv;

class TStopCondition {
public:
    // Raises EZymError with a Czech message naming the text and the forms above.
    static TStopCondition Parse(const std::string& text);

    // The condition as parsed ("count:Roj<=10"), for tables.
    const std::string& Text() const { return FText; }
    // The species it names; empty for extinct:any.
    const std::string& Species() const { return FSpecies; }

    // Resolves the species and notes which of them live now. Raises EZymError
    // ("Organismus ... nebyl nalezen.") when the world has no species of that name.
    void Arm(const TEnv& env);
    // Whether the condition holds on `env`; armed before.
    bool Holds(const TEnv& env) const;

private:
    enum class TKind : uint8_t { Extinct, ExtinctAny, AtLeast, AtMost };
    TStopCondition() = default;
    std::string FText, FSpecies;
    TKind FKind = TKind::Extinct;
    int64_t FLimit = 0;
    int32_t FIndex = -1;             // the species' index once armed
    std::vector<int32_t> FLiveAtArm; // extinct: the species indices that lived when armed
};

// The index of the first condition of `conditions` that holds on `env`, or -1.
int32_t FirstHolding(const std::vector<TStopCondition>& conditions, const TEnv& env);
