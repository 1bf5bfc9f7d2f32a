// Sweep plans: how a plan expands into runs, that a run's id depends on what
// decides its result or its columns and on nothing else, that every mistake
// in a plan ends with a Czech message naming the plan and its line, and that
// reading a plan stays linear in its size.
#include "cli/sweep/SweepPlan.h"

#include "core/base/ZymError.h"
#include "core/plugin/SpeciesSandbox.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// ZYM_CLI_ORG_DIR is a macro the build has to define. The tests only read this folder; the one
// that alters a species library works on a copy in its own temporary folder.
const std::string OrgDir = ZYM_CLI_ORG_DIR; // the example species

// Turns the outcome of a parse into a string, so success and failure can be checked with the same
// comparison. Only EZymError is caught; another exception type escapes and fails the test. The
// plan is called "p.toml" here, which is the name the expected messages carry.
std::string ErrorOf(const std::string& text) {
    try {
        ParseSweepPlan(text, "p.toml");
    } catch (const EZymError& e) {
        return e.what();
    }
    return "(no error)";
}

// Expansion works like nested loops: the first axis varies slowest, then the second, and the
// repetitions fastest. The indices checked below follow from that order.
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
    // Axes keep the order in which the plan writes them; sorted by name, options.EnergyPerStep
    // would come first.
    EXPECT_EQ(plan.Axes, (std::vector<std::string>{"start.A", "options.EnergyPerStep"}));
    EXPECT_EQ(plan.TimeoutSeconds, 1.5);
    // The range 1 to 6 by 2 gives 1, 3 and 5, since 7 passes the end, so 3 * 2 * 2 = 12. This is
    // an ASSERT because the lines below index up to Runs[11].
    ASSERT_EQ(plan.Runs.size(), 12u); // A in 1, 3, 5; two energies; two repetitions
    const TSweepRun& first = plan.Runs[0];
    EXPECT_EQ(first.AxisValues, (std::vector<std::pair<std::string, std::string>>{
                                    {"start.A", "1"}, {"options.EnergyPerStep", "1"}}));
    EXPECT_EQ(first.Seed, 10u);
    // Runs 0 and 1 differ only in their repetition, and the seed is the plan's plus the
    // repetition: 10 + 1 = 11.
    EXPECT_EQ(plan.Runs[1].Seed, 11u);
    EXPECT_EQ(plan.Runs[1].Repetition, 1);
    // With two repetitions per combination, index 2 is the first run where the inner axis has
    // moved on to its second value.
    EXPECT_EQ(plan.Runs[2].AxisValues[1].second, "2");
    EXPECT_EQ(plan.Runs[11].AxisValues[0].second, "5");
    // A relative species folder is taken from the plan's own folder, not from the working
    // directory. The test creates no such folder, so parsing has to accept one it cannot find.
    EXPECT_EQ(first.SpeciesDir, "/data/plans/org");
    EXPECT_EQ(first.Width, 8);
    EXPECT_EQ(first.Steps, 5);
    EXPECT_EQ(first.CallTimeoutSeconds, 2);
    // The axis value 1 replaces the 3 that [start] gives A. The plan writes B before A, yet A is
    // expected first, so the order of the keys in the text does not show in the run.
    EXPECT_EQ(first.Start, (std::vector<std::pair<std::string, int32_t>>{{"A", 1}, {"B", 1}}));
    ASSERT_EQ(first.Options.size(), 1u);
    EXPECT_EQ(first.Options[0].Name, "EnergyPerStep");
    std::set<std::string> ids;
    for (const auto& run : plan.Runs)
        ids.insert(run.Id);
    EXPECT_EQ(ids.size(), plan.Runs.size());
}

// The id of the single run of `text`, a plan in `dir`.
std::string IdOf(const std::string& text, const std::filesystem::path& dir) {
    // No p.toml is written: the text is handed over directly, and the path serves to name the plan
    // and to resolve its relative paths against `dir`.
    const TSweepPlan plan = ParseSweepPlan(text, (dir / "p.toml").string());
    // ASSERT_EQ cannot be used in a function that returns a value, so the check goes on after a
    // failure and the next line must guard against an empty list itself.
    EXPECT_EQ(plan.Runs.size(), 1u);
    return plan.Runs.empty() ? std::string() : plan.Runs[0].Id;
}

