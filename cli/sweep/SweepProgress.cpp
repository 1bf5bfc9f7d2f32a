/*
 * Redraws a single terminal line in place: the constructor shows it at zero, each Update
 * overwrites it, and the destructor ends it with a newline if anything was drawn.
 */
#include "cli/sweep/SweepProgress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

TSweepProgress::TSweepProgress(int64_t total)
    : Total(total), Enabled(isatty(STDERR_FILENO) == 1), Start(std::chrono::steady_clock::now()) {
    Update(0, 0);
}

TSweepProgress::~TSweepProgress() {
    if (Drawn) std::fputs("\n", stderr);
}

void TSweepProgress::Update(int64_t done, int64_t failed) {
    if (!Enabled || Total <= 0) return;
    constexpr int Width = 30;
    // `done` must stay within 0..Total, as the rest of the width becomes a string length; 7 of 20
    // fills 10 places.
    const int filled = int(done * Width / Total);
    std::string bar(size_t(filled), '#');
    bar.append(size_t(Width - filled), '.');
    std::string left = "?";
    if (done > 0) {
        double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        // Mean time per finished run times the runs left: 3 of 10 in 60 s leaves 140 s, shown as
        // 2:20.
        auto seconds = int64_t(elapsed / double(done) * double(Total - done) + 0.5);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
        left = buf;
    }
    std::fprintf(stderr, "\r[%s] %lld/%lld běhů, selhalo %lld, zbývá %s   ", bar.c_str(),
                 static_cast<long long>(done), static_cast<long long>(Total),
                 static_cast<long long>(failed), left.c_str());
    std::fflush(stderr);
    Drawn = true;
}
