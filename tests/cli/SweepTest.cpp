// zymora-cli sweep as a user runs it: a faulting or hanging species fails its
// own runs only, equal runs give equal tables, an interrupted sweep leaves no
// half-written files and continues where it stopped, failed runs run again, a
// run past its time keeps what it recorded, measures and stop conditions
// reach the tables, and a Slurm array task runs its share of the plan.
#include "tests/support/RunCli.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string FaultOrgDir = ZYM_FAULT_ORG_DIR; // Calm, NullWrite, Sleeps, ...
const std::string OrgDir = ZYM_ORG_DIR;            // Lovec, Roj, Vornik

// The stream is a temporary, closed at the end of the statement, so the file is complete before a
// program is started on it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Sorted because directory order is unspecified. A missing directory throws, so a caller that may
// be too early has to check for it first.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The rows of a CSV table, fields unquoted.
std::vector<std::vector<std::string>> CsvRows(const fs::path& file) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(ReadWholeFile(file));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
                field += line[++i];
            else if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields.push_back(std::move(field)), field.clear();
            else
                field += c;
        }
        fields.push_back(field);
        rows.push_back(std::move(fields));
    }
    return rows;
}

// The summary rows (run, axis value, seed, status, ..., message) of the species `species`.
std::vector<std::vector<std::string>> SummaryRows(const fs::path& out, const std::string& species) {
    std::vector<std::vector<std::string>> rows;
    for (auto& fields : CsvRows(out / "summary.csv"))
        if (fields.size() > 5 && fields[5] == species) rows.push_back(std::move(fields));
    return rows;
}

// The column of `name` in a header row.
size_t Column(const std::vector<std::string>& header, const std::string& name) {
    auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << name;
    return size_t(at - header.begin());
}

// The text ends inside [start]. A line such as "Loops = 1" appended to it is therefore one more
// starting species, while top-level keys such as timeout have to be put in front.
std::string PlanHead() {
    return "species = \"" + FaultOrgDir + "\"\nsize = \"8x8\"\nsteps = 10\nseed = 3\n" +
           "repetitions = 2\n[start]\nCalm = 2\n";
}

TEST(Sweep, AFaultingSpeciesFailsOnlyItsRunsAndEqualRunsGiveEqualTables) {
    TTempDir dir;
    WriteText(dir / "plan.toml", PlanHead() + "[record]\nhistory = 5\nsave = true\n"
                                              "[axes]\nstart.NullWrite = [0, 1]\n");
    const fs::path a = dir / "a", b = dir / "b";
    TProgramRun first =
        RunCli({"sweep", (dir / "plan.toml").string(), "--out", a.string(), "--jobs", "2"});
    EXPECT_EQ(first.Status, 1) << first.Err;
    EXPECT_NE(first.Out.find("neúspěšných celkem: 2"), std::string::npos) << first.Out;
    ASSERT_EQ(RunCli({"sweep", "collect", a.string()}).Status, 1);

    // Summary columns: run, start.NullWrite, seed, status, steps, species, ..., message.
    const auto rows = SummaryRows(a, "Calm");
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows) {
        if (row[1] == "0") {
            EXPECT_EQ(row[3], "ok");
            EXPECT_EQ(row[4], "10");
            EXPECT_EQ(row.back(), "");
        } else {
            EXPECT_EQ(row[3], "failed");
            EXPECT_TRUE(row.back().starts_with("Organismus druhu \"NullWrite\" na [") &&
                        row.back().find(" chybu: neplatný přístup do paměti v NullWrite.so+") !=
                            std::string::npos)
                << row.back();
        }
    }
    // Every run saved its final world, the failed ones too.
    EXPECT_EQ(FilesIn(a / "worlds").size(), 4u);

    // The plot averages successful runs only: no panel for NullWrite = 1.
    ASSERT_EQ(RunCli({"sweep", "collect", a.string(), "--plot", (a / "p.svg").string()}).Status, 1);
    const std::string svg = ReadWholeFile(a / "p.svg");
    EXPECT_NE(svg.find("start.NullWrite = 0  (běhů: 2)"), std::string::npos);
    EXPECT_NE(svg.find(">krok<"), std::string::npos);
    EXPECT_NE(svg.find(">počet organismů<"), std::string::npos);
    EXPECT_EQ(svg.find("start.NullWrite = 1"), std::string::npos);
    ASSERT_EQ(RunCli({"sweep", "collect", a.string(), "--plot", (a / "p.png").string()}).Status, 1);
    EXPECT_TRUE(ReadWholeFile(a / "p.png").starts_with("\x89PNG\r\n"));

    ASSERT_EQ(
        RunCli({"sweep", (dir / "plan.toml").string(), "--out", b.string(), "--jobs", "1"}).Status,
        1);
    ASSERT_EQ(RunCli({"sweep", "collect", b.string()}).Status, 1);
    EXPECT_EQ(ReadWholeFile(a / "table.csv"), ReadWholeFile(b / "table.csv"));
    EXPECT_EQ(ReadWholeFile(a / "summary.csv"), ReadWholeFile(b / "summary.csv"));
    EXPECT_NE(ReadWholeFile(a / "table.csv").find("run,start.NullWrite,seed,step,species,count\n"),
              std::string::npos);
}