// Takes one base plan and changes a single thing at a time: first keys in the text, then the bytes
// of the files it names. Each change has to give an id not seen before.
TEST(SweepPlan, RunIdsCoverEverythingThatDecidesTheResultOrItsColumns) {
    namespace fs = std::filesystem;
    TTempDir dir;
    fs::create_directories(dir / "org");
    // The libraries are copied because the end of the test appends to one of them.
    for (const char* name : {"Vornik.so", "Lovec.so"})
        fs::copy_file(fs::path(OrgDir) / name, dir / "org" / name);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a plan refers to it.
    std::ofstream(dir / "w.env", std::ios::binary) << "start";
    // There is no size key because a plan that gives both a size and a start file is refused. The
    // text ends inside [start], so further top-level keys have to go in front of it, while new
    // tables can follow it.
    const std::string world = "seed = 1\nsteps = 5\nspecies = \"org\"\n[start]\nfile = \"w.env\"\n";
    const std::string base = IdOf(world, dir / "");
    // The same input must give the same id twice; without this the differences checked below would
    // prove nothing.
    EXPECT_EQ(IdOf(world, dir / ""), base);
    const std::string changed[] = {
        world + "[record]\nstats = true\n",
        "call_timeout = 2\n" + world,
        // Against the default: on, or off under ZYMORA_SANDBOX=off.
        (SpeciesSandboxByDefault() ? "sandbox = false\n" : "sandbox = true\n") + world,
        world + "[record]\nmeasures = [\"food\"]\n",
        world + "[record]\nmeasures = [\"food\", \"chem\"]\n",
        "stop = [\"extinct:any\"]\n" + world,
        world + "[record]\nsave = true\n",
        world + "[record]\nhistory = 2\n",
    };
    // The set starts with the base id and grows with each variant, so insert fails on a match with
    // any earlier id. The variants must therefore differ from each other too, as with measures
    // "food" against "food" and "chem".
    std::set<std::string> ids{base};
    for (const auto& text : changed)
        EXPECT_TRUE(ids.insert(IdOf(text, dir / "")).second) << text;

    // The same texts, other bytes: an edited start file, a rebuilt species.
    std::ofstream(dir / "w.env", std::ios::binary) << "edited";
    // The plan text and the file name are unchanged here, so only the content of w.env can make
    // this id differ from the base.
    const std::string edited = IdOf(world, dir / "");
    EXPECT_TRUE(ids.insert(edited).second);
    {
        // Append mode keeps the library's bytes and adds a single one. The enclosing block closes
        // the stream, so the byte is on disk before the next id is computed.
        std::ofstream library(dir / "org" / "Lovec.so", std::ios::binary | std::ios::app);
        library << '\0';
    }
    EXPECT_TRUE(ids.insert(IdOf(world, dir / "")).second);
}

// The plan's `sandbox` reaches every run and, when off, its id; the command
// line's --sandbox replaces it. On, a run keeps the id of a plan without the
// key, so results from before the key are not run again.
TEST(SweepPlan, TheSandboxKeyReachesEveryRunAndTheCommandLineReplacesIt) {
    // Without axes, the two repetitions alone make two runs, enough to see that the setting
    // reaches more than the first.
    const std::string plan = "seed = 1\nsteps = 5\nsize = \"8x8\"\nrepetitions = 2\n";
    // Ids are collected in run order, so comparing two of these lists compares the plans run by
    // run.
    auto ids = [](const TSweepPlan& p) {
        std::vector<std::string> all;
        for (const auto& run : p.Runs)
            all.push_back(run.Id);
        return all;
    };
    auto sandboxes = [](const TSweepPlan& p) {
        std::vector<bool> all;
        for (const auto& run : p.Runs)
            all.push_back(run.Sandbox);
        return all;
    };
    // The third argument stands for the command line's --sandbox; left out, the plan's key
    // decides. It is given here because the default can be switched off by the environment, which
    // would make this plan's result depend on where the test runs.
    const TSweepPlan on = ParseSweepPlan(plan, "p.toml", true);
    const TSweepPlan off = ParseSweepPlan("sandbox = false\n" + plan, "p.toml");
    const TSweepPlan keyOn = ParseSweepPlan("sandbox = true\n" + plan, "p.toml");
    const TSweepPlan replaced = ParseSweepPlan("sandbox = false\n" + plan, "p.toml", true);
    const TSweepPlan lineOff = ParseSweepPlan("sandbox = true\n" + plan, "p.toml", false);
    EXPECT_EQ(sandboxes(on), std::vector<bool>({true, true}));
    EXPECT_EQ(sandboxes(off), std::vector<bool>({false, false}));
    EXPECT_EQ(sandboxes(keyOn), sandboxes(on));
    EXPECT_EQ(sandboxes(replaced), sandboxes(on));
    EXPECT_EQ(sandboxes(lineOff), sandboxes(off));
    EXPECT_EQ(ids(keyOn), ids(on));
    EXPECT_EQ(ids(replaced), ids(on));
    EXPECT_EQ(ids(lineOff), ids(off));
    // Each id of the unsandboxed plan is looked up among all the sandboxed ones, so a match with a
    // different repetition would fail as well.
    const std::vector<std::string> onIds = ids(on);
    for (const auto& id : ids(off))
        EXPECT_EQ(std::count(onIds.begin(), onIds.end(), id), 0) << id;
}

