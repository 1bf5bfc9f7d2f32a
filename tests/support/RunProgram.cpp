/*
 * Launches child processes with posix_spawn and folds their wait status into one number.
 * RunProgram and RunCaptured both pass StartProgram's result straight to WaitForProgram, so a
 * failed start travels as pid -1 and comes out as Status -1.
 */
#include "tests/support/RunProgram.h"

#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

extern char** environ;

int RunProgram(std::vector<std::string> argv) {
    const TProgramRun run = WaitForProgram(StartProgram(std::move(argv), "/dev/null", "/dev/null"));
    return run.Exited() ? run.Status : -1;
}

pid_t StartProgram(std::vector<std::string> argv, const std::string& out, const std::string& err) {
    if (argv.empty()) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> raw;
    // These pointers lead into argv's own strings, so argv must stay unchanged until the spawn.
    for (auto& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = -1;
    // Failure may leave pid unspecified, hence the reset. PATH is not searched.
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

TProgramRun WaitForProgram(pid_t pid) {
    TProgramRun run;
    int status = 0;
    // waitpid would take -1 as "any child", so a failed start must stop here.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return run;
    // Exit code 3 gives 3; death by signal 9 gives 1009.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return run;
}

TProgramRun RunCaptured(std::vector<std::string> argv) {
    TTempDir io;
    const std::string out = io / "out", err = io / "err";
    TProgramRun run = WaitForProgram(StartProgram(std::move(argv), out, err));
    // Read only after the wait, once the program has ended.
    run.Out = ReadWholeFile(out);
    run.Err = ReadWholeFile(err);
    return run;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
