// The program's one random generator: range, reproducibility, fairness.
#include "core/world/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(RandomTest, BelowStaysInRange) {
    TRandom r;
    r.Seed(1);
    for (int32_t n : {1, 2, 3, 7, 100, 256, 1000003, INT32_MAX}) {
        // Each bound starts at the opposite extreme, so the first draw replaces both.
        int32_t lowest = INT32_MAX, highest = INT32_MIN;
        for (int i = 0; i < 20000; ++i) {
            int32_t v = r.Below(n);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_GE(lowest, 0) << "n = " << n;
        EXPECT_LT(highest, n) << "n = " << n;
        // Both ends are demanded only of small ranges: at n = 256 each value is expected about 78
        // times in 20000 draws, while at 1000003 most values never turn up.
        if (n <= 256) {
            EXPECT_EQ(lowest, 0) << "n = " << n;
            EXPECT_EQ(highest, n - 1) << "n = " << n;
        }
    }
}

TEST(RandomTest, BelowOneOrLessIsZeroAndDrawsNothing) {
    TRandom r, untouched;
    r.Seed(5);
    untouched.Seed(5);
    for (int32_t n : {1, 0, -1, INT32_MIN})
        EXPECT_EQ(r.Below(n), 0) << "n = " << n;
    // Equal next values show that the four calls left the state where the seed put it; one hidden
    // draw would shift r's sequence against the untouched twin.
    EXPECT_EQ(r.Next(), untouched.Next());
}

TEST(RandomTest, AdvanceIsThatManyDraws) {
    // Zero steps must leave the state alone; the other counts mix odd, even and composite numbers,
    // up to one far beyond the small cases.
    for (uint64_t steps : {0ull, 1ull, 2ull, 3ull, 1000ull, 7ull * 101 * 2, 123456789ull}) {
        TRandom jumped, drawn;
        jumped.Seed(42);
        drawn.Seed(42);
        jumped.Advance(steps);
        for (uint64_t i = 0; i < steps; ++i)
            drawn.Next();
        EXPECT_EQ(jumped.Next(), drawn.Next()) << steps;
    }
}

TEST(RandomTest, DrawsPerBelowIsFixedForOneAndPowersOfTwo) {
    const struct {
        int32_t N, Draws;
    } cases[] = {{-3, 0}, {0, 0}, {1, 0}, {2, 1}, {256, 1}, {1 << 30, 1}, {3, -1}, {100, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(TRandom::DrawsPerBelow(c.N), c.Draws) << c.N;
        // -1 marks a range without a fixed number of draws. It has to be skipped before the
        // multiplication below, where -1000 cast to uint64_t would become a huge step count.
        if (c.Draws < 0) continue;
        TRandom below, next;
        below.Seed(9);
        next.Seed(9);
        for (int i = 0; i < 1000; ++i)
            below.Below(c.N);
        // For n = 256 this skips 1000 draws, for n = 1 none, so both generators must then stand at
        // the same place.
        next.Advance(uint64_t(1000 * c.Draws));
        EXPECT_EQ(below.Next(), next.Next()) << c.N;
    }
}

TEST(RandomTest, SameSeedSameSequence) {
    TRandom a, b, c;
    a.Seed(42);
    b.Seed(42);
    c.Seed(43);
    std::vector<uint32_t> sa, sb, sc;
    for (int i = 0; i < 1000; ++i) {
        sa.push_back(a.Next());
        sb.push_back(b.Next());
        sc.push_back(c.Next());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    // Reseeding restarts the sequence.
    a.Seed(42);
    EXPECT_EQ(a.Next(), sa[0]);
}

TEST(RandomTest, SmallRangesAreUniform) {
    TRandom r;
    r.Seed(7);
    const int n = 6, draws = 60000;
    std::vector<int> counts(n);
    for (int i = 0; i < draws; ++i)
        ++counts[size_t(r.Below(n))];
    // 60000 draws over 6 values give 10000 expected per value; each count adds its squared
    // deviation divided by that.
    double chi2 = 0, expected = double(draws) / n;
    for (int count : counts)
        chi2 += (count - expected) * (count - expected) / expected;
    EXPECT_LT(chi2, 20.5) << "far beyond the 0.1 % point of chi-square with 5 degrees";
}

// For n = 1.5 * 2^30 a plain `Next() % n` gives the lowest 2^30 values half
// again their share (3/4 of all draws instead of 2/3).
TEST(RandomTest, LargeRangesHaveNoModuloBias) {
    TRandom r;
    r.Seed(11);
    const int32_t n = 1610612736;
    const int draws = 30000;
    int low = 0;
    for (int i = 0; i < draws; ++i)
        low += r.Below(n) < (1 << 30);
    // An even spread puts 2^30 / n = 2/3 of the draws below 2^30; the tolerance of 0.02 is far
    // smaller than the gap to 3/4.
    EXPECT_NEAR(double(low) / draws, 2.0 / 3.0, 0.02);
}

TEST(RandomTest, ClockSeedsDiffer) {
    TRandom a, b;
    a.SeedFromClock();
    b.SeedFromClock();
    std::vector<uint32_t> sa, sb;
    for (int i = 0; i < 4; ++i) {
        sa.push_back(a.Next());
        sb.push_back(b.Next());
    }
    // Four draws are compared as a whole, so one chance match between the sequences does not fail
    // the test.
    EXPECT_NE(sa, sb);
}

} // namespace
