// The disc of an organism: its pixels, outline and interior against the
// definition, pixel by pixel.
#include "render/DiscShapes.h"

#include <gtest/gtest.h>

namespace {

// 0 outside, 1 interior, 2 outline, by the definition.
int Expected(int32_t r, int32_t i, int32_t j) {
    auto inside = [r](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= 2 * r || y >= 2 * r) return false;
        double dx = x + 0.5 - r, dy = y + 0.5 - r;
        return dx * dx + dy * dy <= double(r) * r;
    };
    if (!inside(i, j)) return 0;
    bool edge = !inside(i - 1, j) || !inside(i + 1, j) || !inside(i, j - 1) || !inside(i, j + 1);
    return edge ? 2 : 1;
}

int FromRows(const std::vector<TDiscRow>& rows, int32_t i, int32_t j) {
    const TDiscRow& d = rows[size_t(j)];
    if (i < d.Left || i >= d.Right) return 0;
    return (i >= d.InnerLeft && i < d.InnerRight) ? 1 : 2;
}

} // namespace

TEST(DiscShapes, MatchTheDefinitionPixelForPixel) {
    TDiscShapes shapes;
    for (int32_t r : {0, 1, 2, 3, 4, 5, 7, 8, 13, 32, 44, 64, 100}) {
        const std::vector<TDiscRow>& rows = shapes.Rows(r);
        ASSERT_EQ(rows.size(), size_t(2 * r));
        for (int32_t j = 0; j < 2 * r; ++j)
            for (int32_t i = 0; i < 2 * r; ++i)
                ASSERT_EQ(FromRows(rows, i, j), Expected(r, i, j))
                    << "r " << r << " pixel " << i << "," << j;
    }
}

TEST(DiscShapes, RadiusFourIsEightPixelsAcross) {
    const std::vector<TDiscRow> rows = MakeDiscRows(4);
    // The widest rows are the two through the centre; the top row is narrower.
    EXPECT_EQ(rows[3].Left, 0);
    EXPECT_EQ(rows[3].Right, 8);
    EXPECT_EQ(rows[4].Right - rows[4].Left, 8);
    EXPECT_GT(rows[0].Left, 0);
    EXPECT_EQ(rows[0].Left + rows[0].Right, 8); // symmetric about x = 4
}
