/*
 * A constexpr loop advances a 64-bit counter and mixes each value into one table byte.
 */
#include "core/world/FoodData.h"

namespace {

constexpr std::array<uint8_t, FoodDataSize> MakeFoodData() {
    std::array<uint8_t, FoodDataSize> table{};
    uint64_t x = FoodDataSeed;
    for (auto& value : table) {
        x += 0x9E3779B97F4A7C15ULL;
        uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        value = uint8_t(z >> 56);
    }
    return table;
}

} // namespace

// constinit refuses run-time initialisation, so static initialisers elsewhere already find the
// table filled.
constinit const std::array<uint8_t, FoodDataSize> FOODDATA = MakeFoodData();
