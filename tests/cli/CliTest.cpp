// zymora-cli as a user runs it: reproducible runs, the species list, the
// history file, and bad arguments that end with a Czech message, never with a
// crash.
#include "tests/support/RunCli.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the program through RunCli and judges it by its exit status, standard output, standard
// error and the files it writes. A test builds an argument list, runs it, checks how the process
// ended and then reads the output. Plain species that do nothing give counts exact enough to
// compare whole rows; runs of the example species are compared with each other or checked for sums
// that must agree. Bad arguments go through one parameterised test fed by a table. The species
// folders are fixed at build time and shared, while written files go to a temporary folder of the
// test's own.
const std::string OrgDir = ZYM_CLI_ORG_DIR;             // the example species
const std::string LoadingOrgDir = ZYM_TEST_ORG_LOADING; // A, b, c and rejects
const std::string BadOrgDir = ZYM_TEST_ORG_BAD;         // Dobry and libraries with a mistake

// Joins the arguments with spaces and adds no quotes, so an empty argument shows up as a double or
// trailing space. The text is for failure messages and is not a command line to paste back.
std::string Describe(const std::vector<std::string>& args) {
    std::string s = "zymora-cli";
    for (const auto& a : args)
        s += " " + a;
    return s;
}

// The summary without the statistics' turn times, the one part that varies
// from run to run.
std::string WithoutTimes(const std::string& out) {
    // The ordered variant keeps the keys in the order the program wrote them, so two summaries
    // that differ just in key order still compare as different.
    auto summary = nlohmann::ordered_json::parse(out);
    for (auto& [name, species] : summary["statistics"].items()) {
        // The time stands in two places, the total for the run and the last step, and both must
        // go. The lastStep entry has to be an object, since erasing a key from any other JSON
        // value throws.
        species.erase("orgRunNs");
        species["lastStep"].erase("orgRunNs");
    }
    return summary.dump(2);
}

TEST(CliTest, TheSameSeedGivesTheSameRun) {
    // The three species start with 12, 6 and 3 organisms. The --orgs list needs --json beside it;
    // without it the program refuses the arguments.
    const std::vector<std::string> args = {
        "run",   "--org-dir",       OrgDir,  "--size",      "48x40", "--seed",        "77",
        "--add", "Vornik:10,10:12", "--add", "Roj:30,20:6", "--add", "Lovec:20,30:3", "--steps",
        "150",   "--json",          "--orgs"};
    TProgramRun first = RunCli(args);
    TProgramRun second = RunCli(args);
    ASSERT_TRUE(first.Exited() && first.Status == 0) << first.Err;
    // The second run has no exit check of its own: if it printed no summary, parsing its output
    // would throw and fail the test here.
    EXPECT_EQ(WithoutTimes(first.Out), WithoutTimes(second.Out));

    auto summary = nlohmann::json::parse(first.Out);
    EXPECT_EQ(summary["width"], 48);
    EXPECT_EQ(summary["height"], 40);
    EXPECT_EQ(summary["cycle"], 150);
    ASSERT_TRUE(summary["orgs"].is_array());
    EXPECT_EQ(summary["organisms"], summary["orgs"].size());
    // Two totals are rebuilt from the details: organisms summed over the species, and mass plus
    // vacuole plus energy summed over the organism list. They must match the totals the summary
    // states for itself.
    int counted = 0, orgFood = 0;
    for (const auto& [name, count] : summary["species"].items())
        counted += count.get<int>();
    for (const auto& org : summary["orgs"]) {
        orgFood += org["mass"].get<int>() + org["vacuole"].get<int>() + org["energy"].get<int>();
        EXPECT_LT(org["x"].get<int>(), 48);
        EXPECT_LT(org["y"].get<int>(), 40);
    }
    EXPECT_EQ(counted, summary["organisms"].get<int>());
    EXPECT_EQ(orgFood, summary["orgFood"].get<int>());
    EXPECT_GE(summary["maxCount"].get<int>(), 1);

    auto other = args;
    // Index 6 is the value after --seed, so the seed goes from 77 to 78. Options added in front of
    // it in the list above would shift this index.
    other[6] = "78";
    EXPECT_NE(RunCli(other).Out, first.Out) << "another seed, another run";
}

