#include "bar/show_hide_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(BarSlide, ReduceGoesUpToTwoAboveTheJumpAndRestoreComesDownToZero) {
    const auto up = SoftReduceTops(20);
    ASSERT_EQ(up.size(), 18u);  // 18 steps of 7 ms, then the jump to -20
    EXPECT_EQ(up.front(), -1);
    EXPECT_EQ(up.back(), -18);
    for (std::size_t i = 1; i < up.size(); ++i) EXPECT_EQ(up[i], up[i - 1] - 1);

    const auto down = SoftRestoreTops(-20);
    ASSERT_EQ(down.size(), 21u);  // -20 ... 0
    EXPECT_EQ(down.front(), -20);
    EXPECT_EQ(down.back(), 0);
    for (std::size_t i = 1; i < down.size(); ++i) EXPECT_EQ(down[i], down[i - 1] + 1);

    EXPECT_EQ(SoftReduceTops(19).size(), 17u);
    EXPECT_TRUE(SoftRestoreTops(0).empty());
    EXPECT_TRUE(SoftRestoreTops(5).empty());
}

TEST(BarFade, OpacityTable) {
    const std::int32_t expected[] = {191, 191, 127, 63, 10, 10};
    const std::int32_t idx[] = {-1, 0, 1, 2, 3, 9};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(FadedOpacity(idx[k]), expected[k]) << idx[k];
}

struct FadeCase {
    std::int32_t start, target;
    std::int32_t first, step;
    std::size_t count;  // opacities set, the final target included
};

TEST(BarFade, StepsEndOneStepBeforeTargetThenTarget) {
    const FadeCase cases[] = {
        {255, 127, 244, -9, 14},   // out to 50 %: steps of -9
        {127, 255, 135, 8, 16},    // back in
        {255, 191, 251, -5, 13},   // 25 %
        {255, 63, 245, -13, 15},   // 75 %
        {255, 10, 231, -17, 14},   // invisible
        {10, 255, 31, 16, 15},
    };
    for (const FadeCase& c : cases) {
        const auto s = FadeSteps(c.start, c.target);
        ASSERT_EQ(s.size(), c.count) << c.start << "->" << c.target;
        EXPECT_EQ(s.front(), c.first) << c.start << "->" << c.target;
        EXPECT_EQ(s.back(), c.target);
        // Every step but the last is the same size, and the last one is exactly one step.
        for (std::size_t i = 1; i + 1 < s.size(); ++i) EXPECT_EQ(s[i] - s[i - 1], c.step) << i;
        EXPECT_EQ(s[s.size() - 1] - s[s.size() - 2], c.step);
        for (std::int32_t a : s) {
            EXPECT_GE(a, 0);
            EXPECT_LE(a, 255);
        }
    }
}

TEST(BarFade, CloseValuesOnlySetTheTarget) {
    EXPECT_EQ(FadeSteps(250, 255), std::vector<std::int32_t>{255});
    EXPECT_EQ(FadeSteps(255, 255), std::vector<std::int32_t>{255});
}

TEST(BarRounding, HalvesGoToEvenAlsoBelowZero) {
    struct R {
        std::int32_t p, q, r;
    } cases[] = {{5, 2, 2}, {7, 2, 4}, {1, 2, 0}, {3, 2, 2}, {-1, 2, 0}, {-3, 2, -2}, {-5, 2, -2},
                 {10, 4, 2}, {11, 4, 3}, {9, 4, 2}, {-9, 4, -2}, {-11, 4, -3}, {6, 3, 2}};
    for (const R& c : cases) EXPECT_EQ(RoundHalfEven(c.p, c.q), c.r) << c.p << "/" << c.q;
}

TEST(BarHole, GrowsFromOneTo29AndSitsAroundThePointer) {
    const auto grow = HoleHeights(false);
    ASSERT_EQ(grow.size(), 29u);
    EXPECT_EQ(grow.front(), 1);
    EXPECT_EQ(grow.back(), kHoleFullHeight);
    EXPECT_EQ(HoleHeights(true), std::vector<std::int32_t>{29});

    // Full size: 87 x 29, its centre within a pixel of the pointer.
    const HoleBox full = HoleEllipseBox(100, 10, 29);
    EXPECT_EQ(full, (HoleBox{58, -4, 145, 25}));
    EXPECT_EQ(full.right - full.left, 87);
    EXPECT_EQ(full.bottom - full.top, 29);
    EXPECT_EQ(HoleEllipseBox(50, 5, 1), (HoleBox{50, 5, 53, 6}));
    EXPECT_EQ(HoleEllipseBox(50, 5, 2), (HoleBox{48, 5, 54, 7}));
}

