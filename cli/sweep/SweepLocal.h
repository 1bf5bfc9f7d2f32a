// Runs a share of a plan's runs on this machine, each in a child process of
// its own, at most `jobs` at a time. A child that faults, exits without a
// result or outlives the plan's time limit fails its run only. Runs whose
// result is already complete are skipped, so a sweep that was interrupted
// continues where it stopped when started again; failed runs are run again
// unless `keepFailed`.
#pragma once

#include "cli/sweep/SweepPlan.h"

#include <cstddef>
#include <vector>

struct TSweepOutcome {
    int64_t Skipped = 0;      // complete before this sweep
    int64_t Done = 0;         // finished now, failures included
    int64_t Failed = 0;       // failed runs of the share, earlier ones included
    bool Interrupted = false; // by SIGINT, SIGTERM or SIGHUP; unfinished runs left no files
};

// `share` holds indices into plan.Runs.
TSweepOutcome RunSweepLocally(const TSweepPlan& plan, const std::vector<size_t>& share,
                              const std::string& outDir, int jobs, bool keepFailed);

// Processors this process may use (its affinity mask, as a batch system sets it).
int AvailableProcessors();
