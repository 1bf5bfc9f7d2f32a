// What a failed step tells Python: the plug-in error with the organism's
// species and cell, the cycle and, for a fault or a time-out, the place in
// the library's code. Gathered on the world's own thread, where the failing
// organism still stands as the error left it; holds no Python object.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

class TEnv;
class EPluginError;

// What Python's PluginError carries, gathered on the world's thread while the
// failing organism still stands where the error left it.
struct TPluginFailure {
    std::string Message;
    std::string Species;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Cycle = 0;
    std::optional<uint64_t> LibraryOffset; // a fault or a time-out: where its code ran
    std::string Library;
    std::string Symbol; // empty: no symbol covers the place, or no place
};

class EStepFailed : public std::exception {
public:
    explicit EStepFailed(TPluginFailure failure) : Failure(std::move(failure)) {}
    const char* what() const noexcept override { return Failure.Message.c_str(); }
    TPluginFailure Failure;
};

// The failure `e` of a step of `env`, read before the world changes.
TPluginFailure DescribeFailure(const TEnv& env, const EPluginError& e);