HoleTickInput Pointer(std::int32_t x, std::int32_t y, bool shift, std::uint32_t interval = kHoleIdleIntervalMs) {
    HoleTickInput in;
    in.x = x;
    in.y = y;
    in.shiftHeld = shift;
    in.intervalMs = interval;
    return in;
}

TEST(BarHole, ShiftOpensFollowsAndReleaseCloses) {
    HoleState s;
    auto a = HoleTick(s, Pointer(40, 10, true));
    EXPECT_TRUE(a.createHole);
    EXPECT_EQ(a.newIntervalMs, kHoleOpenIntervalMs);
    EXPECT_TRUE(s.open);

    // Same place: the hole stays as it is.
    a = HoleTick(s, Pointer(40, 10, true, kHoleOpenIntervalMs));
    EXPECT_EQ(a, HoleTickAction{});

    // Moved: drawn anew at the new place.
    a = HoleTick(s, Pointer(45, 10, true, kHoleOpenIntervalMs));
    EXPECT_TRUE(a.createHole);
    EXPECT_FALSE(a.removeHole);

    // Shift released: closed, back to the slow interval, the timer keeps watching.
    a = HoleTick(s, Pointer(45, 10, false, kHoleOpenIntervalMs));
    EXPECT_TRUE(a.removeHole);
    EXPECT_FALSE(a.stopTimer);
    EXPECT_EQ(a.newIntervalMs, kHoleIdleIntervalMs);
    EXPECT_FALSE(s.open);
}

TEST(BarHole, StopsAfterTwoStillSecondsOrFarFromTheBar) {
    HoleState s;
    HoleTickAction a;
    int ticks = 0;
    do {
        a = HoleTick(s, Pointer(30, 5, false));
        ++ticks;
    } while (!a.stopTimer && ticks < 100);
    EXPECT_EQ(ticks, 21);  // the first tick remembers, 20 still ticks of 100 ms make 2 s
    EXPECT_FALSE(a.removeHole);

    // Moving resets the count.
    HoleState m;
    for (int i = 0; i < 19; ++i) HoleTick(m, Pointer(30, 5, false));
    EXPECT_FALSE(HoleTick(m, Pointer(31, 5, false)).stopTimer);
    EXPECT_FALSE(HoleTick(m, Pointer(31, 5, false)).stopTimer);

    const struct {
        std::int32_t x, y;
        bool stop;
    } places[] = {{-55, 10, false}, {-56, 10, true}, {10, 55, false}, {10, 56, true}, {2000, 10, false}};
    for (const auto& p : places) {
        HoleState f;
        EXPECT_EQ(HoleTick(f, Pointer(p.x, p.y, false)).stopTimer, p.stop) << p.x << "," << p.y;
    }
    // Far away with Shift held: the hole is still drawn there, then the timer stops.
    HoleState far;
    const auto b = HoleTick(far, Pointer(10, 60, true));
    EXPECT_TRUE(b.createHole);
    EXPECT_TRUE(b.stopTimer);
}

TEST(BarHole, AnotherWindowOfTheProgramClosesItAndStops) {
    HoleState s;
    HoleTick(s, Pointer(40, 10, true));
    HoleTickInput in = Pointer(40, 10, true);
    in.otherWindowActive = true;
    const auto a = HoleTick(s, in);
    EXPECT_TRUE(a.removeHole);
    EXPECT_TRUE(a.stopTimer);
    EXPECT_FALSE(a.createHole);
    EXPECT_FALSE(s.open);
    // Nothing open: only the stop.
    const auto b = HoleTick(s, in);
    EXPECT_FALSE(b.removeHole);
    EXPECT_TRUE(b.stopTimer);
}

}  // namespace
