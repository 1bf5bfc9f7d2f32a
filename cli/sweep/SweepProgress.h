// The sweep's one-line progress bar on standard error: runs done of all,
// failures, and the time left estimated from the runs finished so far. Drawn
// only when standard error is a terminal.
#pragma once

#include <chrono>
#include <cstdint>

class TSweepProgress {
public:
    // `total` runs to do now (runs already complete are not counted).
    explicit TSweepProgress(int64_t total);
    ~TSweepProgress();
    TSweepProgress(const TSweepProgress&) = delete;
    TSweepProgress& operator=(const TSweepProgress&) = delete;

    void Update(int64_t done, int64_t failed);

private:
    int64_t Total;
    bool Enabled;
    bool Drawn = false;
    std::chrono::steady_clock::time_point Start;
};