TEST(CliTest, TextSummaryIsReproducibleToo) {
    const std::vector<std::string> args = {"run",          "--org-dir", OrgDir, "--size",
                                           "20x20",        "--seed",    "5",    "--add",
                                           "Vornik:3,3:4", "--steps",   "50"};
    TProgramRun first = RunCli(args);
    ASSERT_TRUE(first.Exited() && first.Status == 0) << first.Err;
    // The outputs are compared byte for byte with nothing removed, so the text summary must stay
    // free of measured times.
    EXPECT_EQ(RunCli(args).Out, first.Out);
    EXPECT_NE(first.Out.find("20 x 20"), std::string::npos) << first.Out;
    EXPECT_NE(first.Out.find("Vornik"), std::string::npos) << first.Out;
}

TEST(CliTest, SpeciesListsIndexNameColourAndFile) {
    TProgramRun r = RunCli({"species", "--org-dir", LoadingOrgDir});
    ASSERT_TRUE(r.Exited()) << r.Err;
    EXPECT_EQ(r.Status, 0) << r.Err;
    // Colours read 0xBBGGRR, so the first species is red, the second green and the third blue. The
    // upper-case extension of c.SO is accepted and printed as it is on disk.
    EXPECT_EQ(r.Out, "0\tA\t0x0000FF\tA.so\n"
                     "1\tb\t0x00FF00\tb.so\n"
                     "2\tc\t0xFF0000\tc.SO\n");
    // A folder that exists but holds no species is a success with empty output; a folder that does
    // not exist is an error, as the table of bad arguments checks.
    TTempDir empty;
    r = RunCli({"species", "--org-dir", empty.Path()});
    EXPECT_TRUE(r.Exited() && r.Status == 0) << r.Err;
    EXPECT_EQ(r.Out, "");
}

TEST(CliTest, SpeciesNamesTheLibrariesNotLoadedWithTheirReasons) {
    TProgramRun r = RunCli({"species", "--org-dir", BadOrgDir});
    ASSERT_TRUE(r.Exited() && r.Status == 0) << r.Err;
    // Rejected libraries do not turn the listing into a failure: the status stays 0 and they leave
    // no gap in the indexes. Their reasons go to standard error, which keeps standard output easy
    // to parse.
    EXPECT_EQ(r.Out, "0\tDobry\t0x0000FF\tDobry.so\n");
    EXPECT_NE(
        r.Err.find("Knihovna \"" + BadOrgDir +
                   "/misspelt.so\" nebyla načtena: chybí export OrgRun (nalezeno: OrgRunn)\n"),
        std::string::npos)
        << r.Err;
    EXPECT_NE(r.Err.find("Barva je ve tvaru 0xBBGGRR: bajty modrá, zelená, červená"),
              std::string::npos)
        << r.Err;
    // Seven lines are the six rejected libraries, counted again in the JSON below, and the note on
    // the colour format. Another faulty library in the folder changes both numbers.
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 7) << r.Err;

    r = RunCli({"species", "--org-dir", BadOrgDir, "--json"});
    ASSERT_TRUE(r.Exited() && r.Status == 0) << r.Err;
    const nlohmann::json j = nlohmann::json::parse(r.Out);
    ASSERT_EQ(j["species"].size(), 1u);
    EXPECT_EQ(j["species"][0]["name"], "Dobry");
    EXPECT_EQ(j["species"][0]["path"], BadOrgDir + "/Dobry.so");
    ASSERT_EQ(j["rejected"].size(), 6u);
    // The whole object is compared, so an additional key would fail as well. Position 1 also ties
    // the test to the order in which rejects are listed.
    EXPECT_EQ(j["rejected"][1],
              (nlohmann::json{{"path", BadOrgDir + "/misspelt.so"},
                              {"reason", "chybí export OrgRun (nalezeno: OrgRunn)"}}));
}

