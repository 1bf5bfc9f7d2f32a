// Command-line options of the headless runner and their parsing.
#pragma once

#include "core/world/Options.h"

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

// --trace X,Y[:N] FILE: the N-th organism (from 1, in arrival order) on cell
// X,Y when the run starts.
struct TTraceRequest {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Index = 1;
    std::string File;
};

struct TRunOptions {
    // Species folders, each --org-dir in order; empty: the default folders
    // (org beside the program, then the user's).
    std::vector<std::string> OrgDirs;
    int32_t CallTimeout = 5; // seconds a plug-in call may take (0..3600); 0 = no limit
    // --sandbox on|off: species code in the species sandbox (SpeciesSandbox.h).
    bool Sandbox = true;
    int32_t Width = 256;
    int32_t Height = 256;
    std::optional<uint64_t> Seed; // empty: seeded from the clock
    std::vector<TOptionSetting> Settings;
    std::vector<TAddRequest> Adds;
    int64_t Steps = 0;
    std::string HistoryFile;
    std::string OpenFile; // start from this environment file instead of a new world
    std::string SaveFile; // save the world here at the end
    bool Json = false;
    bool Orgs = false;
    // Per-species statistics, a row per step and species; empty: none.
    std::string StatsFile;
    std::optional<TTraceRequest> Trace;
    // Pictures of the run: the world after the last step as PNG, and a movie
    // of the world at the start and after every MovieEvery-th step; each at
    // its scale in pixels per cell side (1..64). Empty file: none.
    std::string PngFile;
    int32_t PngScale = 4;
    std::string MovieFile;
    int32_t MovieEvery = 1;
    int32_t MovieScale = 4;
};

// zymora-cli info FILE [--org-dir DIR]... [--json]
struct TInfoOptions {
    std::string File;
    std::vector<std::string> OrgDirs;
    bool Json = false;
};

// Parses the arguments after the command word. Bad arguments raise EZymError
// with a Czech message; nothing here can crash on any input.
TRunOptions ParseRunOptions(const std::vector<std::string>& args, bool speciesCommand);
TInfoOptions ParseInfoOptions(const std::vector<std::string>& args);

// "on" or "off" of --sandbox; anything else is a bad argument.
bool ParseSandboxSwitch(const std::string& value);

// Every file and folder of `o` made absolute against the working folder of
// now, so that nothing a species does later can move them.
void ResolveRunPaths(TRunOptions& o);

// Raises the bad-argument error when an add names a cell outside width x height.
void CheckAddsInside(const std::vector<TAddRequest>& adds, int32_t width, int32_t height);

// Sets the simulation options named in `settings` in `options`, the others
// left as they are; raises for an unknown name or a value out of range.
void ApplyOptionSettings(const std::vector<TOptionSetting>& settings, TSimOptions& options);
// Whether the simulation option `name` is a switch (0 or 1).
bool IsFlagOption(const std::string& name);
