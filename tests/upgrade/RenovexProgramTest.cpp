// The real Linux program, run without a display: it must say on standard error
// that it is meant for Windows 95 only and end with exit code 0.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct TRunResult {
    int ExitCode = -1;
    std::string Stderr;
};

// Runs the program with the environment changed by unset and set; stdout is
// ignored, stderr collected.
TRunResult RunProgram(const std::vector<std::string>& unset, const std::vector<std::string>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const std::string& u : unset)
            drop = drop || name == u;
        for (const std::string& s : set)
            drop = drop || s.starts_with(name + "=");
        if (!drop) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    std::string program = RENOVEX_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);

    TRunResult result;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        close(pipeFds[0]);
        return result;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) result.Stderr.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
    return result;
}

TEST(RenovexProgram, WithoutDisplayExplainsOnStderrThatItIsNotNeeded) {
    const std::string expected =
        "Renovex\n"
        "Program Renovex je určen pouze pro Windows 95. Není potřeba ho spouštět na jiných "
        "operačních systémech.\n\nBližší informace najdete v nápovědě Zymora\n";
    // No display at all, and Qt told to draw off screen beside a display.
    const std::pair<std::vector<std::string>, std::vector<std::string>> environments[] = {
        {{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {}},
        {{}, {"DISPLAY=:99", "QT_QPA_PLATFORM=offscreen"}},
    };
    for (const auto& [unset, set] : environments) {
        const TRunResult run = RunProgram(unset, set);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Stderr, expected);
    }
}

} // namespace