TEST(CliTest, SpeciesFoldersDefaultAndNamed) {
    // By default the example species beside the program, then the user's.
    TTempDir data;
    const fs::path user = data / "Harvelo/Zymora/org";
    fs::create_directories(user);
    // The copy gets a new file name and is then listed as Mlok, so a species takes its name from
    // its file.
    fs::copy_file(ZYM_TEST_PLAIN_SPECIES, user / "Mlok.so");
    // A std::string must not be built from the null pointer that getenv returns for an unset
    // variable, hence the fallback to an empty string.
    const std::string oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    TProgramRun r = RunCli({"species"});
    // Put back before the first ASSERT, because a failed ASSERT leaves the test at once and later
    // tests in this process would inherit the temporary folder. A variable that was unset comes
    // back empty, which the XDG rules treat like unset.
    setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    ASSERT_TRUE(r.Exited() && r.Status == 0) << r.Err;
    // Mlok comes last although its name sorts between Lovec and Roj: the user's folder follows the
    // example folder and the two are not merged by name.
    EXPECT_EQ(r.Out, "0\tLovec\t0x0000FF\tLovec.so\n"
                     "1\tRoj\t0x00FF00\tRoj.so\n"
                     "2\tVornik\t0xFF0000\tVornik.so\n"
                     "3\tMlok\t0xFFFF00\tMlok.so\n");

    // Named folders replace both, in the order given.
    r = RunCli({"species", "--org-dir", BadOrgDir, "--org-dir", LoadingOrgDir});
    ASSERT_TRUE(r.Exited() && r.Status == 0) << r.Err;
    // The colour belongs to the index and not to the species: A is 0x0000FF when it is listed
    // first, but 0x00FF00 here, where Dobry takes index 0.
    EXPECT_EQ(r.Out, "0\tDobry\t0x0000FF\tDobry.so\n"
                     "1\tA\t0x00FF00\tA.so\n"
                     "2\tb\t0xFF0000\tb.so\n"
                     "3\tc\t0xFFFF00\tc.SO\n");
}

TEST(CliTest, HistoryFileHasAHeaderAndOneRowPerSlot) {
    TTempDir dir;
    const std::string csv = (dir / "history.csv").string();
    TProgramRun r =
        RunCli({"run", "--org-dir", LoadingOrgDir, "--size", "8x8", "--seed", "1", "--add",
                "b:1,1:3", "--add", "c:2,2", "--steps", "1", "--history", csv});
    ASSERT_TRUE(r.Exited() && r.Status == 0) << r.Err;
    std::istringstream lines(ReadWholeFile(csv));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    // One header and 1024 history slots, whatever the number of steps. Row i holds the state 1024
    // - i steps ago, so row 1 is 1023 steps back and row 1024 is the present. Slots from before
    // the run are zeros.
    ASSERT_EQ(rows.size(), 1025u);
    EXPECT_EQ(rows[0], "steps_ago,A,b,c");
    EXPECT_EQ(rows[1], "1023,0,0,0") << "the oldest slot first";
    // The plain species do nothing, so the organisms placed with no energy
    // died in the one step; before it there were 3 of b and 1 of c.
    EXPECT_EQ(rows[1023], "1,0,3,1");
    EXPECT_EQ(rows[1024], "0,0,0,0");
}