// record.stats adds the runner's --stats columns to the table, summed from the
// start: every row's count is the start's plus births less deaths.
TEST(Sweep, RecordedStatisticsBecomeColumnsThatAddUp) {
    TTempDir dir;
    // No axes, so the tables have no axis column and seed follows run directly.
    WriteText(dir / "plan.toml", PlanHead() + "[record]\nhistory = 5\nstats = true\n");
    const fs::path out = dir / "out";
    ASSERT_EQ(RunCli({"sweep", (dir / "plan.toml").string(), "--out", out.string(), "--jobs", "1"})
                  .Status,
              0);
    ASSERT_EQ(RunCli({"sweep", "collect", out.string()}).Status, 0);
    std::istringstream table(ReadWholeFile(out / "table.csv"));
    std::string line;
    std::getline(table, line);
    EXPECT_EQ(line, "run,seed,step,species,count,births,deaths_energy,deaths_mass,deaths_age,"
                    "deaths_killed,deaths_lost_attack,deaths_die,moves,chem_emissions,mean_mass,"
                    "mean_energy,mean_vacuole");
    int calmRows = 0;
    while (std::getline(table, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, ',');)
            f.push_back(x);
        // std::getline gives no field after a trailing comma, so an empty last column would count
        // as 16 and fail here.
        ASSERT_EQ(f.size(), 17u) << line;
        if (f[3] != "Calm") continue;
        ++calmRows;
        int64_t deaths = 0;
        // Columns 6 to 11 are the six deaths_ columns, from deaths_energy to deaths_die; moves
        // starts at 12.
        for (size_t c = 6; c <= 11; ++c)
            deaths += std::stoll(f[c]);
        // The 2 is PlanHead's Calm = 2. With 3 births and 1 death so far the count must be 2 + 3 -
        // 1 = 4. This holds in each row only because births and deaths are totals since the start,
        // not since the previous row.
        EXPECT_EQ(std::stoll(f[4]), 2 + std::stoll(f[5]) - deaths) << line;
    }
    EXPECT_EQ(calmRows, 2 * 3); // two repetitions, steps 0, 5 and 10
}

