// zymora-cli sweep as a user runs it: a faulting or hanging species fails its
// own runs only, equal runs give equal tables, an interrupted sweep leaves no
// half-written files and continues where it stopped, and a Slurm array task
// runs its share of the plan.
#include "tests/support/RunCli.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs whole sweeps of misbehaving species through the real program and reads the output folder. A
// sweep puts one result per run in runs/, final worlds in worlds/ and the list of runs in
// sweep.json; `sweep collect` then turns these into summary.csv, table.csv and plots, so it has to
// come after the sweep. Both commands exit with 1 when some run failed, and such a status is
// expected in several tests. Each plan is PlanHead with lines put before or after it.
const std::string FaultOrgDir = ZYM_FAULT_ORG_DIR; // Calm, NullWrite, Sleeps, ...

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

// The summary rows (run, axis value, seed, status, ..., message) of the species `species`.
std::vector<std::vector<std::string>> SummaryRows(const fs::path& out, const std::string& species) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(ReadWholeFile(out / "summary.csv"));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::string field;
        // Starts anew on each line: a quoted field may hold commas and doubled quotes, but not a
        // line break.
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            // Inside quotes a doubled quote stands for one character, and ++i skips the second. So
            // "a ""b"", c" is read as the single field a "b", c. This test must come before the
            // plain quote, which would end the field.
            if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
                field += line[++i];
            else if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields.push_back(std::move(field)), field.clear();
            else
                field += c;
        }
        // The last field has no comma after it. A line that ends in a comma gets an empty last
        // field here, which is how a run without a message reads.
        fields.push_back(field);
        // Index 5 is the species only for a plan with exactly one axis; without an axis the column
        // moves to index 4.
        if (fields.size() > 5 && fields[5] == species) rows.push_back(fields);
    }
    return rows;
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
    // The same plan is run into two folders, with two jobs and with one, to compare the tables
    // afterwards.
    const fs::path a = dir / "a", b = dir / "b";
    TProgramRun first =
        RunCli({"sweep", (dir / "plan.toml").string(), "--out", a.string(), "--jobs", "2"});
    EXPECT_EQ(first.Status, 1) << first.Err;
    // Of the 4 runs, two values times two repetitions, the 2 with NullWrite = 1 fail.
    EXPECT_NE(first.Out.find("neúspěšných celkem: 2"), std::string::npos) << first.Out;
    // Collecting succeeds in writing its files and still reports the failed runs through its
    // status.
    ASSERT_EQ(RunCli({"sweep", "collect", a.string()}).Status, 1);

    // Summary columns: run, start.NullWrite, seed, status, steps, species, ..., message.
    const auto rows = SummaryRows(a, "Calm");
    // One row for Calm in each of the 4 runs; a failed run keeps its species rows and carries the
    // message in the last column.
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
    EXPECT_EQ(svg.find("start.NullWrite = 1"), std::string::npos);
    ASSERT_EQ(RunCli({"sweep", "collect", a.string(), "--plot", (a / "p.png").string()}).Status, 1);
    // The opening bytes of the PNG signature, enough to tell that the extension chose the format.
    EXPECT_TRUE(ReadWholeFile(a / "p.png").starts_with("\x89PNG\r\n"));

    ASSERT_EQ(
        RunCli({"sweep", (dir / "plan.toml").string(), "--out", b.string(), "--jobs", "1"}).Status,
        1);
    ASSERT_EQ(RunCli({"sweep", "collect", b.string()}).Status, 1);
    // Byte for byte, so neither the number of jobs nor the order in which runs finish may show in
    // the tables.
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
    // A folder of its own for the program's output, apart from the sweep's files.
    TTempDir io;
    // Started without waiting, so that the test can watch the output folder and interrupt the
    // sweep midway.
    pid_t sweep = StartProgram({ZYM_CLI, "sweep", plan, "--out", out.string(), "--jobs", "1"},
                               io / "out", io / "err");
    ASSERT_GT(sweep, 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The folder may not exist yet, and FilesIn would throw, hence the check first. The 60 s limit
    // ends the wait if the two results do not appear.
    while (!(fs::exists(out / "runs") && FilesIn(out / "runs").size() >= 2) &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Long enough to be in the third run, yet well below its 2 s limit, so the signal and not the
    // timeout ends it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // into the hanging run
    kill(sweep, SIGTERM);
    EXPECT_EQ(WaitForProgram(sweep).Status, 130);
    EXPECT_NE(ReadWholeFile(io / "err").find("Přerušeno."), std::string::npos);
    const std::vector<std::string> before = FilesIn(out / "runs");
    ASSERT_EQ(before.size(), 2u); // two results, no part files
    EXPECT_TRUE(FilesIn(out / "worlds").empty());
    // Remembers inode and modification time: a result written again would get a new time, and one
    // replaced by renaming a new inode.
    struct stat kept[2];
    for (size_t i = 0; i < 2; ++i)
        ASSERT_EQ(stat((out / "runs" / before[i]).c_str(), &kept[i]), 0);

    // Resumed: the finished runs are kept, the hanging one is killed at its limit.
    TProgramRun resumed = RunCli({"sweep", plan, "--out", out.string(), "--jobs", "1"});
    EXPECT_EQ(resumed.Status, 1) << resumed.Err;
    // The interrupted run left no result, so it counts as not done and is run again together with
    // the fourth.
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
    const std::string summary = ReadWholeFile(out / "summary.csv");
    // The killed run has a single row with 0 steps and five empty fields, the species among them,
    // before the message. SummaryRows selects by species and would not return it, so the text is
    // searched.
    EXPECT_NE(summary.find(",failed,0,,,,,,Běh překročil časový limit 2 s a byl ukončen.\n"),
              std::string::npos)
        << summary;

    // A run that failed by timeout counts as done as well: all 4 results are kept and nothing is
    // repeated.
    TProgramRun again = RunCli({"sweep", plan, "--out", out.string()});
    EXPECT_NE(again.Out.find("hotových již dříve: 4, nyní: 0"), std::string::npos) << again.Out;
}

TEST(Sweep, SlurmScriptAndArrayTaskShare) {
    TTempDir dir;
    const std::string plan = (dir / "plan.toml").string();
    // Two sizes times two repetitions make 4 runs, which become the array 0-3 with --tasks 4, one
    // run per task.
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
    // A dry run writes the script but no results. The folder has to exist all the same, or FilesIn
    // would throw.
    EXPECT_TRUE(FilesIn(out / "runs").empty());

    // Task 1 of 2 runs the plan's second and fourth run.
    ASSERT_EQ(RunCli({"sweep", plan, "--out", out.string(), "--task", "1", "--tasks", "2"}).Status,
              0);
    // sweep.json lists the runs in plan order. Of 2 tasks, task 1 gets the indices that leave
    // remainder 1, here 1 and 3, and each result file is named after its run's id.
    const auto index = nlohmann::json::parse(ReadWholeFile(out / "sweep.json"));
    std::vector<std::string> share{index["runs"][1]["id"].get<std::string>() + ".json",
                                   index["runs"][3]["id"].get<std::string>() + ".json"};
    std::sort(share.begin(), share.end()); // as FilesIn lists them
    EXPECT_EQ(FilesIn(out / "runs"), share);
    // No run failed here, yet the status is 1: runs 0 and 2 have no result, and collecting reports
    // them as missing.
    TProgramRun partial = RunCli({"sweep", "collect", out.string()});
    EXPECT_EQ(partial.Status, 1);
    EXPECT_NE(partial.Out.find("chybějících: 2"), std::string::npos) << partial.Out;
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

// Status 2 is for a wrong command line and 1 for input that cannot be read. The order of checks
// matters: p.toml is not created by these tests, yet the missing --out is reported, and the
// unknown format wins over the missing folder.
INSTANTIATE_TEST_SUITE_P(
    Calls, SweepBadCalls,
    testing::Values(
        TBadCall{{"sweep"}, 2, "chybí plán"},
        TBadCall{{"sweep", "p.toml"}, 2, "chybí --out SLOŽKA"},
        TBadCall{{"sweep", "p.toml", "--out", "d", "--task", "1"}, 2, "patří k sobě"},
        TBadCall{{"sweep", "/nonexistent/p.toml", "--out", "d"},
                 1,
                 "Plán \"/nonexistent/p.toml\" nelze otevřít"},
        TBadCall{{"sweep", "collect", "/nonexistent"}, 1, "chybí sweep.json"},
        TBadCall{{"sweep", "collect", "/nonexistent", "--format", "xls"}, 2, "formát \"xls\""}));

} // namespace
