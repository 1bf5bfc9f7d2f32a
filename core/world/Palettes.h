// The colour tables. Colours are 0x00BBGGRR (red in the low byte).
//
// The layer images hold one 32-bit pixel per cell whose low three bytes are
// the palette colour and whose high byte is the alpha: 0xFF for every food
// pixel and every chemical pixel but the value 0, which is fully transparent.
// On little-endian machines that is byte for byte an RGBA8888 image, so a
// window can wrap the buffers without a copy.
#pragma once

#include <array>
#include <cstdint>

using TColor = uint32_t;

inline constexpr uint32_t PixelOpaque = 0xFF000000u;

// A food palette: food 0 is black, 255 yellow, the curve between them set by
// the gamma of the world that holds it (TEnv::FoodPalette).
using TFoodPalette = std::array<TColor, 256>;
// Entry 0 black (transparent in the image), 1..255 distinct light colours.
extern const std::array<TColor, 256> ChemPalette;
// Handed to species in load order: species i gets SpeciesColors[i mod 14].
extern const std::array<TColor, 14> SpeciesColors;

// The image pixel for a food or chemical value.
inline uint32_t FoodPixel(const TFoodPalette& palette, uint8_t food) {
    return palette[food] | PixelOpaque;
}
inline uint32_t ChemPixel(uint8_t chem) {
    return chem ? ChemPalette[chem] | PixelOpaque : 0u;
}

// The food palette for gamma: b = round(255 * (i/255)^gamma), halves to even;
// red = green = b, blue = 0. A gamma that is not above 0 acts as 1.
TFoodPalette ComputeFoodPalette(float gamma);
