// FOODDATA: the fixed table every new world takes its food from.
#include "core/world/FoodData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

uint64_t Fnv1a(const uint8_t* data, size_t size) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 0x100000001b3ULL;
    }
    return h;
}

TEST(FoodDataTest, SizeMeanAndSpread) {
    ASSERT_EQ(FOODDATA.size(), 65536u);
    double sum = 0;
    std::array<int, 256> histogram{};
    for (uint8_t v : FOODDATA) {
        sum += v;
        ++histogram[v];
    }
    double mean = sum / 65536.0;
    EXPECT_NEAR(mean, 127.7, 0.3);
    // Evenly spread: every value occurs, none far from the expected 256 times
    // (a chi-square well inside what a uniform source gives).
    double chi2 = 0;
    for (int count : histogram) {
        EXPECT_GT(count, 150);
        EXPECT_LT(count, 370);
        chi2 += (count - 256.0) * (count - 256.0) / 256.0;
    }
    EXPECT_LT(chi2, 340.0);
}

TEST(FoodDataTest, NoVisiblePattern) {
    // Neighbouring cells, in a row and in a column, are uncorrelated.
    auto correlation = [](size_t lag) {
        double mean = 0;
        for (uint8_t v : FOODDATA)
            mean += v;
        mean /= 65536.0;
        double num = 0, den = 0;
        for (size_t i = 0; i + lag < FOODDATA.size(); ++i) {
            num += (FOODDATA[i] - mean) * (FOODDATA[i + lag] - mean);
            den += (FOODDATA[i] - mean) * (FOODDATA[i] - mean);
        }
        return num / den;
    };
    EXPECT_LT(std::fabs(correlation(1)), 0.02);
    EXPECT_LT(std::fabs(correlation(256)), 0.02);
}

// The table is part of what a new world looks like, so it must never change
// between runs or builds. A change of generator or seed shows up here.
TEST(FoodDataTest, StableContents) {
    EXPECT_EQ(Fnv1a(FOODDATA.data(), FOODDATA.size()), 0xcba9422d960088f1ULL);
    EXPECT_EQ((std::array<uint8_t, 8>{FOODDATA[0], FOODDATA[1], FOODDATA[2], FOODDATA[3],
                                      FOODDATA[4], FOODDATA[5], FOODDATA[6], FOODDATA[7]}),
              (std::array<uint8_t, 8>{0x34, 0xA8, 0xCE, 0xF7, 0x92, 0x6A, 0x0D, 0x37}));
}

} // namespace
