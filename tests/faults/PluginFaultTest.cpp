// A fault inside a plug-in ends the step at that organism as an error naming
// the species, and leaves a consistent world that runs on. Each case runs in a
// child process, so a handler that failed to catch cannot take the runner down.
#include <WorldCheck.h>
#include <ZymObjects.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace {

struct TFaultCase {
    const char* Species;
    const char* Fault; // the text after "chybu: "
    int FaultyCount;   // organisms of the faulty species, added between calm ones
};

const TFaultCase Cases[] = {
    {"NullWrite", "neplatný přístup do paměti", 1},
    {"DivZero", "chyba celočíselného dělení (dělení nulou nebo přetečení)", 1},
    {"IntMinDiv", "chyba celočíselného dělení (dělení nulou nebo přetečení)", 1},
    {"Throws", "nezachycená výjimka (rozbito)", 1},
    {"ThrowsInt", "nezachycená výjimka", 1},
    {"Recursion", "přetečení zásobníku", 1},
    {"DieThenFault", "neplatný přístup do paměti", 2},
};

// The message names the species, the organism's cell and the fault; where a
// fault struck follows as " v ..." (checked by the fault report's own test).
bool Reports(const TFaultCase& c, const std::string& error) {
    const std::string lead = std::string("Organismus druhu \"") + c.Species + "\" na [4, 4] (";
    const std::string fault = std::string(" chybu: ") + c.Fault;
    const size_t at = error.find(fault);
    if (!error.starts_with(lead) || at == std::string::npos) return false;
    const std::string rest = error.substr(at + fault.size());
    return rest == "." || (rest.starts_with(" v ") && rest.ends_with("."));
}

// Steps once and returns the error text, or "" when the step succeeded.
std::string StepError(TEnv& env) {
    try {
        env.Step();
    } catch (const EZymError& e) {
        return e.what();
    }
    return {};
}

// The whole case; returns what went wrong, or "".
std::string RunCase(const TFaultCase& c) {
    TEnv env(16, 16, {}, ZYM_FAULT_ORG_DIR);
    ZymRandom.Seed(7);
    env.AddUserOrg("Calm", 1, 1);
    env.AddUserOrg("Calm", 2, 2);
    for (int i = 0; i < c.FaultyCount; ++i)
        env.AddUserOrg(c.Species, 4, 4);
    env.AddUserOrg("Calm", 5, 5);
    const int32_t maxCount = env.MaxCount;

    std::string error = StepError(env);
    if (!Reports(c, error)) return "first step: got \"" + error + "\"";
    if (env.Cycle != 0) return "Cycle advanced";
    if (env.MaxCount != maxCount) return "MaxCount recomputed";
    if (env.Orgs[0]->Age != 1 || env.Orgs[1]->Age != 1)
        return "calm organisms before missed their turn";
    if (env.Orgs.back()->Age != 0) return "an organism after the fault had its turn";
    if (std::string bad = CheckWorld(env); !bad.empty()) return "after first fault: " + bad;

    // The same plug-in is called again next step, and faults again.
    error = StepError(env);
    if (!Reports(c, error)) return "second step: got \"" + error + "\"";
    if (std::string bad = CheckWorld(env); !bad.empty()) return "after second fault: " + bad;

    // With the faulty organisms killed by the user, the world runs on.
    for (size_t i = 0; i < env.Orgs.size();)
        if (std::string(env.Orgs[i]->Species) == c.Species)
            env.Orgs[i]->Die();
        else
            ++i;
    error = StepError(env);
    if (!error.empty()) return "step after the kill failed: " + error;
    if (env.Cycle != 1) return "Cycle not 1 after a clean step";
    if (std::string bad = CheckWorld(env); !bad.empty()) return "after clean step: " + bad;
    return {};
}

class PluginFault : public testing::TestWithParam<TFaultCase> {};

TEST_P(PluginFault, EndsTheStepAndKeepsTheWorld) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string bad = RunCase(GetParam());
            if (!bad.empty()) std::cerr << bad << std::endl;
            std::exit(bad.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Table, PluginFault, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TFaultCase>& info) {
                             return std::string(info.param.Species);
                         });

// A fault in the program's own code, outside any plug-in call, is not
// swallowed: the process still dies of the signal.
TEST(PluginFaultHandlers, LeaveFaultsOutsidePluginsAlone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TEnv env(4, 4, {}, ZYM_FAULT_ORG_DIR);
            std::raise(SIGSEGV);
        },
        "");
}

} // namespace