// Plain species do nothing: of the organisms placed with no energy, 3 of b
// and 1 of c die of it in the first step; nothing happens in the second.
TEST(CliTest, StatisticsInTheCsvAndTheJsonSummary) {
    TTempDir dir;
    const std::string csv = (dir / "stats.csv").string();
    TProgramRun r =
        RunCli({"run", "--org-dir", LoadingOrgDir, "--size", "8x8", "--seed", "1", "--add",
                "b:1,1:3", "--add", "c:2,2", "--steps", "2", "--stats", csv, "--json"});
    ASSERT_TRUE(r.Exited() && r.Status == 0) << r.Err;
    std::istringstream lines(ReadWholeFile(csv));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    // 2 steps times 3 species plus the header gives 7. A species without organisms still gets its
    // row, as A does.
    ASSERT_EQ(rows.size(), 7u) << "a header and a row per step and species";
    EXPECT_EQ(rows[0], "cycle,species,organisms,births,deaths_energy,deaths_mass,deaths_age,"
                       "deaths_killed,deaths_lost_attack,deaths_die,mean_mass,mean_energy,"
                       "mean_vacuole,moves,chem_emissions,orgrun_ns");
    // Organisms are counted after the step's deaths, so b shows 0 organisms and 3 deaths from
    // energy in step 1. The rows of step 1 stop before the last column because that time varies;
    // in step 2 nobody is left to take a turn and the time is exactly 0.
    const std::string expected[] = {"1,A,0,0,0,0,0,0,0,0,0.000,0.000,0.000,0,0,",
                                    "1,b,0,0,3,0,0,0,0,0,0.000,0.000,0.000,0,0,",
                                    "1,c,0,0,1,0,0,0,0,0,0.000,0.000,0.000,0,0,",
                                    "2,A,0,0,0,0,0,0,0,0,0.000,0.000,0.000,0,0,0",
                                    "2,b,0,0,0,0,0,0,0,0,0.000,0.000,0.000,0,0,0",
                                    "2,c,0,0,0,0,0,0,0,0,0.000,0.000,0.000,0,0,0"};
    // Searching backwards from position 0 can match just at the start of the row, which makes this
    // a prefix test.
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(rows[i + 1].rfind(expected[i], 0), 0u) << rows[i + 1];
    EXPECT_EQ(rows[1], "1,A,0,0,0,0,0,0,0,0,0.000,0.000,0.000,0,0,0") << "A had no turn";
    // The time is whatever follows the last comma of b's row for step 1.
    EXPECT_GT(std::stoll(rows[2].substr(rows[2].rfind(',') + 1)), 0) << "b's turns took time";

    auto b = nlohmann::json::parse(r.Out)["statistics"]["b"];
    EXPECT_EQ(b["organisms"], 0);
    EXPECT_EQ(b["births"], 0);
    // These are totals over both steps, so the 3 deaths of step 1 remain here, while lastStep
    // below covers step 2 alone and shows 0.
    EXPECT_EQ(b["deaths"], nlohmann::json::parse(R"({"energy": 3, "mass": 0, "age": 0,
        "killed": 0, "lostAttack": 0, "die": 0})"));
    EXPECT_GT(b["orgRunNs"].get<int64_t>(), 0);
    EXPECT_EQ(b["lastStep"]["deaths"]["energy"], 0);
}

// One row of the table: the arguments after the program's name and the text to look for. An
// argument that is exactly @org stands for the example species folder.
struct BadCase {
    std::vector<std::string> Args;
    std::string Message; // a part of the Czech message on standard error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << Describe(c.Args);
}

class BadArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadArguments, EndWithACzechMessageAndNonZeroStatus) {
    // A copy, because the parameter is shared and constant while the placeholder has to be
    // replaced.
    BadCase c = GetParam();
    for (auto& a : c.Args)
        if (a == "@org") a = OrgDir;
    TProgramRun r = RunCli(c.Args);
    // A process killed by a signal is reported with a status of 1000 plus the signal's number, so
    // 1011 would mean signal 11.
    ASSERT_TRUE(r.Exited()) << Describe(c.Args) << " was killed by signal " << r.Status - 1000
                            << "\n"
                            << r.Err;
    EXPECT_NE(r.Status, 0) << Describe(c.Args);
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << Describe(c.Args) << "\nstandard error:\n"
                                                        << r.Err;
    EXPECT_EQ(r.Out, "") << Describe(c.Args) << ": no summary after a bad argument";
}

