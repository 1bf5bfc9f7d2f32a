// One run of a sweep, carried out in the calling process: a fresh world, the
// options and the organisms of the run, its steps, then its result file (and
// its final world when the plan asks for it).
#pragma once

#include "cli/sweep/SweepPlan.h"

#include <chrono>
#include <optional>

// How long a run stays past its deadline in a step that does not end before
// its result is written from the steps completed before that one.
inline constexpr std::chrono::milliseconds StuckStepGrace{1000};

// Never raises for what goes wrong inside the run (an unknown species, a
// faulting organism, a start file that cannot be read): that is recorded as
// a failed result. Raises EZymError only when the result cannot be written.
// Returns true when the run succeeded.
//
// With a deadline the run stops after the first step that ends past it, with
// the counts of that step recorded and its world saved when asked; a step
// still running StuckStepGrace past the deadline is not waited for: the result
// then holds the rows recorded up to the last whole step, no world, and the
// process ends with status 1 from another thread. Messages name paths inside
// the plan's folder relative to it.
bool ExecuteRun(const TSweepPlan& plan, const TSweepRun& run, const std::string& outDir,
                std::optional<std::chrono::steady_clock::time_point> deadline);

// `message` with every path inside `folder` (absolute) made relative to it.
std::string RelativeToPlan(std::string message, const std::string& folder);
