// Helpers shared by the core suites: the folders of the test-only species, a
// world whose organisms run scripts supplied by the test, a check of the
// world's whole bookkeeping.
#pragma once

#include "TestPluginHooks.h"

#include "core/world/ZymObjects.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The org folders the build fills with test-only species (see tests/plugins).
inline const std::string ScriptOrgDir = ZYM_TEST_ORG_SCRIPT;        // Alfa, Beta (scripted)
inline const std::string RandomOrgDir = ZYM_TEST_ORG_RANDOM;        // Nahoda (random actions)
inline const std::string LoadingOrgDir = ZYM_TEST_ORG_LOADING;      // A, b, c and rejects
inline const std::string PlainSpeciesFile = ZYM_TEST_PLAIN_SPECIES; // org-loading/A.so

using TScript = std::function<void(IOrg*)>;

// Makes the scripted species of a world run the test's own code inside their
// OrgRun. One host at a time; the script runs for every organism of Alfa and
// Beta until it is replaced.
class TScriptHost {
public:
    explicit TScriptHost(TEnv& env);
    ~TScriptHost();
    TScriptHost(const TScriptHost&) = delete;
    TScriptHost& operator=(const TScriptHost&) = delete;

    void Set(TScript script);
    // How the OrgRun calls of a species ended since the host was made.
    const ZymTestRunCounts& Counts(const char* species) const;

private:
    TEnv& Env;
};

// A world on the scripted species, with the default options except that the
// energy drain and the chemical fading are off, so that every number a test
// checks is set by the test alone. The generator is seeded, and the whole
// bookkeeping is checked after every test.
class ScriptedWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the world by a new one of width x height with the old world's
    // options and a freshly seeded generator.
    void MakeWorld(int32_t width, int32_t height);
    // An organism of `species` at (x, y) with the given body, appended to Orgs.
    TOrg* Add(const char* species, int32_t x, int32_t y, uint8_t mass = 10, uint8_t vacuole = 0,
              uint8_t energy = 10, int32_t memorySize = 0);
    // One step in which every organism runs `script`.
    void StepWith(TScript script);
    const ZymTestRunCounts& Counts(const char* species = "Alfa") const {
        return Host->Counts(species);
    }

    std::unique_ptr<TEnv> Env;
    std::unique_ptr<TScriptHost> Host;
    // Off when a test lets food vanish (DistributeEnergy off), after which
    // OrgFood may legitimately stay above the organisms' sum.
    bool CheckOrgFood = true;
};

// Checks every invariant of the world's bookkeeping outside a step: Orgs
// without empty slots and with true list indices, TotalFood and OrgFood, the
// images, CellCount and CellOrgs, History slot 0 and MaxCount, and that every
// organism is in range and held only by the world.
void ExpectConsistent(const TEnv& env, bool checkOrgFood = true);

// The organisms on cell (x, y) in the order of its list.
std::vector<TOrg*> CellList(const TEnv& env, int32_t x, int32_t y);

int64_t SumFood(const TEnv& env);
