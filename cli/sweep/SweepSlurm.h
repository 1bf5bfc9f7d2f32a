// Submitting a sweep as a Slurm job array: one script, T array tasks, task I
// running the runs whose index in the plan leaves remainder I when divided by T.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct TSlurmRequest {
    std::string Program; // absolute path of this program
    std::string Plan;    // absolute
    std::string OutDir;  // absolute
    int64_t Tasks = 1;
    std::string Partition;   // empty: the cluster's default
    std::string Time;        // empty: the partition's default
    bool KeepFailed = false; // the tasks keep failed results instead of running them again
    // The submitting command line's --sandbox, passed on so that the tasks
    // expand the plan to the same runs; none: the plan decides.
    std::optional<bool> Sandbox;
};

// The job-array script.
std::string SlurmScript(const TSlurmRequest& request);

// Runs `sbatch --parsable SCRIPT` and returns the job id it prints; what else
// it says (warnings) goes to standard error. Raises EZymError with a Czech
// message carrying sbatch's own words when it cannot be started or refuses.
std::string SubmitSlurmScript(const std::string& script);
