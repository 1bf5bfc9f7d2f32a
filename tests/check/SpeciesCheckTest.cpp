// zymora-cli check as an author runs it: on a well-behaved species every case
// passes; on a species with one mistake exactly the cases that meet the
// mistake fail, each with the cause the report must name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const std::string Cli = ZYM_CLI;
const std::string CheckOrgDir = ZYM_CHECK_ORG_DIR;

struct TResult {
    bool Exited = false;
    int Status = -1;
    std::string Out, Err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TResult RunCli(std::vector<std::string> args) {
    char pattern[] = "/tmp/zymora-check-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    const fs::path dir = pattern;
    const std::string out = (dir / "out").string(), err = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), Cli);
    std::vector<char*> raw;
    for (auto& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    TResult r;
    if (posix_spawn(&pid, Cli.c_str(), &actions, nullptr, raw.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.Exited = WIFEXITED(status);
        r.Status = r.Exited ? WEXITSTATUS(status) : WTERMSIG(status);
        r.Out = ReadAll(out);
        r.Err = ReadAll(err);
    } else {
        ADD_FAILURE() << "cannot start " << Cli;
    }
    posix_spawn_file_actions_destroy(&actions);
    fs::remove_all(dir);
    return r;
}

const std::set<std::string> EdgeCases = {"edges-1x1", "edges-1x32", "edges-32x1", "edges-256x256"};

struct TCheckRow {
    const char* Species;
    // Which cases must fail, given every case's key.
    std::function<bool(const std::string& key)> Fails;
    // What a failing case's entry must hold.
    std::function<void(const json& c)> Expect;
};

std::ostream& operator<<(std::ostream& out, const TCheckRow& row) {
    return out << row.Species;
}

class SpeciesCheck : public ::testing::TestWithParam<TCheckRow> {};

TEST_P(SpeciesCheck, ReportsExactlyTheCasesThatMeetTheMistake) {
    const TCheckRow& row = GetParam();
    TResult r = RunCli({"check", CheckOrgDir + "/" + row.Species + ".so", "--json"});
    ASSERT_TRUE(r.Exited) << "the checker itself must survive; signal " << r.Status;
    json report = json::parse(r.Out);
    std::set<std::string> failedKeys;
    bool anyFailed = false;
    for (const json& c : report["cases"]) {
        const std::string key = c["key"];
        const bool passed = c["passed"];
        EXPECT_EQ(passed, !row.Fails(key)) << key << ": " << c.dump();
        if (!passed) {
            anyFailed = true;
            row.Expect(c);
        }
    }
    EXPECT_EQ(report["passed"], !anyFailed);
    EXPECT_EQ(r.Status, anyFailed ? 1 : 0) << "the exit code tells an author's CI the result";
}

INSTANTIATE_TEST_SUITE_P(
    Species, SpeciesCheck,
    ::testing::Values(
        TCheckRow{"Good", [](const std::string&) { return false; }, [](const json&) {}},
        TCheckRow{"EdgeFault", [](const std::string& key) { return EdgeCases.count(key) > 0; },
                  [](const json& c) {
                      EXPECT_EQ(c["outcome"], "error");
                      EXPECT_NE(c["message"].get<std::string>().find(
                                    "chybu: neplatný přístup do paměti v EdgeFault.so+"),
                                std::string::npos)
                          << c["message"];
                  }},
        // A per-call time limit of the core may end the loop before the
        // case's own limit does; either way the case fails with a message.
        TCheckRow{"LoopsAlone", [](const std::string& key) { return key == "edges-1x1"; },
                  [](const json& c) {
                      EXPECT_TRUE(c["outcome"] == "timeout" || c["outcome"] == "error") << c;
                      EXPECT_FALSE(c["message"].get<std::string>().empty());
                  }},
        // Only without food does no parent live to its third step.
        TCheckRow{"UsesDeadChild", [](const std::string& key) { return key != "no-food"; },
                  [](const json& c) {
                      EXPECT_EQ(c["outcome"], "error");
                      EXPECT_EQ(c["freed_use"], json::parse(R"([{"call":"GetMass","count":1}])"));
                  }},
        TCheckRow{"EatsTooMuch", [](const std::string&) { return true; },
                  [](const json& c) {
                      EXPECT_EQ(c["outcome"], "ok") << "truncation alone ends nothing";
                      ASSERT_EQ(c["truncated"].size(), 1u);
                      const json& t = c["truncated"][0];
                      EXPECT_EQ(t["call"], "Eat");
                      EXPECT_EQ(t["value"], 300);
                      EXPECT_EQ(t["acting_as"], 44);
                  }}),
    [](const auto& info) { return std::string(info.param.Species); });

TEST(SpeciesCheckText, NamesTheFailureInCzechAndRefusesAMissingLibrary) {
    TResult r = RunCli({"check", CheckOrgDir + "/EdgeFault.so", "--seed", "5"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Out.find("[CHYBA] rohy a okraje světa 1x1: v kroku 1: Organismus druhu "
                         "\"EdgeFault\" na [0, 0]"),
              std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("[OK]    potrava 255 všude"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("Výsledek: 22 z 26 případů v pořádku."), std::string::npos) << r.Out;

    TResult missing = RunCli({"check", CheckOrgDir + "/Nothing.so"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find("neexistuje"), std::string::npos) << missing.Err;
}

} // namespace
