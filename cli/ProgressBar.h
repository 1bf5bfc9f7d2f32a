// A one-line progress bar on standard error, drawn only when standard error
// is a terminal.
#pragma once

#include <cstdint>

class TProgressBar {
public:
    explicit TProgressBar(int64_t total);
    ~TProgressBar();
    void Update(int64_t done);

private:
    int64_t Total;
    int Shown = -1; // last drawn permille
    bool Enabled;
};
