/*
 * Redraws one line in place with a carriage return, and only when the permille changes, so
 * frequent updates stay cheap. The destructor ends the line if anything was drawn.
 */
#include "cli/ProgressBar.h"

#include <cstdio>
#include <unistd.h>

TProgressBar::TProgressBar(int64_t total) : Total(total), Enabled(total > 0 && isatty(2)) {}

TProgressBar::~TProgressBar() {
    if (Enabled && Shown >= 0) std::fputs("\n", stderr);
}

void TProgressBar::Update(int64_t done) {
    if (!Enabled) return;
    // For 1 of 3 this gives 333, so 13 of 40 places are filled and 33.3 % is shown. Enabled
    // implies a positive Total, so the division is defined.
    int permille = int(done * 1000 / Total);
    if (permille == Shown) return;
    Shown = permille;
    constexpr int Width = 40;
    int filled = permille * Width / 1000;
    char bar[Width + 1];
    for (int i = 0; i < Width; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[Width] = 0;
    std::fprintf(stderr, "\r[%s] %5.1f %% (%lld/%lld)", bar, permille / 10.0, (long long)done,
                 (long long)Total);
    std::fflush(stderr);
}
