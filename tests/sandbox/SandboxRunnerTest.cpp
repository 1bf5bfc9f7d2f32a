// The headless runner against species that misbehave on their tenth call
// (HostileOrg.cpp): with the sandbox on, every one ends loudly with the
// species named, and where the process survives the world saved is the one
// of the failing call, intact; with it off, the cases the runner can make
// loud still are.
#include "tests/support/RunCli.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string HostileOrgDir = ZYM_HOSTILE_ORG_DIR;

struct TRow {
    const char* Species;
    int Status;          // the runner's exit status; -1: any failure (a signal)
    const char* Message; // on standard error
    bool Saved;          // the process survived and saved the world
};

std::ostream& operator<<(std::ostream& out, const TRow& row) {
    return out << row.Species;
}

class SandboxRunner : public testing::TestWithParam<TRow> {
protected:
    void SetUp() override { setenv("HOME", Home.Path().c_str(), 1); }

    // The run: four organisms on one cell, 50 steps, saved at the end.
    TProgramRun Run(const std::string& species, const std::string& sandbox,
                    std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"run",
                                         "--org-dir",
                                         HostileOrgDir,
                                         "--size",
                                         "32x32",
                                         "--seed",
                                         "1",
                                         "--add",
                                         species + ":5,5:4",
                                         "--steps",
                                         "50",
                                         "--call-timeout",
                                         "1",
                                         "--sandbox",
                                         sandbox,
                                         "--save",
                                         (Dir / "out.env").string()};
        args.insert(args.end(), more.begin(), more.end());
        return RunCli(args);
    }

    // The saved world as `info --json` reads it.
    nlohmann::json Saved() {
        TProgramRun info =
            RunCli({"info", (Dir / "out.env").string(), "--org-dir", HostileOrgDir, "--json"});
        EXPECT_EQ(info.Status, 0) << info.Err;
        return nlohmann::json::parse(info.Out, nullptr, false);
    }

    TTempDir Dir, Home;
};

TEST_P(SandboxRunner, EndsLoudlyWithTheSpeciesNamed) {
    const TRow& row = GetParam();
    TProgramRun run = Run(row.Species, "on", {"--json"});
    if (row.Status < 0)
        EXPECT_NE(run.Status, 0) << run.Err;
    else
        EXPECT_EQ(run.Status, row.Status) << run.Err;
    EXPECT_NE(run.Err.find(row.Message), std::string::npos) << run.Err;
    EXPECT_EQ(fs::exists(Dir / "out.env"), row.Saved);
    if (!row.Saved) {
        EXPECT_TRUE(run.Out.empty());
        return;
    }
    // The summary is whole, and the world stops at the failing call: the
    // third step, four organisms of the species, none without a species.
    // A refused open is only an error the species sees: the run goes on.
    const int cycle = row.Status == 0 ? 50 : 2;
    auto summary = nlohmann::json::parse(run.Out, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << run.Out;
    EXPECT_EQ(summary["cycle"], cycle);
    nlohmann::json saved = Saved();
    EXPECT_EQ(saved["world"]["cycle"], cycle);
    const int expected = std::string(row.Species) == "KeepsDead" ? 3 : 4;
    EXPECT_EQ(saved["world"]["organisms"], expected);
    EXPECT_EQ(saved["world"]["species"][row.Species], expected);
}

const TRow Rows[] = {
    {"Forks", 1, "chybu: zakázané volání systému fork", true},
    {"Alarm", 1, "chybu: zakázané volání systému alarm", true},
    {"Itimer", 1, "chybu: zakázané volání systému setitimer", true},
    {"UnderscoreExit", 1, "chybu: zakázané volání systému exit_group", true},
    {"RaisesKill", 1, "chybu: zakázané volání systému tgkill", true},
    {"Chdir", 1, "chybu: zakázané volání systému chdir", true},
    {"ClosesAll", 1, "chybu: zakázané volání systému close na výstup programu", true},
    {"Connects", 1, "chybu: zakázané volání systému socket", true},
    {"Execs", 1, "chybu: zakázané volání systému execve", true},
    {"KeepsDead", 1, "chybu: volání na rozhraní uhynulého organismu (Divide)", true},
    {"Sleeps", 1, "neodpověděl do 1 s (cyklus 2, přerušen v libc", true},
    {"ThrowsOwn", 1,
     "chybu: nezachycená výjimka (anonymous namespace)::TOwnTrouble (moje vlastní potíž)", true},
    // Refused by Landlock: the species sees an ordinary error and goes on.
    {"OpensHome", 0, "HOSTILE: open refused: Permission denied", true},
    {"ThreadForks", 70,
     "Zymora: vlákno organismu druhu \"ThreadForks\": zakázané volání systému fork", false},
    // The process ends with the signal (or the sanitizer's report).
    {"ThreadFaultsLater", -1,
     "Zymora: vlákno organismu druhu \"ThreadFaultsLater\": neplatný přístup do paměti v "
     "ThreadFaultsLater.so+0x",
     false},
    {"Exits", 70, "Zymora: organismus druhu \"Exits\": volání exit; program končí.", false},
};
INSTANTIATE_TEST_SUITE_P(Table, SandboxRunner, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<TRow>& info) {
                             return std::string(info.param.Species);
                         });

