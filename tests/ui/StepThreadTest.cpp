// The step thread runs work the owner waits for (a whole tick) on the
// owner's processor, the owner held there while it waits, and work beside
// the owner anywhere the process may run.
#include "ui/run/StepThread.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

namespace {

TEST(StepThread, WorkTheOwnerWaitsForRunsOnItsProcessorAndOtherWorkAnywhere) {
    cpu_set_t process;
    ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);
    const pid_t owner = gettid();
    int processor = -1;
    cpu_set_t allowed, ownerAllowed;
    CPU_ZERO(&allowed);
    CPU_ZERO(&ownerAllowed);
    TStepThread thread([&] {
        processor = sched_getcpu();
        sched_getaffinity(0, sizeof allowed, &allowed);
        sched_getaffinity(owner, sizeof ownerAllowed, &ownerAllowed);
    });
    // Twice: binding again and letting go again each take effect.
    for (int round = 0; round < 2; ++round) {
        thread.RunOnOwnersProcessor();
        EXPECT_EQ(CPU_COUNT(&allowed), 1);
        EXPECT_TRUE(CPU_ISSET(processor, &allowed));
        // The owner waited on the same processor and may run anywhere again.
        EXPECT_TRUE(CPU_EQUAL(&ownerAllowed, &allowed));
        cpu_set_t ownerNow;
        ASSERT_EQ(sched_getaffinity(0, sizeof ownerNow, &ownerNow), 0);
        EXPECT_TRUE(CPU_EQUAL(&ownerNow, &process));
        thread.Start();
        thread.Wait();
        EXPECT_TRUE(CPU_EQUAL(&allowed, &process));
        // Work beside the owner leaves the owner alone.
        EXPECT_TRUE(CPU_EQUAL(&ownerAllowed, &process));
    }
}

} // namespace
