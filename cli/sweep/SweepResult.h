// The result file of one run (DIR/runs/ID.json) and how it is written: to a
// part file first, renamed into place only when complete, so a reader sees
// either the whole result or none, and array tasks sharing DIR never clash.
#pragma once

#include "cli/sweep/SweepPlan.h"

#include <nlohmann/json.hpp>

#include <string>

// runs/ID.json and worlds/ID.env inside the output folder.
std::string RunResultPath(const std::string& outDir, const std::string& id);
std::string RunWorldPath(const std::string& outDir, const std::string& id);
// The part file a process `pid` writes before renaming it to `path`.
std::string PartPath(const std::string& path, long pid);

// Writes `text` to `path` through PartPath(path, getpid()); raises EZymError
// with a Czech message and leaves nothing behind when that fails.
void WriteFileAtomically(const std::string& path, const std::string& text);

// A result without any history: a run that was killed or never started.
nlohmann::ordered_json FailedRunResult(const TSweepRun& run, const std::string& message);

// True when `path` holds a complete result of the run `id`; `failed` then
// tells whether the run failed.
bool HasCompleteResult(const std::string& path, const std::string& id, bool* failed = nullptr);

// Removes what a killed run `id` may have left half-written: part files of its
// result and the temporary file of its final world.
void RemoveRunLeftovers(const std::string& outDir, const std::string& id);

// DIR/sweep.json: the plan's file name, its axes, measures and stop
// conditions, and its runs in plan order (id, repetition, seed, swept
// values); what collecting the results reads.
std::string SweepIndexPath(const std::string& outDir);
void WriteSweepIndex(const TSweepPlan& plan, const std::string& outDir);

// Makes DIR, DIR/runs and DIR/worlds; raises with a Czech message.
void MakeOutputFolders(const std::string& outDir);
