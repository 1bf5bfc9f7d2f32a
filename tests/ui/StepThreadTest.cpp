// The step thread runs work the owner waits for (a whole tick) on the
// owner's processor, and work beside the owner anywhere the process may run.
#include "ui/run/StepThread.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace {

TEST(StepThread, WorkTheOwnerWaitsForRunsOnItsProcessorAndOtherWorkAnywhere) {
    cpu_set_t process;
    ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);
    int processor = -1;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    TStepThread thread([&] {
        processor = sched_getcpu();
        sched_getaffinity(0, sizeof allowed, &allowed);
    });
    // Twice: binding again and letting go again each take effect.
    for (int round = 0; round < 2; ++round) {
        thread.RunOnOwnersProcessor();
        EXPECT_EQ(CPU_COUNT(&allowed), 1);
        EXPECT_TRUE(CPU_ISSET(processor, &allowed));
        thread.Start();
        thread.Wait();
        EXPECT_TRUE(CPU_EQUAL(&allowed, &process));
    }
}

} // namespace
