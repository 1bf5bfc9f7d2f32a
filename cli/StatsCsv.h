// The runner's per-species statistics as a CSV time series: a header, then
// after every step one row per loaded species, in SpeciesList order.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

class TEnv;

// The header row, without its line end.
extern const char StatsCsvHeader[];

class TStatsCsv {
public:
    // Creates (or empties) the file and writes the header; raises EZymError
    // "Soubor "…" nelze zapsat." when it cannot be opened.
    explicit TStatsCsv(const std::string& fileName);
    // The rows of the step that led the world to `cycle`: its counters (also
    // of a step an error ended) and the organisms as they are now.
    void WriteStep(const TEnv& env, int64_t cycle);
    // Flushes and closes the file; raises the same error when any row was lost.
    void Close();

private:
    std::string FileName;
    std::ofstream Out;
};
