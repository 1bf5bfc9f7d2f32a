// Per-species statistics against scripted organisms whose births, deaths,
// moves and emissions are known: each death under exactly one cause, the
// step's and the running totals, a step ended by an error, the means of the
// body bytes, and a fresh start with a new world.
#include "TestWorld.h"

#include "core/world/SpeciesStats.h"

#include <csignal>

namespace {

using SpeciesStats = ScriptedWorld;

const IOrgVtbl& Call(IOrg* o) {
    return *o->lpVtbl;
}

const TSpeciesStats& StatsOf(const TEnv& env, const char* species) {
    return env.FindSpecies(species)->Stats;
}

// What an Alfa organism does, chosen by its column; Beta organisms do nothing.
void ByColumn(IOrg* o) {
    if (std::string(Call(o).GetSpecies(o)) != "Alfa") return;
    switch (Call(o).GetX(o)) {
    case 0: Call(o).Divide(o); break;             // a birth
    case 1: Call(o).Move(o, 2, 5); break;         // 5 cells, the last energy: energy
    case 2: Call(o).MassToVacuole(o, 255); break; // mass 0 with energy left: mass
    case 3: break;                                // maximum age reached: age
    case 4: Call(o).Die(o); break;                // Die
    case 5: Call(o).Attack(o); break;             // attacks a stronger Beta: lost attack
    case 6: Call(o).Attack(o); break;             // attacks a weaker Beta, which dies
    case 7: Call(o).EmitChem(o, 0, 9); break;     // one disc
    case 8:
        Call(o).Move(o, 2, 1);
        Call(o).Die(o);
        break; // age 1 would end it too: Die wins
    default: break;
    }
}

TEST_F(SpeciesStats, EveryDeathCountsUnderOneCause) {
    SetOption(*Env, &TSimOptions::FuzzyAttack, false);
    Add("Alfa", 0, 0);
    Add("Alfa", 1, 0, 10, 0, 5);
    Add("Alfa", 2, 0);
    Add("Alfa", 3, 0)->MaxAge = 1;
    Add("Alfa", 4, 0);
    Add("Alfa", 5, 0);
    Add("Beta", 5, 0, 50, 0, 50);
    Add("Beta", 6, 0, 2, 0, 2);
    Add("Alfa", 6, 0);
    Add("Alfa", 7, 0);
    Add("Alfa", 8, 0)->MaxAge = 1;
    StepWith(ByColumn);

    const TSpeciesCounters& alfa = StatsOf(*Env, "Alfa").LastStep;
    EXPECT_EQ(alfa.Births, 1);
    EXPECT_EQ(alfa.DeathsOf(DeathEnergy), 1);
    EXPECT_EQ(alfa.DeathsOf(DeathMass), 1);
    EXPECT_EQ(alfa.DeathsOf(DeathAge), 1);
    EXPECT_EQ(alfa.DeathsOf(DeathKilled), 0);
    EXPECT_EQ(alfa.DeathsOf(DeathLostAttack), 1);
    EXPECT_EQ(alfa.DeathsOf(DeathDie), 2);
    EXPECT_EQ(alfa.Moves, 6);
    EXPECT_EQ(alfa.Emissions, 1);
    EXPECT_GT(alfa.RunNanoseconds, 0);
    const TSpeciesCounters& beta = StatsOf(*Env, "Beta").LastStep;
    EXPECT_EQ(beta.DeathsOf(DeathLostAttack), 1);
    EXPECT_EQ(beta.AllDeaths(), 1);
    EXPECT_EQ(beta.Births + beta.Moves + beta.Emissions, 0);
    // Alfa at 0 (and its child), 6 and 7 live on; Beta at 5.
    EXPECT_EQ(Env->GetHistory(0, 0), 4);
    EXPECT_EQ(Env->GetHistory(0, 1), 1);

    // A kill between steps counts in the next step; the totals add up.
    Env->Orgs()[0]->Die();
    StepWith(nullptr);
    const TSpeciesStats& next = StatsOf(*Env, "Alfa");
    EXPECT_EQ(next.LastStep.DeathsOf(DeathKilled), 1);
    EXPECT_EQ(next.LastStep.AllDeaths(), 1);
    EXPECT_EQ(next.LastStep.Births, 0);
    EXPECT_EQ(next.Total.Births, 1);
    EXPECT_EQ(next.Total.AllDeaths(), 7);
    EXPECT_EQ(next.Total.Moves, 6);
    EXPECT_EQ(StatsOf(*Env, "Beta").Total.AllDeaths(), 1);
    EXPECT_EQ(StatsOf(*Env, "Beta").LastStep.AllDeaths(), 0);

    // A new world starts the statistics afresh.
    Env->NewEnvironment(4, 4);
    for (const char* species : {"Alfa", "Beta"}) {
        const TSpeciesStats& s = StatsOf(*Env, species);
        EXPECT_EQ(s.Total.AllDeaths() + s.Total.Births + s.Total.RunNanoseconds, 0) << species;
        EXPECT_EQ(s.LastStep.AllDeaths() + s.Current.AllDeaths(), 0) << species;
    }
}

TEST_F(SpeciesStats, AStepEndedByAnErrorKeepsWhatHappenedBeforeIt) {
    Add("Alfa", 0, 0);
    Add("Alfa", 1, 0);
    Add("Beta", 2, 0);
    EXPECT_THROW(StepWith([](IOrg* o) {
                     if (Call(o).GetX(o) == 0) Call(o).Divide(o);
                     if (Call(o).GetX(o) == 1) {
                         Call(o).Move(o, 2, 1);
                         raise(SIGFPE); // a fault in the plug-in call ends the step
                     }
                 }),
                 EZymError);
    const TSpeciesCounters& alfa = StatsOf(*Env, "Alfa").LastStep;
    EXPECT_EQ(alfa.Births, 1);
    EXPECT_EQ(alfa.Moves, 1);
    EXPECT_EQ(StatsOf(*Env, "Alfa").Total.Births, 1);
    EXPECT_EQ(StatsOf(*Env, "Alfa").Current.Births, 0);
    EXPECT_EQ(StatsOf(*Env, "Beta").LastStep.RunNanoseconds, 0) << "Beta had no turn";
}

TEST_F(SpeciesStats, PopulationMeansPerSpecies) {
    Add("Alfa", 0, 0, 10, 3, 20);
    Add("Alfa", 1, 0, 11, 4, 25);
    Add("Alfa", 2, 0, 12, 8, 30);
    std::vector<TSpeciesPopulation> p = SpeciesPopulation(*Env);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].Count, 3);
    EXPECT_DOUBLE_EQ(p[0].MeanMass, 11.0);
    EXPECT_DOUBLE_EQ(p[0].MeanVacuole, 5.0);
    EXPECT_DOUBLE_EQ(p[0].MeanEnergy, 25.0);
    EXPECT_EQ(p[1].Count, 0);
    EXPECT_EQ(p[1].MeanMass + p[1].MeanEnergy + p[1].MeanVacuole, 0.0);
}

} // namespace
