/*
 * Turns a condition's text into a kind, a species name and a limit, ties it to a world and tests
 * it against the live counts. The order is Parse, Arm, Holds: without Arm a count condition has no
 * valid species index and an extinction condition has nothing to watch.
 */
#include "core/world/StopCondition.h"

#include "core/base/ZymError.h"
#include "core/world/Env.h"

#include <charconv>

namespace {

const char Forms[] = "extinct:DRUH, extinct:any, count:DRUH>=N, count:DRUH<=N";

[[noreturn]] void Bad(const std::string& text) {
    throw EZymError("Neznámá podmínka zastavení \"" + text + "\" (známé: " + Forms + ").");
}

} // namespace

TStopCondition TStopCondition::Parse(const std::string& text) {
    TStopCondition c;
    c.FText = text;
    if (text.starts_with("extinct:")) {
        c.FSpecies = text.substr(8);
        if (c.FSpecies.empty()) Bad(text);
        c.FKind = c.FSpecies == "any" ? TKind::ExtinctAny : TKind::Extinct;
        if (c.FKind == TKind::ExtinctAny) c.FSpecies.clear();
        return c;
    }
    if (!text.starts_with("count:")) Bad(text);
    // The search starts just past "count:". In "count:Roj>=10" op is 9, the name is characters 6
    // to 8 and the number starts at 11; op == 6 would mean an empty name.
    const size_t op = text.find_first_of("<>", 6);
    if (op == std::string::npos || op == 6 || op + 1 >= text.size() || text[op + 1] != '=')
        Bad(text);
    c.FSpecies = text.substr(6, op - 6);
    c.FKind = text[op] == '>' ? TKind::AtLeast : TKind::AtMost;
    const char* first = text.data() + op + 2;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, c.FLimit);
    // from_chars stops at the first character it cannot use, so "10x" fails on ptr != last, and a
    // number too large for int64_t fails on ec.
    if (first == last || ec != std::errc() || ptr != last || c.FLimit < 0)
        throw EZymError("Podmínka zastavení \"" + text +
                        "\" potřebuje za >= nebo <= nezáporné celé číslo.");
    return c;
}

void TStopCondition::Arm(const TEnv& env) {
    FLiveAtArm.clear();
    FIndex = -1;
    // For extinct:any the index stays -1, which the loop below takes as every species.
    if (FKind != TKind::ExtinctAny) FIndex = env.FindSpecies(FSpecies.c_str())->Index;
    if (FKind == TKind::Extinct || FKind == TKind::ExtinctAny)
        for (int32_t s = 0; s < env.SpeciesCount(); ++s)
            if ((FIndex < 0 || s == FIndex) && env.GetHistory(0, s) > 0) FLiveAtArm.push_back(s);
}

bool TStopCondition::Holds(const TEnv& env) const {
    switch (FKind) {
    case TKind::AtLeast: return env.GetHistory(0, FIndex) >= FLimit;
    case TKind::AtMost: return env.GetHistory(0, FIndex) <= FLimit;
    default: break;
    }
    // A species with no organisms when armed is not in the list, so its zero count does not end
    // the run.
    for (int32_t s : FLiveAtArm)
        if (env.GetHistory(0, s) == 0) return true;
    return false;
}

int32_t FirstHolding(const std::vector<TStopCondition>& conditions, const TEnv& env) {
    for (size_t i = 0; i < conditions.size(); ++i)
        if (conditions[i].Holds(env)) return int32_t(i);
    return -1;
}
