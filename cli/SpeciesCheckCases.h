// The species checker's cases: small worlds that meet a species with the hard
// situations (world edges, tiny worlds, no food, full food, a crowded cell,
// every option combination, a long run, a repeated run), and running one of
// them inside the current process.
#pragma once

#include "core/plugin/SpeciesThread.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class TCaseKind {
    Normal,      // passes when it runs without a plug-in error or misuse
    LongRun,     // the same, and extinction is reported as information
    Determinism, // run twice in fresh processes: the saved worlds must be equal
};

struct TCheckCase {
    std::string Key;  // stable identifier for machine-read output
    std::string Name; // Czech, for the report
    TCaseKind Kind = TCaseKind::Normal;
    int32_t Width = 32;
    int32_t Height = 32;
    int32_t Food = -1; // every cell gets this much food; -1: the usual food data
    std::vector<std::array<int32_t, 2>> Cells; // cells that get organisms
    int32_t PerCell = 1;                       // organisms of the species per cell
    int32_t StrangersPerCell = 0;              // stranger organisms per cell, interleaved
    int32_t RandomOrgs = 0;                    // organisms on random cells besides
    bool FuzzyAttack = true;
    int32_t EnergyPerStep = 1;
    bool DistributeEnergy = true;
    bool ChemGoAway = true;
    int32_t Steps = 100;
    int TimeLimitSeconds = 10; // per process
};

// The whole table, in report order.
std::vector<TCheckCase> CheckCases();

// Where the species under test and its stranger lie: a folder holding both,
// and their file names in it.
struct TCheckSpecies {
    std::string Folder;      // the library and the stranger
    std::string ProbeFolder; // the library alone, so a failing load names it
    std::string FileName;
    std::string StrangerFileName;
};

// Loads the folder and tells whether the species was accepted:
// {"loaded": bool, "name": species name, "reason": why not (Czech)}.
// The species run on `thread` (SpeciesThread.h) in both.
nlohmann::ordered_json ProbeSpecies(TSpeciesThread& thread, const TCheckSpecies& species);

// Runs `c` in this process with every organism watched and returns
// {"steps", "population", "extinct_at", "error", "refused_call", "deaths",
// "truncated", "memory_out_of_range", "freed_use"}; "error" is the core's
// message when a step failed, "refused_call" the system call the sandbox
// refused (null for none). With
// `saveTo` the world is saved there at the end. Changes the process's options
// and random generator: meant for a child process.
nlohmann::ordered_json RunCheckCase(TSpeciesThread& thread, const TCheckCase& c,
                                    const TCheckSpecies& species, uint64_t seed,
                                    const std::string& saveTo);
