#include "render/DiscShapes.h"

#include <algorithm>
#include <cmath>

std::vector<TDiscRow> MakeDiscRows(int32_t r) {
    int32_t n = 2 * r;
    // Interior of each row: the pixels whose centre is inside the circle.
    std::vector<int32_t> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
        double dy = j + 0.5 - r;
        int32_t a = n, b = 0;
        for (int32_t i = 0; i < n; ++i) {
            double dx = i + 0.5 - r;
            if (dx * dx + dy * dy <= double(r) * r) {
                a = std::min(a, i);
                b = std::max(b, i + 1);
            }
        }
        left[size_t(j)] = a;
        right[size_t(j)] = b;
    }
    std::vector<TDiscRow> rows(static_cast<size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
        int32_t a = left[size_t(j)], b = right[size_t(j)];
        TDiscRow& row = rows[size_t(j)];
        row.Left = int16_t(a);
        row.Right = int16_t(b);
        if (j == 0 || j == n - 1) {
            // A row at the square's edge has no neighbour on one side.
            row.InnerLeft = row.InnerRight = int16_t(b);
            continue;
        }
        // Rows are symmetric and the disc is convex, so a pixel of this row
        // lies outside a neighbouring row exactly when it is left of that
        // row's first pixel or right of its last.
        int32_t inL = std::max({a + 1, left[size_t(j - 1)], left[size_t(j + 1)]});
        int32_t inR = std::min({b - 1, right[size_t(j - 1)], right[size_t(j + 1)]});
        if (inL >= inR) inL = inR = b;
        row.InnerLeft = int16_t(inL);
        row.InnerRight = int16_t(inR);
    }
    return rows;
}

const std::vector<TDiscRow>& TDiscShapes::Rows(int32_t r) {
    if (size_t(r) >= Shapes.size()) Shapes.resize(size_t(r) + 1);
    auto& shape = Shapes[size_t(r)];
    if (!shape) shape = std::make_unique<std::vector<TDiscRow>>(MakeDiscRows(r));
    return *shape;
}
