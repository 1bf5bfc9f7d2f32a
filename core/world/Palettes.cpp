#include "core/world/Palettes.h"

#include <cmath>

namespace {

constexpr TColor Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}

// Entries 1..4 and 255 are fixed; 5..254 are drawn by a small deterministic
// hash, each component in 128..255, redrawn until the colour is new.
constexpr std::array<TColor, 256> MakeChemPalette() {
    std::array<TColor, 256> p{};
    p[1] = Rgb(128, 132, 238);
    p[2] = Rgb(153, 162, 213);
    p[3] = Rgb(168, 148, 175);
    p[4] = Rgb(182, 138, 188);
    p[255] = Rgb(185, 177, 149);
    uint32_t h = 0x2545F491u;
    for (int i = 5; i < 255; ++i) {
        for (;;) {
            h ^= h << 13;
            h ^= h >> 17;
            h ^= h << 5;
            TColor c = Rgb(128 + (h & 127), 128 + ((h >> 8) & 127), 128 + ((h >> 16) & 127));
            bool used = c == p[255];
            for (int j = 1; j < i && !used; ++j)
                used = p[j] == c;
            if (!used) {
                p[i] = c;
                break;
            }
        }
    }
    return p;
}

} // namespace

constinit const std::array<TColor, 256> ChemPalette = MakeChemPalette();

constinit const std::array<TColor, 14> SpeciesColors = {
    0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    0x0000C0, 0x00C000, 0xC00000, 0xC0C000, 0xC000C0, 0x00C0C0, 0xC0C0C0,
};

TFoodPalette ComputeFoodPalette(float gamma) {
    TFoodPalette palette{};
    double g = gamma > 0.0f ? double(gamma) : 1.0;
    for (int i = 0; i < 256; ++i) {
        // nearbyint rounds halves to even in the default rounding mode.
        auto b = uint32_t(std::nearbyint(255.0 * std::pow(i / 255.0, g)));
        if (b > 255) b = 255;
        palette[size_t(i)] = b | (b << 8);
    }
    return palette;
}
