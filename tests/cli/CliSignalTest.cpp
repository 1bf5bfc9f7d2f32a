// zymora-cli stopped by SIGINT (Ctrl+C) or SIGTERM in the middle of a long
// run: it finishes the step, writes --save and --history and exits with
// 128 + the signal's number.
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Whether the process has a handler for `signal` (its SigCgt mask).
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST(CliSignals, StopAfterTheStepAndWriteTheWorld) {
    const struct {
        int Signal;
        int Status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.Signal));
        const TTempDir folder;
        const pid_t pid = StartProgram({ZYM_CLI, "run", "--org-dir", ZYM_CLI_ORG_DIR, "--size",
                                        "64x64", "--seed", "3", "--add", "Vornik:5,5:50", "--steps",
                                        "2000000000", "--save", (folder / "svet.env").string(),
                                        "--history", (folder / "historie.csv").string()},
                                       folder / "out", folder / "err");
        ASSERT_GT(pid, 0);
        // Running once it has its handler and has stepped a little.
        for (int i = 0; i < 1000 && !Catches(pid, c.Signal); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(kill(pid, c.Signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.Status) << ReadWholeFile(folder / "err");

        // The saved world is whole and has run; the history has every slot.
        pid_t info = StartProgram({ZYM_CLI, "info", (folder / "svet.env").string(), "--org-dir",
                                   ZYM_CLI_ORG_DIR, "--json"},
                                  folder / "out", folder / "err");
        ASSERT_GT(info, 0);
        ASSERT_EQ(waitpid(info, &status, 0), info);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWholeFile(folder / "err");
        EXPECT_GT(nlohmann::json::parse(ReadWholeFile(folder / "out"))["world"]["cycle"], 0);
        std::ifstream csv(folder / "historie.csv");
        int lines = 0;
        for (std::string line; std::getline(csv, line);)
            ++lines;
        EXPECT_EQ(lines, 1 + 1024);
    }
}

} // namespace
