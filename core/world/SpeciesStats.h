// Per-species statistics: what the organisms of a species did (births,
// deaths by cause, cells moved, chemical discs emitted, time in their turns)
// and what they hold (their number and mean mass, energy and vacuole).
//
// The step counts into TSpecies::Stats.Current with a few additions on paths
// it takes anyway; nothing here allocates or reads the clock per organism
// (see TSpeciesTimer). The body means are not kept up to date: they are
// computed from the organisms when a reader asks (SpeciesPopulation).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class TEnv;
struct TSpecies;

// Why an organism died. Every death counts under exactly one cause.
enum TDeathCause : uint8_t {
    DeathNone = 0,   // alive (or destroyed without dying: the world was cleared)
    DeathEnergy,     // energy 0 at the end of its turn
    DeathMass,       // mass 0 at the end of its turn (energy left)
    DeathAge,        // reached its maximum age (energy and mass left)
    DeathKilled,     // killed from outside a fight: by the user, or the program
    DeathLostAttack, // lost a fight, as attacker or as the one attacked
    DeathDie,        // its plug-in called Die
};
inline constexpr int DeathCauseCount = 6; // DeathEnergy .. DeathDie

// Names of the causes in the order of TDeathCause from DeathEnergy, as the
// CSV columns and the JSON keys spell them.
extern const char* const DeathCauseKeys[DeathCauseCount];

struct TSpeciesCounters {
    int64_t Births = 0;                   // divisions; the child is the one born
    int64_t Deaths[DeathCauseCount] = {}; // index: cause - DeathEnergy
    int64_t Moves = 0;                    // cells moved
    int64_t Emissions = 0;                // chemical discs emitted (radius 0 and more)
    int64_t RunNanoseconds = 0;           // wall time of the organisms' turns

    int64_t& DeathsOf(TDeathCause cause) { return Deaths[cause - DeathEnergy]; }
    int64_t DeathsOf(TDeathCause cause) const { return Deaths[cause - DeathEnergy]; }
    int64_t AllDeaths() const;
    TSpeciesCounters& operator+=(const TSpeciesCounters& other);
};

struct TSpeciesStats {
    TSpeciesCounters Current;  // since the last step ended, deaths between steps included
    TSpeciesCounters LastStep; // the last step, also one that ended in an error
    TSpeciesCounters Total;    // since the world was made, cleared or read from a file
    // Closes the step: Current becomes LastStep and is added to Total.
    void EndStep() {
        LastStep = Current;
        Total += Current;
        Current = {};
    }
};

// Counts a death of `cause` for the organism's species (nothing for none).
void CountDeath(TSpecies* species, TDeathCause cause);
// Closes the step, or starts the statistics afresh, for every species of env.
void EndStepStats(TEnv& env);
void ResetSpeciesStats(TEnv& env);

// Time of the turns, charged to species with one clock read wherever the
// species changes from one turn to the next (and one at the end): a world
// whose list holds long runs of one species reads the clock a few times per
// step, a list alternating species at every turn reads it once per turn.
// The time between two reads, the core's own work around the plug-in call
// included, goes to the species of the run it closes. The last run is
// charged when the timer is destroyed, so a step left by an exception loses
// nothing.
class TSpeciesTimer {
public:
    TSpeciesTimer() = default;
    TSpeciesTimer(const TSpeciesTimer&) = delete;
    TSpeciesTimer& operator=(const TSpeciesTimer&) = delete;
    ~TSpeciesTimer() { Charge(nullptr); }

    // Called before the turn of an organism of `species` (nullptr: none).
    void Turn(TSpecies* species) {
        if (species != Running) Charge(species);
    }

private:
    void Charge(TSpecies* next);
    TSpecies* Running = nullptr;
    std::chrono::steady_clock::time_point Since;
};

// The live organisms of a species and the means of their body bytes; the
// means are 0 when there are none.
struct TSpeciesPopulation {
    int64_t Count = 0;
    double MeanMass = 0;
    double MeanEnergy = 0;
    double MeanVacuole = 0;
};

// One entry per species in SpeciesList order, from one pass over Orgs.
std::vector<TSpeciesPopulation> SpeciesPopulation(const TEnv& env);
