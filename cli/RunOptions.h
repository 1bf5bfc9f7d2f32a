// Command-line options of the headless runner and their parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TAddRequest {
    std::string Species;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Count = 1;
};

struct TOptionSetting {
    std::string Name; // one of the five simulation options
    int32_t Value = 0;
};

struct TRunOptions {
    std::string OrgDir; // empty: the folder org beside the program
    int32_t Width = 256;
    int32_t Height = 256;
    std::optional<uint64_t> Seed; // empty: seeded from the clock
    std::vector<TOptionSetting> Settings;
    std::vector<TAddRequest> Adds;
    int64_t Steps = 0;
    std::string HistoryFile;
    bool Json = false;
    bool Orgs = false;
};

// Parses the arguments after the command word. Bad arguments raise EZymError
// with a Czech message; nothing here can crash on any input.
TRunOptions ParseRunOptions(const std::vector<std::string>& args, bool speciesCommand);

// Sets the simulation options named in `settings`; raises for an unknown name
// or a value out of range.
void ApplyOptionSettings(const std::vector<TOptionSetting>& settings);
