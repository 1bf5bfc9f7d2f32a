// FOODDATA: the fixed 256x256 table of food values a fresh environment takes
// its food layer from. Compiled into the program, identical on every run and
// every build.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int FoodDataSize = 65536;

// The table. Generated at compile time by SplitMix64 from the fixed seed
// FoodDataSeed, one byte (the top eight bits) per output: values spread evenly
// over 0..255 with mean 127.7097 and no visible pattern. Changing the seed or
// the generator changes every new world, so both are part of the file format's
// promise that a new world of a given size always looks the same.
extern const std::array<uint8_t, FoodDataSize> FOODDATA;

inline constexpr uint64_t FoodDataSeed = 0x5A30;
