// One run of a sweep, carried out in the calling process: a fresh world, the
// options and the organisms of the run, its steps, then its result file (and
// its final world when the plan asks for it).
#pragma once

#include "cli/sweep/SweepPlan.h"

// Never raises for what goes wrong inside the run (an unknown species, a
// faulting organism, a start file that cannot be read): that is recorded as
// a failed result. Raises EZymError only when the result cannot be written.
// Returns true when the run succeeded.
bool ExecuteRun(const TSweepRun& run, const std::string& outDir);
