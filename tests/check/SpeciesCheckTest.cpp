// zymora-cli check as an author runs it: on a well-behaved species every case
// passes; on a species with one mistake exactly the cases that meet the
// mistake fail, each with the cause the report must name.
#include "tests/support/RunCli.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

const std::string CheckOrgDir = ZYM_CHECK_ORG_DIR;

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
    TProgramRun r = RunCli({"check", CheckOrgDir + "/" + row.Species + ".so", "--json"});
    ASSERT_TRUE(r.Exited()) << "the checker itself must survive; signal " << r.Status - 1000;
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
    TProgramRun r = RunCli({"check", CheckOrgDir + "/EdgeFault.so", "--seed", "5"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Out.find("[CHYBA] rohy a okraje světa 1x1: v kroku 1: Organismus druhu "
                         "\"EdgeFault\" na [0, 0]"),
              std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("[OK]    potrava 255 všude"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("Výsledek: 22 z 26 případů v pořádku."), std::string::npos) << r.Out;

    // The library's constructor ends the process while it loads: the report
    // names the library, not the stranger the cases load beside it, and
    // tells the program's own end from an exit code of the species.
    TProgramRun exits = RunCli({"check", CheckOrgDir + "/CtorExits.so"});
    EXPECT_EQ(exits.Status, 1);
    EXPECT_NE(exits.Out.find("[CHYBA] načtení knihovny: knihovna nebyla přijata jako druh: "
                             "proces skončil předčasně s kódem 70 (program sám skončil po "
                             "zaseknutí nebo nenapravitelné chybě modulu; důvod je v hlášení "
                             "níže)"),
              std::string::npos)
        << exits.Out;
    EXPECT_NE(exits.Out.find("| Zymora: knihovna druhu \"CtorExits\": "), std::string::npos)
        << exits.Out;
    EXPECT_EQ(exits.Out.find("Cizinec"), std::string::npos) << exits.Out;

    TProgramRun missing = RunCli({"check", CheckOrgDir + "/Nothing.so"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find("neexistuje"), std::string::npos) << missing.Err;
}

} // namespace
