// The picture's label space: a box is taken only inside the picture and clear
// of every box taken before it; touching is not overlapping.
#include "sim/plot_labels.h"

#include <gtest/gtest.h>

namespace {

TEST(LabelSpace, RefusesABoxThatCrossesAnyEdge) {
    const struct {
        const char *name;
        LabelBox box;
        bool taken;
    } cases[] = {
        {"well inside", {10, 10, 40, 20}, true},
        {"on all four edges", {0, 0, 100, 50}, true},
        {"across the left edge", {-0.5, 10, 40, 20}, false},
        {"across the top edge", {10, -0.5, 40, 20}, false},
        {"across the right edge", {60, 10, 100.5, 20}, false},
        {"across the bottom edge", {10, 30, 40, 50.5}, false},
        {"wholly below the picture", {10, 60, 40, 70}, false},
    };
    for (const auto &c : cases) {
        LabelSpace space{100, 50, {}};
        EXPECT_EQ(takeBox(space, c.box), c.taken) << c.name;
        EXPECT_EQ(space.taken.size(), c.taken ? 1u : 0u) << c.name;
    }
}

TEST(LabelSpace, RefusesABoxOverAnotherAndTakesOneBesideIt) {
    LabelSpace space{100, 50, {}};
    ASSERT_TRUE(takeBox(space, {10, 10, 30, 20}));
    EXPECT_FALSE(takeBox(space, {29, 19, 40, 30})); // one corner over it
    EXPECT_FALSE(takeBox(space, {5, 5, 35, 25}));   // all around it
    EXPECT_TRUE(takeBox(space, {30, 10, 50, 20}));  // touching its right side
    EXPECT_TRUE(takeBox(space, {10, 20, 30, 30}));  // touching its bottom
    EXPECT_EQ(space.taken.size(), 3u);
}

TEST(TextBox, GrowsWithTheTextAndSitsOnItsAnchor) {
    const TextStyle style{};
    const double wide = textWidth("Korvane Enabled!", style);
    EXPECT_GT(wide, textWidth("Gear: 1", style));
    const LabelBox start = textBox("Gear: 1", 50, 20, Anchor::Start, style);
    const LabelBox middle = textBox("Gear: 1", 50, 20, Anchor::Middle, style);
    const LabelBox end = textBox("Gear: 1", 50, 20, Anchor::End, style);
    EXPECT_EQ(start.x0, 50);
    EXPECT_DOUBLE_EQ(middle.x0 + middle.x1, 100);
    EXPECT_EQ(end.x1, 50);
    EXPECT_LT(start.y0, 20); // above the baseline, with the descent below it
    EXPECT_GT(start.y1, 20);
}

} // namespace