TEST(SweepPlan, RunIdsSurviveExtendingThePlanButNotAChangedParameter) {
    // The text stops right after the equals sign, so each plan below appends its own list of
    // values.
    const std::string start = "[start]\nA = 2\n[axes]\noptions.EnergyPerStep = ";
    const TSweepPlan small = ParseSweepPlan(
        "size = \"8x8\"\nseed = 1\nsteps = 5\nrepetitions = 2\n" + start + "[1, 2]\n", "p.toml");
    // More values, a value put first, more repetitions, keys in another order.
    const TSweepPlan large = ParseSweepPlan(
        "repetitions = 3\nsteps = 5\nseed = 1\nsize = \"8x8\"\n" + start + "[0, 1, 2, 3]\n",
        "p.toml");
    // Only steps differs from the small plan, 6 instead of 5, so not a single id may be shared.
    const TSweepPlan longer = ParseSweepPlan(
        "size = \"8x8\"\nseed = 1\nsteps = 6\nrepetitions = 2\n" + start + "[1, 2]\n", "p.toml");
    // Four values times three repetitions. The runs for value 1 start at index 0 in the small plan
    // but at index 3 here, so an id built from a run's position would not be found again.
    ASSERT_EQ(large.Runs.size(), 12u);
    for (const auto& run : small.Runs) {
        auto same = std::find_if(large.Runs.begin(), large.Runs.end(),
                                 [&](const TSweepRun& r) { return r.Id == run.Id; });
        ASSERT_NE(same, large.Runs.end()) << run.Id;
        // Finding the id is not enough: the run behind it must also have the same axis values and
        // seed, or two different runs would be sharing one id.
        EXPECT_EQ(same->AxisValues, run.AxisValues);
        EXPECT_EQ(same->Seed, run.Seed);
        for (const auto& other : longer.Runs)
            EXPECT_NE(other.Id, run.Id);
    }
}

// One faulty plan and what its message must contain. Line counts from 1 within Text, and Says is a
// fragment looked for anywhere in the message.
struct TBadPlan {
    const char* Text;
    int Line; // 0: the message names no line
    const char* Says;
};

// The fixture holds nothing; it exists to give TEST_P its parameter type.
class SweepPlanErrors : public testing::TestWithParam<TBadPlan> {};

TEST_P(SweepPlanErrors, NameThePlanAndTheLine) {
    const TBadPlan& bad = GetParam();
    const std::string where = bad.Line > 0
                                  ? "Plán \"p.toml\", řádek " + std::to_string(bad.Line) + ": "
                                  : "Plán \"p.toml\": ";
    // If the plan is wrongly accepted, ErrorOf returns "(no error)", which does not start with the
    // prefix, so the case fails.
    const std::string message = ErrorOf(bad.Text);
    EXPECT_TRUE(message.starts_with(where)) << message;
    EXPECT_NE(message.find(bad.Says), std::string::npos) << message;
}

const char Good[] = "seed = 1\nsteps = 5\nsize = \"8x8\"\n"; // lines 1-3