// Some rows fix more than a message. In a 10x10 world the coordinate 10 is already outside, so
// valid ones run from 0 to 9. "vornik" passes and "Vor" is the name reported, so case is ignored
// but a prefix is not enough. Two trace rows name an unwritable file yet expect the complaint
// about the cell, so the organism is looked up before the file is opened. Cases are named by
// position, and a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadArguments,
    ::testing::Values(
        BadCase{{}, "Použití"}, BadCase{{"walk"}, "Použití"},
        BadCase{{"run", "--bogus"}, "neznámá volba \"--bogus\""},
        BadCase{{"species", "--steps", "5"}, "neznámá volba \"--steps\""},
        BadCase{{"run", "--size"}, "--size bez hodnoty"},
        BadCase{{"run", "--size", "0x5"}, "šířka \"0\""},
        BadCase{{"run", "--size", "300x1"}, "šířka \"300\""},
        BadCase{{"run", "--size", "5x257"}, "výška \"257\""},
        BadCase{{"run", "--size", "abc"}, "velikost \"abc\""},
        BadCase{{"run", "--size", "5x"}, "výška \"\""},
        BadCase{{"run", "--size", "-5x5"}, "šířka \"-5\""},
        BadCase{{"run", "--size", "99999999999999999999x5"}, "šířka"},
        BadCase{{"run", "--add", "Vornik"}, "DRUH:X,Y[:POČET]"},
        BadCase{{"run", "--add", "Vornik:1"}, "DRUH:X,Y[:POČET]"},
        BadCase{{"run", "--add", ":1,2"}, "DRUH:X,Y[:POČET]"},
        BadCase{{"run", "--add", "Vornik:1,2:0"}, "počet organismů \"0\""},
        BadCase{{"run", "--add", "Vornik:1,2:x"}, "počet organismů"},
        BadCase{{"run", "--add", "Vornik:a,2"}, "souřadnice X \"a\""},
        BadCase{{"run", "--add", "Vornik:1,"}, "souřadnice Y \"\""},
        BadCase{{"run", "--add", "Vornik:-1,2"}, "souřadnice X \"-1\""},
        BadCase{{"run", "--size", "10x10", "--add", "Vornik:10,0"}, "leží mimo prostředí"},
        BadCase{{"run", "--size", "10x10", "--add", "Vornik:0,10"}, "leží mimo prostředí"},
        BadCase{{"run", "--org-dir", "@org", "--add", "Nikdo:1,1"},
                "Organismus \"Nikdo\" nebyl nalezen."},
        BadCase{{"run", "--org-dir", "@org", "--add", "vornik:1,1", "--add", "Vor:1,1"},
                "Organismus \"Vor\" nebyl nalezen."},
        BadCase{{"species", "--org-dir", "/nonexistent/org"},
                "Složka druhů \"/nonexistent/org\" neexistuje."},
        BadCase{{"run", "--org-dir", "@org", "--org-dir", "/nonexistent/org", "--steps", "1"},
                "Složka druhů \"/nonexistent/org\" neexistuje."},
        BadCase{{"run", "--set", "Bogus=1"}, "neznámá volba simulace \"Bogus\""},
        BadCase{{"run", "--set", "FoodGamma=1"}, "neznámá volba simulace"},
        BadCase{{"run", "--set", "FuzzyAttack=2"}, "FuzzyAttack přijímá jen 0 nebo 1"},
        BadCase{{"run", "--set", "ChemGoAway=-1"}, "ChemGoAway přijímá jen 0 nebo 1"},
        BadCase{{"run", "--set", "EnergyPerStep=11"}, "EnergyPerStep musí ležet v rozsahu 0..10"},
        BadCase{{"run", "--set", "EnergyPerStep=-1"}, "EnergyPerStep musí ležet"},
        BadCase{{"run", "--set", "EnergyPerStep"}, "VOLBA=HODNOTA"},
        BadCase{{"run", "--set", "EnergyPerStep=x"}, "hodnota volby \"x\""},
        BadCase{{"run", "--set", "EnergyPerStep=99999999999"}, "hodnota volby"},
        BadCase{{"run", "--steps", "-1"}, "počet kroků \"-1\""},
        BadCase{{"run", "--seed", "abc"}, "semínko \"abc\""},
        BadCase{{"run", "--open"}, "--open bez hodnoty"},
        BadCase{{"run", "--open", "/nonexistent/world.env"}, "nelze otevřít"},
        BadCase{{"run", "--stats"}, "--stats bez hodnoty"},
        BadCase{{"run", "--stats", "/nonexistent/stats.csv"},
                "Soubor \"/nonexistent/stats.csv\" nelze zapsat."},
        BadCase{{"info"}, "chybí jméno souboru"},
        BadCase{{"info", "/nonexistent/world.env"}, "nelze otevřít"},
        BadCase{{"run", "--orgs"}, "--orgs platí jen spolu s --json"},
        BadCase{{"run", "--trace", "1,1"}, "--trace bez hodnoty"},
        BadCase{{"run", "--trace", "1", "t.jsonl"}, "X,Y[:N] SOUBOR.jsonl"},
        BadCase{{"run", "--trace", "1,1:0", "t.jsonl"}, "pořadí organismu \"0\""},
        BadCase{{"run", "--trace", "1,1", "a.jsonl", "--trace", "2,2", "b.jsonl"},
                "volbu --trace lze zadat jen jednou"},
        BadCase{{"run", "--org-dir", "@org", "--size", "4x4", "--add", "Vornik:1,1", "--trace",
                 "2,2", "/nonexistent/t.jsonl"},
                "Na buňce [2, 2] není žádný organismus."},
        BadCase{{"run", "--org-dir", "@org", "--size", "4x4", "--add", "Vornik:1,1", "--trace",
                 "1,1:2", "/nonexistent/t.jsonl"},
                "Na buňce [1, 1] není 2. organismus (je jich tam 1)."},
        BadCase{{"run", "--org-dir", "@org", "--size", "4x4", "--add", "Vornik:1,1", "--trace",
                 "1,1", "/nonexistent/t.jsonl"},
                "Soubor \"/nonexistent/t.jsonl\" nelze zapsat."},
        BadCase{{"check"}, "chybí knihovna druhu"},
        BadCase{{"check", "x.so", "--seed", "-1"}, "semínko \"-1\""},
        BadCase{{"check", "/nonexistent/x.so"}, "neexistuje"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(CliTest, AnUnwritableHistoryFileIsReported) {
    TTempDir dir;
    // The folder "missing" is not created, so the file cannot be opened whatever rights the user
    // running the tests has.
    const std::string csv = (dir / "missing" / "history.csv").string();
    TProgramRun r = RunCli({"run", "--org-dir", LoadingOrgDir, "--size", "4x4", "--history", csv});
    ASSERT_TRUE(r.Exited()) << r.Err;
    EXPECT_NE(r.Status, 0);
    EXPECT_NE(r.Err.find("nelze zapsat"), std::string::npos) << r.Err;
}

// The plain species makes no call and, placed without energy, dies in its
// first step: the trace holds exactly its start and its death.
TEST(CliTest, TraceFileFollowsTheOrganismToItsDeath) {
    TTempDir dir;
    const std::string trace = (dir / "trace.jsonl").string();
    // Two organisms are placed on one cell and the trace follows the second; the position counts
    // from 1, and 0 is refused as a bad argument.
    TProgramRun r = RunCli({"run", "--org-dir", LoadingOrgDir, "--size", "4x4", "--add", "b:1,2:2",
                            "--steps", "3", "--trace", "1,2:2", trace});
    ASSERT_TRUE(r.Exited() && r.Status == 0) << r.Err;
    // Three steps are run, but the trace ends with the death in step 1. Step 0 is the state before
    // the first step.
    EXPECT_EQ(ReadWholeFile(trace),
              "{\"step\":0,\"event\":\"start\",\"species\":\"b\",\"x\":1,\"y\":2,\"age\":0,"
              "\"generation\":0}\n"
              "{\"step\":1,\"event\":\"death\",\"cause\":\"energy\"}\n");
}

// A species file name need not be valid UTF-8 (here "Červ" in code page
// 1250); the JSON summary must still come out instead of the runner dying.
TEST(CliTest, JsonSurvivesASpeciesNameThatIsNotUtf8) {
    TTempDir dir;
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // the "e" would become part of it.
    const std::string name = "\xC8"
                             "erv";
    fs::copy_file(ZYM_TEST_PLAIN_SPECIES, dir / (name + ".so"));
    // The raw byte travels through the file name, the command line and the summary. The JSON
    // library throws by default when it has to write a string that is not valid UTF-8.
    TProgramRun r = RunCli({"run", "--org-dir", dir.Path(), "--size", "4x4", "--add", name + ":1,1",
                            "--json", "--orgs"});
    ASSERT_TRUE(r.Exited()) << "killed by signal " << r.Status - 1000 << "\n" << r.Err;
    EXPECT_EQ(r.Status, 0) << r.Err;
    auto summary = nlohmann::json::parse(r.Out);
    // Just the counts are checked, which leaves open how the invalid byte is spelled in the
    // output.
    EXPECT_EQ(summary["species"].size(), 1u);
    EXPECT_EQ(summary["orgs"].size(), 1u);
}

} // namespace
