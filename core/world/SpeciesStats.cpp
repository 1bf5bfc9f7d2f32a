/*
 * Counts what each species does in a step and averages what its organisms hold. Events and turn
 * time collect in Current until EndStepStats moves them to LastStep and Total; ResetSpeciesStats
 * clears all three. The timer's last charge must come before EndStepStats to count in the step it
 * measured.
 */
#include "core/world/SpeciesStats.h"

#include "core/world/Env.h"
#include "core/world/Org.h"
#include "core/world/Species.h"

const char* const DeathCauseKeys[DeathCauseCount] = {"energy", "mass",       "age",
                                                     "killed", "lostAttack", "die"};

int64_t TSpeciesCounters::AllDeaths() const {
    int64_t sum = 0;
    for (int64_t n : Deaths)
        sum += n;
    return sum;
}

TSpeciesCounters& TSpeciesCounters::operator+=(const TSpeciesCounters& other) {
    Births += other.Births;
    for (int i = 0; i < DeathCauseCount; ++i)
        Deaths[i] += other.Deaths[i];
    Moves += other.Moves;
    Emissions += other.Emissions;
    RunNanoseconds += other.RunNanoseconds;
    return *this;
}

void CountDeath(TSpecies* species, TDeathCause cause) {
    // DeathNone is 0 and would index Deaths[-1], so it must not reach DeathsOf.
    if (species && cause != DeathNone) ++species->Stats.Current.DeathsOf(cause);
}

void EndStepStats(TEnv& env) {
    for (auto& species : env.SpeciesList)
        species->Stats.EndStep();
}

void ResetSpeciesStats(TEnv& env) {
    for (auto& species : env.SpeciesList)
        species->Stats = {};
}

void TSpeciesTimer::Charge(TSpecies* next) {
    if (!Running && !next) return;
    auto now = std::chrono::steady_clock::now();
    if (Running)
        Running->Stats.Current.RunNanoseconds +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - Since).count();
    Running = next;
    // The reading that ends one run also starts the next, so no time is lost between them.
    Since = now;
}

std::vector<TSpeciesPopulation> SpeciesPopulation(const TEnv& env) {
    std::vector<TSpeciesPopulation> out(env.SpeciesList.size());
    for (const TOrg* org : env.Orgs()) {
        if (!org || !org->SpeciesRec) continue;
        // Index must match the species' position in SpeciesList, which sized out.
        TSpeciesPopulation& p = out[size_t(org->SpeciesRec->Index)];
        ++p.Count;
        // The mean fields hold plain sums until the second loop divides them.
        p.MeanMass += org->Mass;
        p.MeanEnergy += org->Energy;
        p.MeanVacuole += org->Vacuole;
    }
    for (TSpeciesPopulation& p : out) {
        // Skipping an empty species keeps its means at 0; 0/0 would give NaN.
        if (p.Count == 0) continue;
        p.MeanMass /= double(p.Count);
        p.MeanEnergy /= double(p.Count);
        p.MeanVacuole /= double(p.Count);
    }
    return out;
}
