#include <gtest/gtest.h>

#include "platform/Geometry.h"

// Rectangles follow the Windows edge rules: right and bottom edges are outside, and two
// rectangles intersect only when their overlap is not empty.
TEST(Geometry, PtInRectExcludesRightAndBottomEdges)
{
    const CRect r(10, 20, 30, 40);
    struct Case { CPoint p; BOOL inside; };
    const Case cases[] = {
        {{10, 20}, TRUE}, {{29, 39}, TRUE}, {{30, 20}, FALSE}, {{10, 40}, FALSE}, {{9, 20}, FALSE}, {{10, 19}, FALSE},
    };
    for (const auto& c : cases) EXPECT_EQ(PtInRect(&r, c.p), c.inside) << c.p.x << "," << c.p.y;
    const CRect empty(5, 5, 5, 10);
    EXPECT_FALSE(empty.PtInRect({5, 5}));
}

TEST(Geometry, IntersectRectIsTrueOnlyForANonEmptyOverlap)
{
    CRect out;
    const CRect a(0, 0, 10, 10);
    const CRect touching(10, 0, 20, 10);
    EXPECT_FALSE(IntersectRect(&out, &a, &touching));
    EXPECT_TRUE(out.IsRectEmpty());
    const CRect overlapping(9, 9, 20, 20);
    ASSERT_TRUE(IntersectRect(&out, &a, &overlapping));
    EXPECT_EQ(out, CRect(9, 9, 10, 10));
    const CRect inverted(5, 5, 2, 2);
    EXPECT_FALSE(IntersectRect(&out, &a, &inverted));
}
