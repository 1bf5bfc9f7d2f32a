/*
 * Builds the Czech sentences that report a failed or timed-out plug-in call. Both public texts
 * start from Subject, which describes the organism and takes its list position from
 * VisibleListIndex. They read the organism's live fields, so it must still exist when they are
 * called.
 */
#include "core/world/OrgFaultText.h"

#include "core/plugin/CodeLocation.h"
#include "core/plugin/PluginFault.h"
#include "core/world/Env.h"
#include "core/world/Org.h"

// Subtracts the null slots before the organism: ListIndex 17 with 3 emptied slots ahead gives 14.
// Outside a step, or with a negative index, ListIndex is returned unchanged.
int32_t VisibleListIndex(const TOrg& org) {
    const TEnv& env = *org.Env;
    if (!env.Stepping() || org.ListIndex < 0) return org.ListIndex;
    int32_t emptied = 0;
    for (int32_t i = 0; i < org.ListIndex && size_t(i) < env.Orgs().size(); ++i)
        if (!env.Orgs()[size_t(i)]) ++emptied;
    return org.ListIndex - emptied;
}

namespace {

// "Organismus druhu "Cuchac" na [12, 40] (stáří 5, generace 2, pořadí v seznamu 17)"
std::string Subject(const TOrg& org) {
    return "Organismus druhu \"" + std::string(org.Species) + "\" na [" + std::to_string(org.X) +
           ", " + std::to_string(org.Y) + "] (stáří " + std::to_string(org.Age) + ", generace " +
           std::to_string(org.Generation) + ", pořadí v seznamu " +
           std::to_string(VisibleListIndex(org)) + ")";
}

} // namespace

std::string PluginErrorText(const TOrg& org, const std::string& what) {
    return Subject(org) + " způsobil v cyklu " + std::to_string(org.Env->Cycle) +
           " chybu: " + what + ".";
}

std::string PluginTimeoutText(const TOrg& org, const std::string& limit,
                              const TPluginFault& interrupted) {
    std::string text =
        Subject(org) + " neodpověděl do " + limit + " (cyklus " + std::to_string(org.Env->Cycle);
    // Without a located place the text simply closes after the cycle.
    if (auto place = LocateCode(interrupted.InstructionAddress))
        text += ", přerušen v " + FormatCodeLocation(*place);
    return text + ").";
}
