// The population history as CSV, written alike by the runner's --history
// and the graph window's export.
#pragma once

#include <ostream>

class TEnv;

// One row per history slot from the oldest (1023) to the newest (0), one
// column per species, with a header row "steps_ago,<species>...". Names are
// written as the species give them (UTF-8).
void WriteHistoryCsv(std::ostream& out, const TEnv& env);
