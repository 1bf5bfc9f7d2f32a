// A sweep plan: the runs of one experiment, read from a TOML file. The plan
// names a base run (species folder, world size or start file, organisms to
// place, options, steps, what to record) and axes that replace one parameter
// each by a list or a range of values; the runs are the product of the axes
// times the repetitions, the first axis outermost.
//
// Every run has an id derived from everything that decides its result or its
// recorded columns (the parameters, the bytes of the start file and of every
// species library the run may load, the seed, the plug-in call limit, what is
// recorded, the stop conditions, the sandbox when it is off), so adding
// values to an axis or repetitions to the plan keeps the ids, and the
// results, of the runs that were there before, and a rebuilt species or an
// edited start file gives new ones.
#pragma once

#include "cli/RunOptions.h"

#include "core/base/ZymError.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TSweepRun {
    std::string Id;         // 16 lowercase hex digits
    int32_t Repetition = 0; // 0-based
    uint64_t Seed = 0;
    // The swept parameters of this run as they appear in the tables, in axis order.
    std::vector<std::pair<std::string, std::string>> AxisValues;

    std::string SpeciesDir; // resolved against the plan's folder; empty: org beside the program
    std::string StartFile;  // resolved; empty: a new world of Width x Height
    int32_t Width = 0, Height = 0;
    int64_t Steps = 0;
    std::vector<std::pair<std::string, int32_t>> Start; // species and count, by name
    std::vector<TOptionSetting> Options;                // by name
    int64_t HistoryEvery = 0; // record the counts every N steps; 0: first and last step only
    bool SaveWorld = false;   // save the final world beside the result
    // Record each species' statistics with the counts: births, deaths by
    // cause, moves and emissions summed from the start, and the body means.
    bool RecordStats = false;
    // Seconds a plug-in call may take (0: no limit), as the runner's
    // --call-timeout.
    int32_t CallTimeoutSeconds = 5;
    // Whether the run's species run in the species sandbox (SpeciesSandbox.h).
    bool Sandbox = true;
};

// A plan error: the sweep refuses the plan before any run (exit status 2).
struct ESweepPlanError : EZymError {
    using EZymError::EZymError;
};

struct TSweepPlan {
    std::string File;
    std::string Folder;            // the plan's folder, absolute; results name paths relative to it
    std::vector<std::string> Axes; // parameter names in the order of the file
    double TimeoutSeconds = 0;     // wall clock per run; 0: no limit
    // The plan line of each parameter (its axis where it has one), for messages.
    std::map<std::string, int> Lines;
    std::vector<TSweepRun> Runs;
    // [record] measures, as written: extra columns of every recorded step.
    std::vector<std::string> Measures;
    // stop: a run ends after the first step where one of them holds.
    std::vector<std::string> Stop;
};

// Reads and expands the plan, reading the start files and the species
// libraries for the ids. Any error raises ESweepPlanError with a Czech message
// that names the plan and, where there is one, its line. Linear in the plan's
// size and its number of runs.
//
// The plan's key `sandbox` (true or false) says whether species run in the
// species sandbox; without it, the programs' default (on unless ZYMORA_SANDBOX
// is "off"). `sandbox`, when given (the command line's --sandbox), replaces
// both. A run with the sandbox off has an id of its own; with it on, the id
// is the one of a plan without the key.
TSweepPlan ReadSweepPlan(const std::string& file, std::optional<bool> sandbox = std::nullopt);
// The same for plan text already in memory; `file` is used in messages and to
// resolve relative folders.
TSweepPlan ParseSweepPlan(const std::string& text, const std::string& file,
                          std::optional<bool> sandbox = std::nullopt);

// Raises the plan's error "line N: ..." when a run's species folder holds no
// species or a species to place, to measure or to stop on is not among them. Loads every species
// folder of the plan once.
void CheckSweepSpecies(const TSweepPlan& plan);

// Seed of repetition `repetition` of a plan whose base seed is `base`.
uint64_t DerivedSeed(uint64_t base, int32_t repetition);
