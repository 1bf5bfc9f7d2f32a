// The runner's --trace: finds the organism to follow, writes its call trace
// (CallTrace.h) to a file and reports a file that could not be written.
#pragma once

#include "cli/RunOptions.h"

#include "core/world/CallTrace.h"

#include <fstream>
#include <memory>

class TCallTraceFile {
public:
    // Opens the file and starts following the request's organism. Raises
    // EZymError when the cell holds no such organism or the file cannot be
    // written; nothing is created then.
    TCallTraceFile(TEnv& env, const TTraceRequest& request);
    // Stops following and closes the file; raises EZymError when anything
    // written was lost.
    void Finish();

private:
    std::string FileName;
    std::ofstream Out;
    std::unique_ptr<TCallTrace> Trace;
};