// The sweep's runs have the sandbox of the plan's key `sandbox`, or of its
// --sandbox, which replaces the key; a run with it off has an id of its own, so
// it is not taken for the one with it on. The species connects a socket on
// its tenth call: refused in the sandbox, a harmless failed connection
// outside it.
TEST_F(SandboxRunner, TheSweepsRunsHaveThePlansSandbox) {
    const fs::path plan = Dir / "plan.toml";
    std::ofstream(plan) << "sandbox = false\nspecies = \"" << HostileOrgDir
                        << "\"\nsize = \"8x8\"\nsteps = 5\nseed = 1\ntimeout = 60\n"
                        << "[start]\nConnects = 4\n";
    const std::string out = (Dir / "sweep").string();
    TProgramRun off = RunCli({"sweep", plan.string(), "--out", out, "--jobs", "1"});
    EXPECT_EQ(off.Status, 0) << off.Err;
    TProgramRun on =
        RunCli({"sweep", plan.string(), "--out", out, "--jobs", "1", "--sandbox", "on"});
    EXPECT_EQ(on.Status, 1) << on.Err;
    EXPECT_NE(on.Out.find("hotových již dříve: 0"), std::string::npos) << on.Out;
    TProgramRun collect = RunCli({"sweep", "collect", out});
    EXPECT_EQ(collect.Status, 1) << collect.Err;
    std::ifstream summary(Dir / "sweep" / "summary.csv");
    int failed = 0; // the run's rows, one per species of the folder
    for (std::string line; std::getline(summary, line);)
        if (line.find(",failed,") != std::string::npos) {
            ++failed;
            EXPECT_NE(line.find("zakázané volání systému socket"), std::string::npos) << line;
        }
    EXPECT_GT(failed, 0);
}

// A species writes into its own data folder, made for it, and nowhere else.
TEST_F(SandboxRunner, ASpeciesKeepsItsFilesInItsDataFolder) {
    TProgramRun run = Run("WritesData", "on");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("HOSTILE: data folder written"), std::string::npos) << run.Err;
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(fs::exists(fs::path(data) / "Harvelo/Zymora/data/WritesData/poznamka.txt"));
}

// What species print goes to standard error; the runner's summary stays
// whole, and the sweep's lines stay its own (the species prints in the
// sweep's local run).
TEST_F(SandboxRunner, WhatSpeciesPrintDoesNotSpoilTheOutput) {
    const fs::path plan = Dir / "flood.toml";
    std::ofstream(plan) << "species = \"" << HostileOrgDir
                        << "\"\nsize = \"8x8\"\nsteps = 5\nseed = 1\ntimeout = 60\n"
                        << "[start]\nFloodsStdout = 4\n";
    const std::string printed(64, 'x');
    for (const std::string sandbox : {"on", "off"}) {
        TProgramRun run = Run("FloodsStdout", sandbox, {"--json"});
        EXPECT_EQ(run.Status, 0) << sandbox;
        EXPECT_FALSE(nlohmann::json::parse(run.Out, nullptr, false).is_discarded()) << sandbox;
        EXPECT_GE(run.Err.size(), size_t(1) << 20) << sandbox;

        TProgramRun sweep =
            RunCli({"sweep", plan.string(), "--out", (Dir / ("sweep-" + sandbox)).string(),
                    "--jobs", "1", "--sandbox", sandbox});
        EXPECT_EQ(sweep.Status, 0) << sandbox << ": " << sweep.Err.substr(0, 2000);
        EXPECT_EQ(sweep.Out.find(printed), std::string::npos) << sandbox;
        EXPECT_EQ(sweep.Out.rfind("Běhů: 1, hotových již dříve: 0", 0), 0)
            << sandbox << ": " << sweep.Out.substr(0, 200);
        EXPECT_NE(sweep.Err.find(printed), std::string::npos) << sandbox;
    }
}

