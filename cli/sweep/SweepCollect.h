// Merging the result files of a sweep into two tables. The long table has a
// row per run, recorded step and species; the summary a row per run and
// species with the final and the peak count, the step of extinction and the
// failure message. Neither holds times, host names or paths, so the same runs
// give the same bytes wherever they ran.
#pragma once

#include "cli/sweep/SweepPlotData.h"

#include <cstdint>
#include <string>

struct TSweepTables {
    std::string Table;
    std::string Summary;
    int64_t Ok = 0, Failed = 0, Missing = 0;
};

// `separator` is ',' (CSV with quoting) or '\t'. Raises EZymError with a Czech
// message when DIR holds no sweep or a result cannot be read.
TSweepTables CollectSweep(const std::string& outDir, char separator);

// `by` names an axis of the sweep; empty: its first axis (one panel without axes).
TSweepPlotData CollectPlotData(const std::string& outDir, const std::string& by);
