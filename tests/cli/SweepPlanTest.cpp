// Sweep plans: how a plan expands into runs, that a run's id depends on what
// decides its result and on nothing else, and that every mistake in a plan
// ends with a Czech message naming the plan and its line.
#include "cli/sweep/SweepPlan.h"

#include "core/base/ZymError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// Hands plan texts to ParseSweepPlan directly, without starting a run. The path passed along need
// not exist: it names the plan in messages and is the base for a relative species folder. Parsing
// yields the full list of runs or throws EZymError, and the error tests compare that exception's
// text. Whether the named species exist is a second step, CheckSweepSpecies, which takes a parsed
// plan and looks into the folder.
const std::string OrgDir = ZYM_CLI_ORG_DIR; // the example species

// Turns the outcome into text so that a plan that parses shows up as a readable mismatch.
// Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::string& text) {
    try {
        ParseSweepPlan(text, "p.toml");
    } catch (const EZymError& e) {
        return e.what();
    }
    return "(no error)";
}

// The last axis turns faster than the first, and repetitions turn fastest. With 3 values of A, 2
// energies and 2 repetitions, a run's index is 4 * A's index + 2 * the energy's index + the
// repetition, so run 2 is the first with energy 2 and run 11 is the last with A = 5.
TEST(SweepPlan, ExpandsTheProductOfTheAxesFirstAxisOutermost) {
    const TSweepPlan plan = ParseSweepPlan(R"(
species = "org"
size = "8x8"
steps = 5
seed = 10
repetitions = 2
timeout = 1.5
call_timeout = 2
[start]
B = 1
A = 3
[axes]
start.A = { from = 1, to = 6, step = 2 }
options.EnergyPerStep = [1, 2]
)",
                                           "/data/plans/p.toml");
    EXPECT_EQ(plan.Axes, (std::vector<std::string>{"start.A", "options.EnergyPerStep"}));
    EXPECT_EQ(plan.TimeoutSeconds, 1.5);
    // The range 1 to 6 by 2 stops at 5, since 7 would pass the end; the bound 6 is not added. The
    // check is an ASSERT because Runs[11] is read below.
    ASSERT_EQ(plan.Runs.size(), 12u); // A in 1, 3, 5; two energies; two repetitions
    const TSweepRun& first = plan.Runs[0];
    EXPECT_EQ(first.AxisValues, (std::vector<std::pair<std::string, std::string>>{
                                    {"start.A", "1"}, {"options.EnergyPerStep", "1"}}));
    EXPECT_EQ(first.Seed, 10u);
    // A repetition's seed is the plan's seed plus the repetition's number, counted from 0: 10,
    // then 11.
    EXPECT_EQ(plan.Runs[1].Seed, 11u);
    EXPECT_EQ(plan.Runs[1].Repetition, 1);
    EXPECT_EQ(plan.Runs[2].AxisValues[1].second, "2");
    EXPECT_EQ(plan.Runs[11].AxisValues[0].second, "5");
    // The plan says "org", which is resolved against the plan's own folder and not the working
    // directory.
    EXPECT_EQ(first.SpeciesDir, "/data/plans/org");
    EXPECT_EQ(first.Width, 8);
    EXPECT_EQ(first.Steps, 5);
    EXPECT_EQ(first.CallTimeoutSeconds, 2);
    // The axis value 1 replaces the 3 that [start] gives for A, while B keeps its fixed value. The
    // entries come out by name although the plan writes B first.
    EXPECT_EQ(first.Start, (std::vector<std::pair<std::string, int32_t>>{{"A", 1}, {"B", 1}}));
    ASSERT_EQ(first.Options.size(), 1u);
    EXPECT_EQ(first.Options[0].Name, "EnergyPerStep");
    std::set<std::string> ids;
    for (const auto& run : plan.Runs)
        ids.insert(run.Id);
    // A set drops duplicates, so equal sizes mean that no two runs share an id, repetitions
    // included.
    EXPECT_EQ(ids.size(), plan.Runs.size());
}

// Resuming a sweep relies on this: results are kept per id, so an id must not depend on a run's
// place in the plan. Energy 1 comes first in `small` but second in `large`, and its ids must still
// agree.
TEST(SweepPlan, RunIdsSurviveExtendingThePlanButNotAChangedParameter) {
    const std::string start = "[start]\nA = 2\n[axes]\noptions.EnergyPerStep = ";
    const TSweepPlan small = ParseSweepPlan(
        "size = \"8x8\"\nseed = 1\nsteps = 5\nrepetitions = 2\n" + start + "[1, 2]\n", "p.toml");
    // More values, a value put first, more repetitions, keys in another order.
    const TSweepPlan large = ParseSweepPlan(
        "repetitions = 3\nsteps = 5\nseed = 1\nsize = \"8x8\"\n" + start + "[0, 1, 2, 3]\n",
        "p.toml");
    // Differs from `small` in steps alone, 6 for 5, which must change each id.
    const TSweepPlan longer = ParseSweepPlan(
        "size = \"8x8\"\nseed = 1\nsteps = 6\nrepetitions = 2\n" + start + "[1, 2]\n", "p.toml");
    // 4 energies times 3 repetitions.
    ASSERT_EQ(large.Runs.size(), 12u);
    for (const auto& run : small.Runs) {
        // The match is made by id alone; axis values and seed are compared afterwards, so an id
        // that moved to another run would be caught.
        auto same = std::find_if(large.Runs.begin(), large.Runs.end(),
                                 [&](const TSweepRun& r) { return r.Id == run.Id; });
        ASSERT_NE(same, large.Runs.end()) << run.Id;
        EXPECT_EQ(same->AxisValues, run.AxisValues);
        EXPECT_EQ(same->Seed, run.Seed);
        for (const auto& other : longer.Runs)
            EXPECT_NE(other.Id, run.Id);
    }
}

