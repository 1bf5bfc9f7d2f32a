/*
 * Prints a world's population history as comma-separated text, straight from TEnv's accessors.
 */
#include "core/file/HistoryCsv.h"

#include "core/world/Env.h"

void WriteHistoryCsv(std::ostream& out, const TEnv& env) {
    env.CheckOwner("WriteHistoryCsv");
    out << "steps_ago";
    // Same index order as in the rows below, which keeps names above their counts.
    for (int32_t s = 0; s < env.SpeciesCount(); ++s)
        out << ',' << env.GetSpeciesName(s);
    out << "\n";
    for (int32_t slot = HistorySlots - 1; slot >= 0; --slot) {
        out << slot;
        for (int32_t s = 0; s < env.SpeciesCount(); ++s)
            out << ',' << env.GetHistory(slot, s);
        out << "\n";
    }
}
