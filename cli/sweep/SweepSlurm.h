// Submitting a sweep as a Slurm job array: one script, T array tasks, task I
// running the runs whose index in the plan leaves remainder I when divided by T.
#pragma once

#include <cstdint>
#include <string>

struct TSlurmRequest {
    std::string Program; // absolute path of this program
    std::string Plan;    // absolute
    std::string OutDir;  // absolute
    int64_t Tasks = 1;
    std::string Partition; // empty: the cluster's default
    std::string Time;      // empty: the partition's default
};

// The job-array script.
std::string SlurmScript(const TSlurmRequest& request);

// Runs `sbatch --parsable SCRIPT` and returns the job id it prints. Raises
// EZymError with a Czech message when sbatch cannot be started or refuses.
std::string SubmitSlurmScript(const std::string& script);
