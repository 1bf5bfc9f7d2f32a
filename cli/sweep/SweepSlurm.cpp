/*
 * Builds the bash script of a Slurm job array and hands a script to sbatch. SlurmScript only
 * assembles text; SubmitSlurmScript starts sbatch as a child process, collects its output through
 * a pipe, waits for it and takes the job id from the last line. The script has to be on disk
 * before it is submitted, because sbatch receives its path.
 */
#include "cli/sweep/SweepSlurm.h"

#include "core/base/ErrnoText.h"
#include "core/base/ZymError.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; it is passed on so that sbatch runs with the
// caller's environment.
extern char** environ;

namespace {

// Single quotes for the shell: every ' becomes '\''.
std::string Quoted(const std::string& text) {
    // The quote is closed, an escaped one added and a new one opened: it's becomes 'it'\''s'.
    std::string q = "'";
    for (char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

std::string SlurmScript(const TSlurmRequest& r) {
    std::string s = "#!/bin/bash\n";
    s += "#SBATCH --job-name=zymora-sweep\n";
    // The range includes both ends, so 4 tasks give 0-3. Tasks must be at least 1.
    s += "#SBATCH --array=0-" + std::to_string(r.Tasks - 1) + "\n";
    s += "#SBATCH --ntasks=1\n#SBATCH --cpus-per-task=1\n";
    s += "#SBATCH --output=" + r.OutDir + "/slurm/%A_%a.out\n";
    if (!r.Partition.empty()) s += "#SBATCH --partition=" + r.Partition + "\n";
    if (!r.Time.empty()) s += "#SBATCH --time=" + r.Time + "\n";
    s += "# Task I runs the runs of the plan whose index leaves remainder I when\n"
         "# divided by the number of tasks; each writes one result file per run.\n";
    // exec replaces the shell, so signals and the exit status pass directly between Slurm and the
    // program. The task variable stands in double quotes because it must expand when the task
    // runs, unlike the paths, which are quoted literally. An unset Sandbox adds no option at all.
    s += "exec " + Quoted(r.Program) + " sweep " + Quoted(r.Plan) + " --out " + Quoted(r.OutDir) +
         " --jobs 1 --task \"$SLURM_ARRAY_TASK_ID\" --tasks " + std::to_string(r.Tasks) +
         (r.KeepFailed ? " --keep-failed" : "") +
         (r.Sandbox ? (*r.Sandbox ? " --sandbox on" : " --sandbox off") : "") + "\n";
    return s;
}

std::string SubmitSlurmScript(const std::string& script) {
    int pipeFds[2];
    // O_CLOEXEC closes the original pipe ends in the child at exec; the copies made by dup2 as its
    // output streams stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw EZymError("Program sbatch nelze spustit: " + ErrnoText(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams into one pipe: the job id is the last line, a refusal's reason the rest.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    // `raw` points into these strings, so they must stay alive and unchanged until the spawn call
    // returns.
    std::vector<std::string> argv{"sbatch", "--parsable", script};
    std::vector<char*> raw;
    for (auto& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno, which is why the message below
    // uses `spawned`.
    int spawned = posix_spawnp(&pid, "sbatch", &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end open, the read loop would never see the end of the
    // output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        throw EZymError("Program sbatch nelze spustit: " + ErrnoText(spawned) +
                        " (je nainstalován Slurm?)");
    }
    std::string out;
    char buf[256];
    // The pipe is emptied before waitpid: a child blocked on a full pipe would never exit.
    for (;;) {
        ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, size_t(n));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // Trailing line ends go first, so that rfind finds the break before the last line. From
    // "warning\n812;north\n" come `said` "warning" and `job` "812".
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    const size_t lastLine = out.rfind('\n');
    const std::string said =
        lastLine == std::string::npos ? std::string() : out.substr(0, lastLine);
    // --parsable prints "jobid" or "jobid;cluster".
    const std::string last = out.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    const std::string job = last.substr(0, last.find(';'));
    // Exit status 0 alone is not enough: the id must also be all digits, so that other text is not
    // returned as a job.
    const bool accepted = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !job.empty() &&
                          job.find_first_not_of("0123456789") == std::string::npos;
    if (!accepted)
        throw EZymError("Program sbatch úlohu nepřijal (skript \"" + script + "\")" +
                        (out.empty() ? std::string(".") : ":\n" + out));
    if (!said.empty()) std::fprintf(stderr, "%s\n", said.c_str());
    return job;
}
