// Merging the result files of a sweep into tables. The long table has a row
// per run, recorded step and species (with the measures of the step); the
// summary a row per run and species with the final and the peak count, the
// step of extinction, the stop condition that held and the failure message;
// the combinations table a row per combination of axis values and species
// with the runs' statistics; the wide table a row per run and step with a
// column per species. None holds times, host names or paths, and decimals
// are fixed, so the same runs give the same bytes wherever they ran.
#pragma once

#include "cli/sweep/SweepPlotData.h"

#include "core/base/ZymError.h"

#include <cstdint>
#include <string>

// The folder holds no sweep: a usage error.
struct ENotASweepError : EZymError {
    using EZymError::EZymError;
};

struct TSweepTables {
    std::string Table;
    std::string Summary;
    std::string Combinations;
    std::string Wide; // only when asked for
    int64_t Ok = 0, Failed = 0, Missing = 0;
};

// `separator` is ',' (CSV with quoting) or '\t'. Raises ENotASweepError when
// DIR holds no sweep and EZymError with a Czech message when a result cannot
// be read.
TSweepTables CollectSweep(const std::string& outDir, char separator, bool wide = false);

// `by` names an axis of the sweep; empty: its first axis (one panel without axes).
TSweepPlotData CollectPlotData(const std::string& outDir, const std::string& by);
