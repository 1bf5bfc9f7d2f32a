// zymora-cli stopped by SIGINT (Ctrl+C) or SIGTERM in the middle of a long
// run: it finishes the step, writes --save and --history and exits with
// 128 + the signal's number.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts the runner with its output in `folder`; returns its process id.
pid_t Spawn(const fs::path& folder, std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (folder / "out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (folder / "err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), ZYM_CLI);
    std::vector<char*> raw;
    for (auto& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, ZYM_CLI, &actions, nullptr, raw.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Whether the process has a handler for `signal` (its SigCgt mask).
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CliSignals, StopAfterTheStepAndWriteTheWorld) {
    const struct {
        int Signal;
        int Status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.Signal));
        const fs::path folder =
            fs::temp_directory_path() /
            ("zym-cli-signal-" + std::to_string(getpid()) + "-" + std::to_string(c.Signal));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const pid_t pid = Spawn(folder, {"run", "--org-dir", ZYM_CLI_ORG_DIR, "--size", "64x64",
                                         "--seed", "3", "--add", "Vornik:5,5:50", "--steps",
                                         "2000000000", "--save", (folder / "svet.env").string(),
                                         "--history", (folder / "historie.csv").string()});
        ASSERT_GT(pid, 0);
        // Running once it has its handler and has stepped a little.
        for (int i = 0; i < 1000 && !Catches(pid, c.Signal); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(kill(pid, c.Signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.Status) << ReadAll(folder / "err");

        // The saved world is whole and has run; the history has every slot.
        pid_t info = Spawn(folder, {"info", (folder / "svet.env").string(), "--org-dir",
                                    ZYM_CLI_ORG_DIR, "--json"});
        ASSERT_GT(info, 0);
        ASSERT_EQ(waitpid(info, &status, 0), info);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(folder / "err");
        EXPECT_GT(nlohmann::json::parse(ReadAll(folder / "out"))["world"]["cycle"], 0);
        std::ifstream csv(folder / "historie.csv");
        int lines = 0;
        for (std::string line; std::getline(csv, line);)
            ++lines;
        EXPECT_EQ(lines, 1 + 1024);
        fs::remove_all(folder);
    }
}

} // namespace
