// zymora-cli sweep: a plan's runs on this machine or as a Slurm job array,
// and collecting their results into tables and a plot.
#pragma once

#include <string>
#include <vector>

// The arguments after the word "sweep"; returns the exit status: 0 all runs
// succeeded, 1 some failed or an error (its Czech message on standard
// error), 2 bad arguments, 130 interrupted.
int SweepMain(const std::vector<std::string>& args);

extern const char SweepUsage[];
