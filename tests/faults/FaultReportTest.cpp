// A fault report points at the organism (cell, age, generation, place in the
// list), the cycle and the place in the library's code: the function from the
// file's own symbol table and the source line from its debug information,
// or the library and offset alone when the library was stripped.
#include "core/plugin/PluginError.h"
#include "core/world/ZymObjects.h"
#include "tests/support/WorldCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace {

// The 1-based line of the species source holding `marker`.
int LineOf(const char* marker) {
    std::ifstream source(ZYM_POINTING_SOURCE);
    std::string line;
    for (int number = 1; std::getline(source, line); ++number)
        if (line.find(marker) != std::string::npos) return number;
    return 0;
}

std::string Escaped(const std::string& text) {
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

struct TReport {
    std::string Message;
    TOrg* Org = nullptr;
    TOrg* Faulty = nullptr; // the organism that was expected to fault
};

// Organisms of `species` on (0, 0) (dies in the failing step, before the
// faulty one), (1, 1) (calm) and (3, 5) (faults at age 2); the faulty one
// made generation 7. Steps until the error.
TReport RunToFault(const std::string& species) {
    TEnv env(8, 8, {}, ZYM_POINTING_ORG_DIR);
    env.Generator().Seed(11);
    env.AddUserOrg(species.c_str(), 0, 0);
    env.AddUserOrg(species.c_str(), 1, 1);
    TReport report;
    report.Faulty = env.AddUserOrg(species.c_str(), 3, 5);
    report.Faulty->Generation = 7;
    for (int step = 0; step < 4 && report.Message.empty(); ++step) {
        try {
            env.Step();
        } catch (const EPluginError& e) {
            report.Message = e.what();
            report.Org = e.Org;
            EXPECT_EQ(e.Species, env.FindSpecies(species.c_str()));
            EXPECT_EQ(e.Org->ListIndex, 1) << "the index in the message is the packed list's";
        }
    }
    EXPECT_EQ(CheckWorld(env), "");
    return report;
}

TEST(FaultReport, NamesTheOrganismTheCycleAndThePlaceInTheCode) {
    const int line = LineOf("/* the fault */");
    ASSERT_GT(line, 0);
    const std::string lead = Escaped("na [3, 5] (stáří 2, generace 7, pořadí v seznamu 1) "
                                     "způsobil v cyklu 2 chybu: neplatný přístup do paměti v ");
    const std::regex withDebugInfo("Organismus druhu \"Pointing\" " + lead +
                                   "Pointing\\.so\\+0x([0-9a-f]+) \\(SearchForFood, "
                                   "PointingOrg\\.c:" +
                                   std::to_string(line) + "\\)\\.");
    const std::regex stripped("Organismus druhu \"PointingStripped\" " + lead +
                              "PointingStripped\\.so\\+0x([0-9a-f]+)\\.");

    TReport full = RunToFault("Pointing");
    std::smatch fullMatch;
    ASSERT_TRUE(std::regex_match(full.Message, fullMatch, withDebugInfo)) << full.Message;
    EXPECT_EQ(full.Org, full.Faulty);

    TReport bare = RunToFault("PointingStripped");
    std::smatch bareMatch;
    ASSERT_TRUE(std::regex_match(bare.Message, bareMatch, stripped)) << bare.Message;
    // Stripping changes no code: the offset in the file is the same.
    EXPECT_EQ(fullMatch[1], bareMatch[1]);
}

} // namespace