// With the sandbox off the species may do what it likes, but the runner's
// paths were resolved before, late time-outs, dead interfaces and
// exceptions are still reported, and a lost output is an error.
TEST_F(SandboxRunner, OffKeepsTheRunnersOwnCasesLoud) {
    const fs::path before = fs::current_path();
    fs::current_path(Dir.Path());
    TProgramRun chdir = RunCli({"run", "--org-dir", HostileOrgDir, "--size", "32x32", "--seed", "1",
                                "--add", "Chdir:5,5:4", "--steps", "50", "--sandbox", "off",
                                "--save", "rel.env", "--history", "rel-hist.csv"});
    fs::current_path(before);
    EXPECT_EQ(chdir.Status, 0) << chdir.Err;
    EXPECT_TRUE(fs::exists(Dir / "rel.env"));
    EXPECT_TRUE(fs::exists(Dir / "rel-hist.csv"));

    TProgramRun sleeps = Run("Sleeps", "off");
    EXPECT_EQ(sleeps.Status, 1);
    EXPECT_NE(sleeps.Err.find("neodpověděl do 1 s"), std::string::npos) << sleeps.Err;
    TProgramRun dead = Run("KeepsDead", "off");
    EXPECT_NE(dead.Err.find("volání na rozhraní uhynulého organismu (Divide)"), std::string::npos)
        << dead.Err;
    TProgramRun throws = Run("ThrowsOwn", "off");
    EXPECT_NE(throws.Err.find("TOwnTrouble (moje vlastní potíž)"), std::string::npos) << throws.Err;

    TProgramRun closes = Run("ClosesAll", "off", {"--json"});
    EXPECT_EQ(closes.Status, 1);
    EXPECT_TRUE(closes.Out.empty());
}

// The sandbox without Landlock (a kernel before it, forced here): the
// filter alone, said once; files are no longer refused.
TEST_F(SandboxRunner, WithoutLandlockTheFilterStandsAlone) {
    setenv("ZYMORA_LANDLOCK_ABI", "0", 1);
    TProgramRun home = Run("OpensHome", "on");
    TProgramRun forks = Run("Forks", "on");
    unsetenv("ZYMORA_LANDLOCK_ABI");
    EXPECT_EQ(home.Status, 0) << home.Err;
    EXPECT_NE(home.Err.find("HOSTILE: opened"), std::string::npos) << home.Err;
    EXPECT_NE(home.Err.find("nepodporuje Landlock"), std::string::npos) << home.Err;
    EXPECT_EQ(forks.Status, 1);
    EXPECT_NE(forks.Err.find("zakázané volání systému fork"), std::string::npos) << forks.Err;
}

// check runs every case in the sandbox too, and names what it refused; an
// index past the organism's memory is a misuse like a cut byte argument.
TEST(SandboxCheck, ReportsRefusedCallsAndMemoryIndicesPastTheEnd) {
    auto cases = [](const char* species) {
        TProgramRun run =
            RunCli({"check", HostileOrgDir + "/" + species + ".so", "--json", "--sandbox", "on"});
        EXPECT_EQ(run.Status, 1) << run.Err;
        auto report = nlohmann::json::parse(run.Out, nullptr, false);
        EXPECT_FALSE(report.is_discarded()) << run.Out;
        return report.is_discarded() ? nlohmann::json::array() : report["cases"];
    };
    bool refused = false;
    for (const auto& c : cases("Forks"))
        refused = refused || (c.value("refused_call", nlohmann::json()) == "fork" && !c["passed"]);
    EXPECT_TRUE(refused);

    bool outside = false;
    for (const auto& c : cases("ReadsPastMemory")) {
        if (!c.contains("memory_out_of_range") || c["memory_out_of_range"].size() != 2) continue;
        const auto& m = c["memory_out_of_range"];
        outside = !c["passed"] && m[0]["call"] == "GetMemory" && m[0]["index"] == 201 &&
                  m[1]["call"] == "SetMemory" && m[1]["index"] == 200;
        if (outside) break;
    }
    EXPECT_TRUE(outside);
}

TEST(SandboxRunnerArguments, SandboxTakesOnOrOff) {
    TProgramRun bad = RunCli({"run", "--sandbox", "maybe"});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("--sandbox \"maybe\" (čekáno on nebo off)"), std::string::npos)
        << bad.Err;
}

} // namespace