// The plan's call_timeout reaches every run's process, whose watchdog is its
// own: a child of a sweep that made a world before forking has none of the parent's.
TEST(Sweep, ACallPastTheCallTimeoutFailsItsRun) {
    TTempDir dir;
    // The run's own limit of 60 s is far above the call's 1 s, so the call limit is the one that
    // ends the run. Loops lands in PlanHead's [start].
    WriteText(dir / "plan.toml", "call_timeout = 1\ntimeout = 60\n" + PlanHead() + "Loops = 1\n");
    const fs::path out = dir / "out";
    TProgramRun run =
        RunCli({"sweep", (dir / "plan.toml").string(), "--out", out.string(), "--jobs", "1"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    ASSERT_EQ(RunCli({"sweep", "collect", out.string()}).Status, 1);
    // Searched as plain lines, because SummaryRows expects an axis column and this plan has none.
    std::istringstream summary(ReadWholeFile(out / "summary.csv"));
    int loops = 0;
    for (std::string line; std::getline(summary, line);)
        if (line.find(",Loops,") != std::string::npos) {
            ++loops;
            EXPECT_NE(line.find(",failed,"), std::string::npos) << line;
            EXPECT_NE(line.find(") neodpověděl do 1 s (cyklus 0"), std::string::npos) << line;
        }
    EXPECT_EQ(loops, 2); // two repetitions
}

TEST(Sweep, AnInterruptedSweepLeavesNoPartsAndResumes) {
    TTempDir dir;
    const std::string plan = (dir / "plan.toml").string();
    // Runs in order: Sleeps 0 (twice), then Sleeps 1, which never finishes a step.
    WriteText(plan, "timeout = 2\n" + PlanHead() + "[axes]\nstart.Sleeps = [0, 1]\n");
    const fs::path out = dir / "out";
    TTempDir io;
    pid_t sweep = StartProgram({ZYM_CLI, "sweep", plan, "--out", out.string(), "--jobs", "1"},
                               io / "out", io / "err");
    ASSERT_GT(sweep, 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(fs::exists(out / "runs") && FilesIn(out / "runs").size() >= 2) &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // into the hanging run
    kill(sweep, SIGTERM);
    EXPECT_EQ(WaitForProgram(sweep).Status, 130);
    EXPECT_NE(ReadWholeFile(io / "err").find("Přerušeno."), std::string::npos);
    const std::vector<std::string> before = FilesIn(out / "runs");
    ASSERT_EQ(before.size(), 2u); // two results, no part files
    EXPECT_TRUE(FilesIn(out / "worlds").empty());
    struct stat kept[2];
    for (size_t i = 0; i < 2; ++i)
        ASSERT_EQ(stat((out / "runs" / before[i]).c_str(), &kept[i]), 0);

    // Resumed: the finished runs are kept, the hanging one is killed at its limit.
    TProgramRun resumed = RunCli({"sweep", plan, "--out", out.string(), "--jobs", "1"});
    EXPECT_EQ(resumed.Status, 1) << resumed.Err;
    EXPECT_NE(resumed.Out.find("hotových již dříve: 2, nyní: 2"), std::string::npos) << resumed.Out;
    for (size_t i = 0; i < 2; ++i) {
        struct stat now {};
        ASSERT_EQ(stat((out / "runs" / before[i]).c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, kept[i].st_ino);
        EXPECT_EQ(now.st_mtim.tv_nsec, kept[i].st_mtim.tv_nsec);
    }
    ASSERT_EQ(RunCli({"sweep", "collect", out.string()}).Status, 1);
    for (const auto& row : SummaryRows(out, "Calm"))
        EXPECT_EQ(row[3], row[1] == "0" ? "ok" : "failed") << row[0];
    // The hanging step is not waited for: the result holds step 0, where it began.
    const std::string summary = ReadWholeFile(out / "summary.csv");
    EXPECT_NE(summary.find(",failed,0,Sleeps,1,1,0,,Běh překročil časový limit 2 s uprostřed "
                           "kroku 1 a byl ukončen; výsledek drží kroky do 0.\n"),
              std::string::npos)
        << summary;

    TProgramRun again = RunCli({"sweep", plan, "--out", out.string(), "--keep-failed"});
    EXPECT_NE(again.Out.find("hotových již dříve: 4, nyní: 0"), std::string::npos) << again.Out;
}

// A run past its time stops after the step that ended late, with its rows and
// world; a failed run runs again when the sweep is started again, unless
// --keep-failed keeps it.
TEST(Sweep, ARunPastItsTimeKeepsWhatItRecordedAndFailedRunsRunAgain) {
    TTempDir dir;
    const std::string plan = (dir / "plan.toml").string();
    WriteText(plan, "timeout = 0.3\nspecies = \"" + FaultOrgDir +
                        "\"\nsize = \"8x8\"\nsteps = 100000000\nseed = 3\nrepetitions = 2\n"
                        "[options]\nEnergyPerStep = 0\n[start]\nCalm = 2\n"
                        "[record]\nhistory = 1000\nsave = true\n");
    const fs::path out = dir / "out";
    TProgramRun first = RunCli({"sweep", plan, "--out", out.string()});
    EXPECT_EQ(first.Status, 1) << first.Err;
    ASSERT_EQ(RunCli({"sweep", "collect", out.string()}).Status, 1);
    // Without axes: run, seed, status, steps, species, ..., message.
    std::vector<std::vector<std::string>> rows;
    for (auto& row : CsvRows(out / "summary.csv"))
        if (row[4] == "Calm") rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    const auto table = CsvRows(out / "table.csv");
    for (const auto& row : rows) {
        EXPECT_EQ(row[2], "failed");
        const int64_t steps = std::stoll(row[3]);
        EXPECT_GT(steps, 0);
        EXPECT_EQ(row.back(),
                  "Běh překročil časový limit 0.3 s a byl zastaven po kroku " + row[3] + ".");
        // Its last row is the step it stopped after.
        std::string last;
        for (const auto& t : table)
            if (t[0] == row[0] && t[3] == "Calm") last = t[2];
        EXPECT_EQ(last, row[3]);
    }
    EXPECT_EQ(FilesIn(out / "worlds").size(), 2u);

    TProgramRun kept = RunCli({"sweep", plan, "--out", out.string(), "--keep-failed"});
    EXPECT_EQ(kept.Status, 1);
    EXPECT_NE(kept.Out.find("hotových již dříve: 2, nyní: 0, neúspěšných celkem: 2"),
              std::string::npos)
        << kept.Out;
    TProgramRun again = RunCli({"sweep", plan, "--out", out.string()});
    EXPECT_EQ(again.Status, 1);
    EXPECT_NE(again.Out.find("hotových již dříve: 0, nyní: 2, neúspěšných celkem: 2"),
              std::string::npos)
        << again.Out;
}

// A failed run's message names the start file relative to the plan, so a
// plan read through another path (as a cluster's absolute one) gives the same
// summary.
TEST(Sweep, MessagesNamePathsRelativeToThePlan) {
    TTempDir dir;
    ASSERT_EQ(RunCli({"run", "--org-dir", FaultOrgDir, "--size", "8x8", "--steps", "1", "--save",
                      (dir / "good.env").string()})
                  .Status,
              0);
    WriteText(dir / "bad.env", "no world");
    WriteText(dir / "plan.toml", "species = \"" + FaultOrgDir +
                                     "\"\nsteps = 3\nseed = 1\n[start]\nCalm = 1\n"
                                     "[axes]\nstart.file = [\"good.env\", \"bad.env\"]\n");
    fs::create_directory_symlink(dir / "", dir / "other");
    std::string summaries[2];
    int i = 0;
    for (const fs::path plan : {dir / "plan.toml", dir / "other" / "plan.toml"}) {
        const fs::path out = dir / ("out" + std::to_string(i));
        EXPECT_EQ(RunCli({"sweep", plan.string(), "--out", out.string()}).Status, 1);
        ASSERT_EQ(RunCli({"sweep", "collect", out.string()}).Status, 1);
        summaries[i++] = ReadWholeFile(out / "summary.csv");
    }
    EXPECT_EQ(summaries[0], summaries[1]);
    EXPECT_EQ(summaries[0].find(dir / ""), std::string::npos) << summaries[0];
    EXPECT_NE(summaries[0].find(",bad.env,1,failed,0,,,,,,\"Soubor \"\"bad.env\"\""),
              std::string::npos)
        << summaries[0];
}

// Measures become columns of every recorded step, a stop condition ends its
// run and shows in the summary, combinations.csv sums up the runs of each
// combination, and --wide gives a row per run and step.
TEST(Sweep, MeasuresStopConditionsCombinationsAndTheWideTable) {
    TTempDir dir;
    const std::string plan = (dir / "plan.toml").string();
    WriteText(plan, "species = \"" + OrgDir +
                        "\"\nsize = \"24x24\"\nsteps = 80\nseed = 5\nrepetitions = 3\n"
                        "stop = [\"extinct:Lovec\", \"count:Vornik>=60\"]\n"
                        "[start]\nVornik = 15\nLovec = 5\n[record]\nhistory = 1\n"
                        "measures = [\"food\", \"chem\", \"orgs\", \"count:Vornik\", "
                        "\"meanmass:Vornik\"]\n[axes]\noptions.EnergyPerStep = [1, 6]\n");
    const fs::path out = dir / "out";
    ASSERT_EQ(RunCli({"sweep", plan, "--out", out.string()}).Status, 0);
    TProgramRun collect = RunCli({"sweep", "collect", out.string(), "--wide"});
    ASSERT_EQ(collect.Status, 0) << collect.Err;

    const auto table = CsvRows(out / "table.csv");
    ASSERT_EQ(table[0], (std::vector<std::string>{"run", "options.EnergyPerStep", "seed", "step",
                                                  "species", "count", "food", "chem", "orgs",
                                                  "count:Vornik", "meanmass:Vornik"}));
    // Per run and step: orgs is the sum of the counts, count:Vornik Vornik's count.
    std::map<std::pair<std::string, std::string>, int64_t> sums;
    for (size_t r = 1; r < table.size(); ++r) {
        const auto& t = table[r];
        sums[{t[0], t[3]}] += std::stoll(t[5]);
        if (t[4] == "Vornik") EXPECT_EQ(t[9], t[5]);
        EXPECT_EQ(t[10].size() - t[10].find('.'), 4u) << t[10]; // three decimals
    }
    for (size_t r = 1; r < table.size(); ++r)
        EXPECT_EQ(std::stoll(table[r][8]), (sums[{table[r][0], table[r][3]}]));

    // Stopped runs end at the step the condition held first; the others run to the end.
    const auto summary = CsvRows(out / "summary.csv");
    const size_t status = Column(summary[0], "status"), steps = Column(summary[0], "steps"),
                 by = Column(summary[0], "stopped_by"), at = Column(summary[0], "stop_step");
    EXPECT_EQ(summary[0].back(), "message");
    int stopped = 0;
    for (size_t r = 1; r < summary.size(); ++r) {
        const auto& row = summary[r];
        EXPECT_EQ(row[status], "ok");
        if (row[by].empty()) {
            EXPECT_EQ(row[steps], "80");
            continue;
        }
        ++stopped;
        EXPECT_EQ(row[at], row[steps]);
        if (row[5] == "Vornik" && row[by] == "count:Vornik>=60")
            EXPECT_GE(std::stoll(row[Column(summary[0], "final")]), 60);
        // Not one step earlier.
        for (const auto& t : table)
            if (t[0] == row[0] && t[4] == "Vornik" && std::stoll(t[3]) < std::stoll(row[at]))
                EXPECT_LT(std::stoll(t[5]), 60);
    }
    // Some runs stop and some run to the end (how many depends on the example
    // species' behaviour); a stopped run's rows come for all three species.
    EXPECT_GT(stopped, 0);
    EXPECT_LT(stopped, int(summary.size()) - 1);
    EXPECT_EQ(stopped % 3, 0);

    // combinations.csv against the summary: runs, and the final counts' mean,
    // sample deviation, min and max with fixed decimals.
    const auto combos = CsvRows(out / "combinations.csv");
    ASSERT_EQ(combos[0], (std::vector<std::string>{
                             "options.EnergyPerStep", "species", "runs", "complete", "extinctions",
                             "final_mean", "final_sd", "final_min", "final_max", "peak_mean",
                             "peak_sd", "peak_min", "peak_max"}));
    ASSERT_EQ(combos.size(), 1u + 2 * 3); // two energies, three species
    for (size_t c = 1; c < combos.size(); ++c) {
        std::vector<double> finals;
        for (size_t r = 1; r < summary.size(); ++r)
            if (summary[r][1] == combos[c][0] && summary[r][5] == combos[c][1])
                finals.push_back(std::stod(summary[r][Column(summary[0], "final")]));
        ASSERT_EQ(finals.size(), 3u);
        double mean = (finals[0] + finals[1] + finals[2]) / 3, squares = 0;
        for (double f : finals)
            squares += (f - mean) * (f - mean);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.3f,%.3f,%.0f,%.0f", mean,
                      std::sqrt(squares / 2), *std::min_element(finals.begin(), finals.end()),
                      *std::max_element(finals.begin(), finals.end()));
        EXPECT_EQ(combos[c][2] + combos[c][3], "33");
        EXPECT_EQ(combos[c][5] + "," + combos[c][6] + "," + combos[c][7] + "," + combos[c][8],
                  expected);
    }

    // The wide table: a row per run and step, a column per species, then the measures.
    const auto wide = CsvRows(out / "wide.csv");
    EXPECT_EQ(wide[0], (std::vector<std::string>{"run", "options.EnergyPerStep", "seed", "step",
                                                 "Lovec", "Roj", "Vornik", "food", "chem", "orgs",
                                                 "count:Vornik", "meanmass:Vornik"}));
    EXPECT_EQ(wide.size() - 1, sums.size());
    for (size_t r = 1; r < wide.size(); ++r)
        EXPECT_EQ(std::stoll(wide[r][4]) + std::stoll(wide[r][5]) + std::stoll(wide[r][6]),
                  (sums[{wide[r][0], wide[r][3]}]));

    ASSERT_EQ(RunCli({"sweep", "collect", out.string(), "--format", "tsv"}).Status, 0);
    EXPECT_TRUE(
        ReadWholeFile(out / "combinations.tsv").starts_with("options.EnergyPerStep\tspecies\t"));
}

// The width and height in a PNG's header.
std::pair<uint32_t, uint32_t> PngSize(const std::string& png) {
    auto word = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    return png.size() < 24 ? std::pair<uint32_t, uint32_t>{0, 0} : std::pair{word(16), word(20)};
}

// A hundred panels wrap into a grid of six columns (they once made one row
// 47,616 pixels wide); four stay in one row.
TEST(Sweep, ThePlotWrapsItsPanelsIntoAGrid) {
    TTempDir dir;
    const std::string plan = (dir / "plan.toml").string();
    WriteText(plan, "species = \"" + OrgDir +
                        "\"\nsize = \"4x4\"\nsteps = 1\nseed = 1\n[axes]\n"
                        "start.Vornik = { from = 1, to = 100 }\n");
    const fs::path out = dir / "out";
    ASSERT_EQ(RunCli({"sweep", plan, "--out", out.string()}).Status, 0);
    ASSERT_EQ(RunCli({"sweep", "collect", out.string(), "--plot", (out / "p.png").string()}).Status,
              0);
    const auto [width, height] = PngSize(ReadWholeFile(out / "p.png"));
    EXPECT_EQ(width, 16u + 6 * (460 + 16)); // six panels and their margins
    EXPECT_EQ(height, 34u + 17 * 340 + 30); // title, 17 rows, legend

    WriteText(plan, "species = \"" + OrgDir +
                        "\"\nsize = \"4x4\"\nsteps = 1\nseed = 1\n[axes]\n"
                        "start.Vornik = [1, 2, 3, 4]\n");
    ASSERT_EQ(RunCli({"sweep", plan, "--out", out.string()}).Status, 0);
    ASSERT_EQ(RunCli({"sweep", "collect", out.string(), "--plot", (out / "p.png").string()}).Status,
              0);
    EXPECT_EQ(PngSize(ReadWholeFile(out / "p.png")),
              (std::pair<uint32_t, uint32_t>{16 + 4 * (460 + 16), 34 + 340 + 30}));
}

TEST(Sweep, SlurmScriptAndArrayTaskShare) {
    TTempDir dir;
    const std::string plan = (dir / "plan.toml").string();
    WriteText(plan, PlanHead() + "[axes]\nsize = [\"6x6\", \"9x9\"]\n");
    const fs::path out = dir / "out";
    TProgramRun dry = RunCli({"sweep", plan, "--out", out.string(), "--slurm", "--partition",
                              "short", "--time", "0:10:00", "--dry-run"});
    ASSERT_EQ(dry.Status, 0) << dry.Err;
    const std::string script = ReadWholeFile(out / "sweep.sbatch");
    EXPECT_NE(script.find("#SBATCH --array=0-3\n"), std::string::npos) << script;
    EXPECT_NE(script.find("#SBATCH --partition=short\n#SBATCH --time=0:10:00\n"),
              std::string::npos);
    EXPECT_NE(script.find("--task \"$SLURM_ARRAY_TASK_ID\" --tasks 4\n"), std::string::npos);
    EXPECT_TRUE(FilesIn(out / "runs").empty());

    // Task 1 of 2 runs the plan's second and fourth run.
    ASSERT_EQ(RunCli({"sweep", plan, "--out", out.string(), "--task", "1", "--tasks", "2"}).Status,
              0);
    const auto index = nlohmann::json::parse(ReadWholeFile(out / "sweep.json"));
    std::vector<std::string> share{index["runs"][1]["id"].get<std::string>() + ".json",
                                   index["runs"][3]["id"].get<std::string>() + ".json"};
    std::sort(share.begin(), share.end()); // as FilesIn lists them
    EXPECT_EQ(FilesIn(out / "runs"), share);
    TProgramRun partial = RunCli({"sweep", "collect", out.string()});
    EXPECT_EQ(partial.Status, 1);
    EXPECT_NE(partial.Out.find("chybějících: 2"), std::string::npos) << partial.Out;

    ASSERT_EQ(
        RunCli({"sweep", plan, "--out", out.string(), "--slurm", "--dry-run", "--keep-failed"})
            .Status,
        0);
    EXPECT_NE(ReadWholeFile(out / "sweep.sbatch").find(" --tasks 4 --keep-failed\n"),
              std::string::npos);
    // The command line's --sandbox reaches the tasks, which expand the same runs.
    ASSERT_EQ(
        RunCli({"sweep", plan, "--out", out.string(), "--slurm", "--dry-run", "--sandbox", "off"})
            .Status,
        0);
    EXPECT_NE(ReadWholeFile(out / "sweep.sbatch").find(" --tasks 4 --sandbox off\n"),
              std::string::npos);
}

// sbatch's refusal reaches the user in its own words, without a line of success.
TEST(Sweep, ARefusedSubmissionSaysWhy) {
    TTempDir dir;
    fs::create_directory(dir / "bin");
    WriteText(
        dir / "bin" / "sbatch",
        "#!/bin/sh\necho 'sbatch: error: Batch job submission failed: Invalid partition' >&2\n"
        "exit 1\n");
    fs::permissions(dir / "bin" / "sbatch", fs::perms::owner_all);
    const std::string plan = (dir / "plan.toml").string();
    WriteText(plan, PlanHead());
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";
    setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
    TProgramRun refused = RunCli({"sweep", plan, "--out", (dir / "out").string(), "--slurm"});
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Out.find("Úloha odeslána"), std::string::npos) << refused.Out;
    EXPECT_NE(refused.Err.find("Program sbatch úlohu nepřijal (skript \""), std::string::npos)
        << refused.Err;
    EXPECT_NE(
        refused.Err.find("\"):\nsbatch: error: Batch job submission failed: Invalid partition"),
        std::string::npos)
        << refused.Err;
}

// 2: the plan or the call is wrong, nothing ran; 1: runs failed; 0: all complete.
TEST(Sweep, TheExitStatusTellsAPlanErrorFromFailedRuns) {
    TTempDir dir;
    const std::string plan = (dir / "plan.toml").string();
    WriteText(plan, "call_timeout = true\n" + PlanHead());
    TProgramRun bad = RunCli({"sweep", plan, "--out", (dir / "out").string()});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("řádek 1: \"call_timeout\" musí být celé číslo"), std::string::npos)
        << bad.Err;
    EXPECT_FALSE(fs::exists(dir / "out"));
    WriteText(plan, PlanHead());
    EXPECT_EQ(RunCli({"sweep", plan, "--out", (dir / "out").string()}).Status, 0);
}

// A faulty command line, the exit status it must give and a piece of the message expected on the
// error output.
struct TBadCall {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
};

class SweepBadCalls : public testing::TestWithParam<TBadCall> {};

TEST_P(SweepBadCalls, EndWithACzechMessage) {
    TProgramRun r = RunCli(GetParam().Args);
    EXPECT_EQ(r.Status, GetParam().Status);
    EXPECT_NE(r.Err.find(GetParam().Says), std::string::npos) << r.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, SweepBadCalls,
    testing::Values(
        TBadCall{{"sweep"}, 2, "chybí plán"},
        TBadCall{{"sweep", "p.toml"}, 2, "chybí --out SLOŽKA"},
        TBadCall{{"sweep", "p.toml", "--out", "d", "--task", "1"}, 2, "patří k sobě"},
        TBadCall{{"sweep", "p.toml", "--out", "d", "--sandbox", "maybe"},
                 2,
                 "--sandbox \"maybe\" (čekáno on nebo off)"},
        TBadCall{{"sweep", "/nonexistent/p.toml", "--out", "d"},
                 2,
                 "Plán \"/nonexistent/p.toml\" nelze otevřít"},
        TBadCall{{"sweep", "collect", "/nonexistent"}, 2, "chybí sweep.json"},
        TBadCall{{"sweep", "collect", "/nonexistent", "--format", "xls"}, 2, "formát \"xls\""}));

} // namespace