// A faulty plan, the line its message must name, counted from 1, and a piece of the message's
// text.
struct TBadPlan {
    const char* Text;
    int Line; // 0: the message names no line
    const char* Says;
};

class SweepPlanErrors : public testing::TestWithParam<TBadPlan> {};

TEST_P(SweepPlanErrors, NameThePlanAndTheLine) {
    const TBadPlan& bad = GetParam();
    const std::string where = bad.Line > 0
                                  ? "Plán \"p.toml\", řádek " + std::to_string(bad.Line) + ": "
                                  : "Plán \"p.toml\": ";
    const std::string message = ErrorOf(bad.Text);
    EXPECT_TRUE(message.starts_with(where)) << message;
    EXPECT_NE(message.find(bad.Says), std::string::npos) << message;
}

const char Good[] = "seed = 1\nsteps = 5\nsize = \"8x8\"\n"; // lines 1-3

// Test names may hold only letters, digits and underscores, which rules out the plan text, so
// cases go by index: Case0, Case1 and so on. Inserting a case renames those after it.
std::string CaseName(const testing::TestParamInfo<TBadPlan>& info) {
    return "Case" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, SweepPlanErrors,
    testing::Values(
        TBadPlan{"seed = 1\nsteps = = 5\n", 2, "chybný zápis TOML"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\nsize2 = 3\n", 4, "neznámý klíč \"size2\""},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"300x8\"\n", 3, "velikost \"300x8\""},
        TBadPlan{"seed = 1\nsteps = 0\nsize = \"8x8\"\n", 2, "\"steps\" musí být celé číslo"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\ncall_timeout = -1\n", 4,
                 "\"call_timeout\" musí být celé číslo"},
        TBadPlan{"steps = 5\nsize = \"8x8\"\n", 0, "chybí klíč \"seed\""},
        TBadPlan{"seed = 1\nsize = \"8x8\"\n", 0, "chybí klíč \"steps\""},
        TBadPlan{"seed = 1\nsteps = 5\nsize = [\"8x8\"]\n", 3, "osy patří do [axes]"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[start]\nfile = \"a.env\"\n", 5,
                 "nelze spojit"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[record]\nhistory = -1\n", 5,
                 "\"record.history\""},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[start]\nA = \"many\"\n", 5, "\"start.A\""},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[options]\nEnergyPerStep = 11\n", 5,
                 "EnergyPerStep musí ležet v rozsahu 0..10"},
        // Axes: the line of the offending value where there is one.
        TBadPlan{
            "seed = 1\nsteps = 5\nsize = \"8x8\"\n[axes]\noptions.EnergyPerStep = [1,\n  11]\n", 6,
            "EnergyPerStep musí ležet v rozsahu 0..10"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[axes]\noptions.Nope = [0, 1]\n", 5,
                 "neznámá volba simulace \"Nope\""},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[axes]\nfoo = [1, 2]\n", 5,
                 "neznámý parametr osy \"foo\""},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[axes]\nsteps = 5\n", 5,
                 "musí být seznam hodnot nebo rozsah"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[axes]\nsize = []\n", 5,
                 "nemá žádnou hodnotu"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[axes]\nsize = [\"8x8\",\n \"8x8\"]\n", 6,
                 "se opakuje"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[axes]\nstart.A = { from = 5, to = 1 }\n", 5,
                 "from <= to"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[axes]\nstart.A = { from = 1 }\n", 5,
                 "potřebuje from i to"},
        TBadPlan{
            "seed = 1\nsteps = 5\nsize = \"8x8\"\n[axes]\nsteps = { from = 1, to = 2000000 }\n", 5,
            "příliš"}),
    CaseName);

TEST(SweepPlan, SpeciesAreCheckedAgainstTheirFolderBeforeAnyRun) {
    const std::string head = "seed = 1\nsteps = 5\nsize = \"8x8\"\nspecies = \"" + OrgDir + "\"\n";
    // Written in lower case here and with a capital below; both spellings have to be accepted.
    EXPECT_NO_THROW(CheckSweepSpecies(ParseSweepPlan(head + "[start]\nvornik = 3\n", "p.toml")));
    // Unlike ErrorOf this also runs the species check, so an error from either step is returned.
    auto error = [](const std::string& text) {
        try {
            CheckSweepSpecies(ParseSweepPlan(text, "p.toml"));
        } catch (const EZymError& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(error(head + "[start]\nVornik = 3\n[axes]\nstart.Nikdo = [0, 1]\n"),
              "Plán \"p.toml\", řádek 8: Organismus \"Nikdo\" nebyl nalezen.");
    EXPECT_EQ(error("seed = 1\nsteps = 5\nsize = \"8x8\"\nspecies = \"/nonexistent\"\n"),
              "Plán \"p.toml\", řádek 4: složka druhů \"/nonexistent\" neexistuje");
}

// The control for the error cases: their shared opening is accepted, so their errors come from
// what they change or add.
TEST(SweepPlan, AGoodPlanHasNoError) {
    EXPECT_EQ(ErrorOf(Good), "(no error)");
}

} // namespace