// Test names may hold only letters, digits and underscores, so the plan's text cannot serve as
// one. The index counts from 0, and a case inserted in the middle renumbers those after it.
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
        // Booleans are no numbers, numbers other than 0 and 1 no switches.
        TBadPlan{"seed = 1\nsteps = true\nsize = \"8x8\"\n", 2, "\"steps\" musí být celé číslo"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\nrepetitions = true\n", 4,
                 "\"repetitions\" musí být celé číslo"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[start]\nA = false\n", 5, "\"start.A\""},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[options]\nEnergyPerStep = true\n", 5,
                 "\"options.EnergyPerStep\" musí být celé číslo"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[axes]\nsteps = { from = true, to = 2 }\n",
                 5, "meze rozsahu"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[record]\nsave = 2\n", 5,
                 "\"record.save\" musí být true nebo false"},
        // The start file is looked for when the plan is read.
        TBadPlan{"seed = 1\nsteps = 5\n[start]\nfile = \"no-such.env\"\n", 4,
                 "no-such.env\" neexistuje"},
        TBadPlan{"seed = 1\nsteps = 5\n[axes]\nstart.file = [\n  \"no-such.env\"]\n", 5,
                 "neexistuje"},
        // Measures and stop conditions.
        TBadPlan{
            "seed = 1\nsteps = 5\nsize = \"8x8\"\n[record]\nmeasures = [\"food\",\n \"weight\"]\n",
            6, "Neznámá veličina \"weight\""},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[record]\nmeasures = [\"meanmass\"]\n", 5,
                 "potřebuje druh"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[record]\nmeasures = [\"food\", \"food\"]\n",
                 5, "dvakrát"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\n[record]\nmeasures = \"food\"\n", 5,
                 "musí být seznam"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\nstop = [\"count:A>5\"]\n", 4,
                 "Neznámá podmínka zastavení \"count:A>5\""},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\nstop = [\"count:A>=x\"]\n", 4,
                 "nezáporné celé číslo"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\nstop = [\"extinct:\"]\n", 4,
                 "Neznámá podmínka"},
        TBadPlan{"seed = 1\nsteps = 5\nsize = \"8x8\"\nsandbox = \"off\"\n", 4,
                 "\"sandbox\" musí být true nebo false"},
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

TEST(SweepPlan, SwitchesTakeBooleans) {
    const TSweepPlan plan =
        ParseSweepPlan(std::string(Good) + "[options]\nChemGoAway = true\n"
                                           "[record]\nsave = true\nstats = false\n",
                       "p.toml");
    // Guards the index below: ChemGoAway has to arrive as the run's only option.
    ASSERT_EQ(plan.Runs[0].Options.size(), 1u);
    // Options hold numbers, so a switch written as true is stored as 1.
    EXPECT_EQ(plan.Runs[0].Options[0].Value, 1);
    EXPECT_TRUE(plan.Runs[0].SaveWorld);
    EXPECT_FALSE(plan.Runs[0].RecordStats);
}

// A long axis is read in linear time, whether it is accepted or refused for a
// value given twice at its end (a quadratic check took 15 s for this one).
TEST(SweepPlan, AHundredThousandValueAxisIsReadWithinASecond) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(NDEBUG)
    const double limit = 20; // unoptimised or instrumented code; quadratic would be minutes
#else
    const double limit = 1;
#endif
    // Every value, 0 to 99999, is followed by a comma, so the list still needs the last value that
    // the loop below adds.
    std::string values;
    for (int i = 0; i < 100000; ++i)
        values += std::to_string(i) + ",";
    const std::string head = std::string(Good) + "[axes]\nstart.A = [";
    // 100000 is new and completes a valid axis, while 7 repeats an early value. The repeat shows
    // only at the very end, so the refusal has to take in the whole list too.
    for (const std::string& last : {std::string("100000"), std::string("7")}) {
        // The steady clock is not moved by changes to the system time. The measured span also
        // includes joining the text, which is linear as well.
        const auto started = std::chrono::steady_clock::now();
        const std::string message = ErrorOf(head + values + last + "]\n");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(message, last == "7" ? "Plán \"p.toml\", řádek 5: hodnota \"7\" osy \"start.A\" "
                                         "se opakuje"
                                       : "(no error)");
        EXPECT_LT(took.count(), limit) << last;
    }
}

// Parsing does not look species up; CheckSweepSpecies does so as a separate step on the parsed
// plan and still reports the line on which the name was written.
TEST(SweepPlan, SpeciesAreCheckedAgainstTheirFolderBeforeAnyRun) {
    const std::string head = "seed = 1\nsteps = 5\nsize = \"8x8\"\nspecies = \"" + OrgDir + "\"\n";
    // The library is Vornik.so but the plan writes vornik, so the lookup has to ignore case.
    EXPECT_NO_THROW(CheckSweepSpecies(ParseSweepPlan(head + "[start]\nvornik = 3\n", "p.toml")));
    // Works like ErrorOf, with the species check added after the parse; an EZymError from either
    // step is returned as text.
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
    // Species named by a measure or a stop condition, at the line of their list.
    EXPECT_EQ(error(head + "[record]\nmeasures = [\"food\", \"meanmass:Nikdo\"]\n"),
              "Plán \"p.toml\", řádek 6: Organismus \"Nikdo\" nebyl nalezen.");
    EXPECT_EQ(error("stop = [\"extinct:any\", \"count:Nikdo<=3\"]\n" + head),
              "Plán \"p.toml\", řádek 1: Organismus \"Nikdo\" nebyl nalezen.");
    // Lovec and Roj have no start count in this plan, so being named takes only a library in the
    // folder. The stop key may follow `head` because that text opens no table.
    EXPECT_EQ(error(head + "stop = [\"extinct:lovec\", \"count:Roj>=5\"]\n[record]\n"
                           "measures = [\"meanenergy:Vornik\", \"chem\"]\n"),
              "(no error)");
}

TEST(SweepPlan, AGoodPlanHasNoError) {
    // The counterpart to the error cases that begin with these same three lines: as the lines
    // alone are accepted, those errors come from what is added.
    EXPECT_EQ(ErrorOf(Good), "(no error)");
}

} // namespace
