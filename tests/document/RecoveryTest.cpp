// Recovery files across processes: a window process killed in the middle of
// a run leaves its last recovery file; a running one's file is never
// offered; the next start gets the file, opens it and takes it over.
#include "document/Recovery.h"
#include "core/file/EnvFile.h"
#include "core/file/EnvFileFormat.h"
#include "core/world/ZymObjects.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldCheck.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<TEnv> MakeWorld() {
    return std::make_unique<TEnv>(32, 24, TLoadSpeciesEvent{}, ZYM_DOC_ORG);
}

// What the child reports after each recovery save.
struct TSaved {
    int32_t Cycle;
    int32_t Orgs;
};

TEST(Recovery, AKilledWindowsWorldIsOfferedOpenedAndTakenOver) {
    const TTempDir temp;
    const fs::path folder = temp / "Zymora";
    int report[2];
    ASSERT_EQ(pipe(report), 0);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // A window running its world, saving a recovery file now and then,
        // until it is killed. Compressed saves are the user's choice; the
        // recovery file is written uncompressed all the same.
        close(report[0]);
        auto env = MakeWorld();
        TSimOptions options;
        options.CompressENVFiles = true;
        options.EnergyPerStep = 0; // the idle organisms live on
        env->ApplyOptions(options);
        for (int i = 0; i < 40; ++i)
            env->AddUserOrg(i % 2 ? "A" : "B", i % 32, i % 24)->Energy = 200;
        env->RecountFood();
        TRecovery recovery(folder.string());
        for (int round = 0;; ++round) {
            for (int step = 0; step < 5; ++step)
                env->Step();
            recovery.Save(*env);
            const TSaved saved{env->Cycle, int32_t(env->Orgs().size())};
            if (round < 3 && write(report[1], &saved, sizeof saved) != sizeof saved) _exit(2);
        }
    }
    close(report[1]);
    TSaved last{};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(read(report[0], &last, sizeof last), ssize_t(sizeof last));
    close(report[0]);

    // While the child runs, its file is held: a second window offers nothing.
    TRecovery next(folder.string(), getpid());
    EXPECT_TRUE(next.Orphans().empty());

    // Stopping it between two saves leaves exactly the last one; killed
    // mid-run, it leaves the last one that was complete.
    kill(child, SIGSTOP);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::vector<TRecoveryFile> orphans = next.Orphans();
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].Path, (folder / ("recovery-" + std::to_string(child) + ".env")).string());
    EXPECT_NEAR(double(orphans[0].Time), double(std::time(nullptr)), 60);
    EXPECT_GE(orphans[0].Cycle, last.Cycle);
    {
        std::ifstream file(orphans[0].Path, std::ios::binary);
        char head[EnvHeaderSize5] = {};
        file.read(head, sizeof head);
        EXPECT_EQ(head[12], 0) << "compressed";
    }
    // Offered to this window, so no other start offers it meanwhile.
    EXPECT_TRUE(TRecovery(folder.string(), getpid() + 1).Orphans().empty());

    auto env = MakeWorld();
    LoadEnvFile(*env, orphans[0].Path);
    EXPECT_EQ(env->Cycle, orphans[0].Cycle);
    EXPECT_GT(env->Orgs().size(), 0u);
    EXPECT_EQ(CheckWorld(*env), "");

    // Taken over: it is this window's file now, and a normal close removes it.
    next.Adopt(std::move(orphans[0]));
    EXPECT_TRUE(fs::exists(next.FileName()));
    EXPECT_TRUE(TRecovery(folder.string(), getpid() + 1).Orphans().empty());
    env->Step();
    next.Save(*env);
    next.Remove();
    EXPECT_TRUE(fs::is_empty(folder));

    // An orphan the user does not want is deleted.
    {
        TRecovery other(folder.string(), 1);
        other.Save(*env);
    }
    orphans = next.Orphans();
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].Cycle, env->Cycle);
    TRecovery::Discard(std::move(orphans[0]));
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace
