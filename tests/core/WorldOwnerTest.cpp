// A world belongs to one thread at a time: the thread that made it, until it
// hands the world to another. Checking builds end the process, with a line
// naming the function and both threads, when any other thread uses it.
#include "TestWorld.h"

#include "core/file/EnvFileStream.h"
#include "core/plugin/PluginFault.h"
#include "core/world/OrgPool.h"
#include "tests/support/WorldCheck.h"

#include <gtest/gtest.h>

#include <csignal>
#include <latch>
#include <string>
#include <thread>

namespace {

struct TEntry {
    const char* Function; // as the line names it
    void (*Use)(TEnv& env, TOrg* org);
};

const TEntry Entries[] = {
    {"TEnv::Step", [](TEnv& env, TOrg*) { env.Step(); }},
    {"TEnv::SetFood", [](TEnv& env, TOrg*) { env.SetFood(1, 1, 7); }},
    {"TEnv::Orgs", [](TEnv& env, TOrg*) { (void)env.Orgs(); }},
    {"TEnv::AddUserOrg", [](TEnv& env, TOrg*) { env.AddUserOrg("Alfa", 2, 2); }},
    {"TEnv::KillOrgs", [](TEnv& env, TOrg* org) { env.KillOrgs({org}); }},
    {"TEnv::SaveToStream",
     [](TEnv& env, TOrg*) {
         TMemoryStream out;
         env.SaveToStream(out, "svet.env");
     }},
    {"TEnv::HandTo", [](TEnv& env, TOrg*) { env.HandTo(std::this_thread::get_id()); }},
};

void PrintTo(const TEntry& entry, std::ostream* os) {
    *os << entry.Function;
}

std::string TestName(const testing::TestParamInfo<TEntry>& info) {
    std::string name = info.param.Function;
    return name.substr(name.find(':') + 2);
}

// A world of the scripted species (whose OrgRun does nothing without a
// script) with one organism.
struct TOwnedWorld {
    TEnv Env{8, 8, {}, ScriptOrgDir};
    TOrg* Org = Env.AddUserOrg("Beta", 1, 1);
};

class WorldOwner : public testing::TestWithParam<TEntry> {};

// The thread that the world is handed to may use it, and hands it back.
TEST_P(WorldOwner, TheThreadItIsHandedToMayUseIt) {
    TOwnedWorld world;
    const std::thread::id self = std::this_thread::get_id();
    bool ownedBefore = true, ownedAfterHandover = false, ownedAfterHandback = true;
    std::latch asked(1), handed(1);
    std::thread user([&] {
        const TThreadFaultStack pluginThread;
        ownedBefore = world.Env.OwnedByCaller();
        asked.count_down();
        handed.wait();
        ownedAfterHandover = world.Env.OwnedByCaller();
        GetParam().Use(world.Env, world.Org);
        // HandTo's own entry handed the world to this thread again.
        world.Env.HandTo(self);
        ownedAfterHandback = world.Env.OwnedByCaller();
    });
    asked.wait();
    world.Env.HandTo(user.get_id());
    EXPECT_FALSE(world.Env.OwnedByCaller());
    handed.count_down();
    user.join();

    EXPECT_FALSE(ownedBefore);
    EXPECT_TRUE(ownedAfterHandover);
    EXPECT_FALSE(ownedAfterHandback);
    EXPECT_TRUE(world.Env.OwnedByCaller());
    EXPECT_EQ(CheckWorld(world.Env), "");
}

#if defined(ZYM_OWNER_CHECKS)

std::string Refusal(const char* function) {
    return std::string("Zymora: svět používá vlákno, které ho nevlastní \\(") + function +
           "\\): vlastník 0x[0-9a-f]+, volající 0x[0-9a-f]+; program končí";
}

TEST_P(WorldOwner, AnotherThreadIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TOwnedWorld world;
    EXPECT_DEATH(std::thread([&] { GetParam().Use(world.Env, world.Org); }).join(),
                 Refusal(GetParam().Function));
    EXPECT_EQ(CheckWorld(world.Env), "");
}

TEST_P(WorldOwner, TheThreadThatHandedItOnIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TOwnedWorld world;
    EXPECT_EXIT(
        {
            std::thread other([] {});
            world.Env.HandTo(other.get_id());
            other.join();
            GetParam().Use(world.Env, world.Org);
        },
        testing::KilledBySignal(SIGABRT), Refusal(GetParam().Function));
    EXPECT_EQ(CheckWorld(world.Env), "");
}

// The organism pool belongs to the world's owner too.
TEST(WorldOwnerPool, AnotherThreadCannotAllocate) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TOwnedWorld world;
    TOrgPool& pool = world.Env.OrgPool();
    EXPECT_DEATH(std::thread([&] { TOrgPool::Free(pool.Allocate()); }).join(),
                 Refusal("TOrgPool::Allocate"));
    EXPECT_EQ(CheckWorld(world.Env), "");
}

#endif

INSTANTIATE_TEST_SUITE_P(Entries, WorldOwner, testing::ValuesIn(Entries), TestName);

} // namespace
