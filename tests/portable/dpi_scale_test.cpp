// Sizes on screens of other DPIs: the one rounding rule, the bar's sizes and slot places that
// follow it, the template cuts and the smooth resampling of small pictures.
#include "core/dpi_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bar/geometry.h"
#include "bar/show_hide_steps.h"
#include "bar/template_strip.h"
#include "item_rows.h"

namespace {

TEST(DpiScale, RoundsHalvesAwayFromZeroLikeMulDiv) {
    struct Case {
        int px, dpi, expected;
    };
    // clang-format off
    const Case cases[] = {
        // 96 DPI keeps every size.
        {1, 96, 1}, {16, 96, 16}, {21, 96, 21}, {-55, 96, -55}, {0, 96, 0},
        // 150 %: the halves go up (away from zero), the negative ones down.
        {1, 144, 2}, {2, 144, 3}, {7, 144, 11}, {16, 144, 24}, {19, 144, 29}, {21, 144, 32}, {22, 144, 33},
        {-3, 144, -5}, {-55, 144, -83},
        // 200 %: exactly double.
        {1, 192, 2}, {21, 192, 42}, {-55, 192, -110},
        // 125 %: quarters round to the nearer pixel.
        {1, 120, 1}, {2, 120, 3}, {19, 120, 24}, {21, 120, 26}, {22, 120, 28},
        // An unknown DPI is taken as 96.
        {22, 0, 22}, {22, -5, 22},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(Scale(c.px, c.dpi), c.expected) << c.px << " at " << c.dpi;
}

TEST(DpiScale, BarMetricsAt96AreTheUnscaledSizesAndScaleTogetherElsewhere) {
    struct Case {
        std::int32_t butHId;
        bool flat;
        std::int32_t dpi;
        BarMetrics expected;
    };
    // dpi, height, icon top and left, icon size, press shift, button, separator, line, surface, slot surface
    const Case cases[] = {
        {0, false, 96, {96, 20, 2, 2, 16, 1, 22, 12, 1, 21, 22}},
        {1, true, 96, {96, 21, 2, 2, 16, 1, 21, 12, 1, 21, 22}},
        {2, false, 96, {96, 19, 1, 2, 16, 1, 22, 12, 1, 21, 22}},
        {0, false, 144, {144, 30, 3, 3, 24, 2, 33, 18, 2, 32, 33}},
        {2, true, 144, {144, 29, 2, 3, 24, 2, 32, 18, 2, 32, 33}},
        {1, false, 192, {192, 42, 4, 4, 32, 2, 44, 24, 2, 42, 44}},
        {2, true, 192, {192, 38, 2, 4, 32, 2, 42, 24, 2, 42, 44}},
        // A height choice outside 0 ... 2 is the first one at every DPI.
        {7, false, 192, {192, 40, 4, 4, 32, 2, 44, 24, 2, 42, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.butHId) + (c.flat ? " flat at " : " raised at ") +
                     std::to_string(c.dpi));
        const BarMetrics m = BarMetricsFor(c.butHId, c.flat, c.dpi);
        EXPECT_EQ(m, c.expected);
        // Every picture of a slot fits in it, and the bar in its surfaces.
        EXPECT_LE(m.iconLeft + m.pressShift + m.iconSize, m.butWidth);
        EXPECT_LE(m.iconTop + m.pressShift + m.iconSize, m.barHeight);
        EXPECT_LE(m.barHeight, m.surfaceHeight);
        EXPECT_LE(m.butWidth, m.slotSurfaceWidth);
    }
}

TEST(DpiScale, SlotsStandWhereTheScaledWidthsPutThem) {
    const clsItems items = Row({L"A", L"-", L"B"});
    struct Case {
        bool flat;
        std::int32_t dpi;
        std::vector<std::int32_t> lefts;  // the main-menu slot last
        std::int32_t width;
    };
    const Case cases[] = {
        {false, 96, {0, 22, 34, 56}, 78},
        {false, 144, {0, 33, 51, 84}, 117},
        {true, 192, {0, 42, 66, 108}, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi));
        const BarMetrics m = BarMetricsFor(0, c.flat, c.dpi);
        SlotTableCache cache;
        for (std::size_t i = 0; i < c.lefts.size(); ++i)
            EXPECT_EQ(SlotLeft(cache, items, m.butWidth, static_cast<std::int32_t>(i), m.separatorWidth),
                      c.lefts[i]);
        EXPECT_EQ(RowWidth(cache, items, m.butWidth, m.separatorWidth), c.width);
        // The last pixel of the separator is still the separator, the next one B.
        EXPECT_EQ(SlotAt(cache, items, m.butWidth, 0, c.lefts[2] - 1, m.separatorWidth), 1);
        EXPECT_EQ(SlotAt(cache, items, m.butWidth, 0, c.lefts[2], m.separatorWidth), 2);
        // The region keeps A and the run from B to the end; the separator is the hole between.
        const std::vector<XRange> runs{{0, c.lefts[1]}, {c.lefts[2], c.width}};
        EXPECT_EQ(RegionRuns(items, m.butWidth, m.separatorWidth), runs);
    }
}

TEST(DpiScale, ACachedSlotTableIsSummedAgainForAnotherSeparatorWidth) {
    const clsItems items = Row({L"-", L"A"});
    SlotTableCache cache;
    EXPECT_EQ(SlotLeft(cache, items, 22, 1, 12), 12);
    EXPECT_EQ(SlotLeft(cache, items, 22, 1, 24), 24);
    EXPECT_EQ(cache.Builds(), 2u);
}

TEST(DpiScale, TheGapsAndTheHoleScaleWithTheScreen) {
    // The caption buttons come at the screen's DPI from the system; the 4 pixels scale.
    EXPECT_EQ(RightGapFor(0, 18, 96), 58);
    EXPECT_EQ(RightGapFor(0, 27, 144), 87);
    EXPECT_EQ(RightGapFor(0, 36, 192), 116);
    // A forced gap is a size of the settings, in 96-DPI pixels.
    EXPECT_EQ(RightGapFor(10, 36, 192), 20);
    EXPECT_EQ(RightGapFor(1, 27, 144), 2);

    EXPECT_EQ(HoleHeights(true, 96), std::vector<std::int32_t>{29});
    EXPECT_EQ(HoleHeights(true, 192), std::vector<std::int32_t>{58});
    // It grows while its width (three heights) stays below 88 scaled: 132 at 150 %.
    const auto grow = HoleHeights(false, 144);
    ASSERT_FALSE(grow.empty());
    EXPECT_EQ(grow.back(), 43);
    EXPECT_EQ(grow.size(), 43u);

    const clsItems items = Row({L"A", L"-", L"B"});
    EXPECT_EQ(MarkerHoleShift(items, 1, 144), 11) << "before the separator";
    EXPECT_EQ(MarkerHoleShift(items, 2, 192), 12) << "after the separator";
    EXPECT_EQ(MarkerHoleShift(items, 3, 192), std::nullopt);
}

TEST(DpiScale, TheHoleTimerStopsFartherFromTheBarOnALargerScreen) {
    struct Case {
        std::int32_t x, y, dpi;
        bool stops;
    };
    const Case cases[] = {
        {-56, 0, 96, true},      {-55, 55, 96, false}, {0, 56, 96, true},   {-56, 0, 192, false},
        {-110, 111, 192, false}, {-111, 0, 192, true}, {0, 112, 192, true},
    };
    for (const Case& c : cases) {
        HoleState state;
        HoleTickInput in;
        in.x = c.x;
        in.y = c.y;
        in.dpi = c.dpi;
        EXPECT_EQ(HoleTick(state, in).stopTimer, c.stops) << c.x << "," << c.y << " at " << c.dpi;
    }
}

TEST(DpiScale, SliceAxisKeepsEdgesAndStretchesTheRest) {
    using Spans = std::vector<SliceSpan>;
    // At the same size every part stays where it is.
    EXPECT_EQ(SliceAxis(ButtonSlices(22), 22), (Spans{{0, 2, 0, 2}, {2, 18, 2, 18}, {20, 2, 20, 2}}));
    EXPECT_EQ(SliceAxis(ButtonSlices(20), 40), (Spans{{0, 2, 0, 2}, {2, 16, 2, 36}, {18, 2, 38, 2}}));
    // Two stretching parts share the room by their lengths; the groove keeps its three pixels.
    EXPECT_EQ(SliceAxis(SeparatorSlicesX(12), 24), (Spans{{0, 5, 0, 11}, {5, 3, 11, 3}, {8, 4, 14, 10}}));
    EXPECT_EQ(SliceAxis(SeparatorSlicesY(21), 42), (Spans{{0, 3, 0, 3}, {3, 15, 3, 36}, {18, 3, 39, 3}}));
    // Too short for the kept parts: everything shrinks, and the target is still covered exactly.
    const Spans tight = SliceAxis(ButtonSlices(22), 3);
    int covered = 0;
    for (const SliceSpan& span : tight) {
        EXPECT_EQ(span.targetStart, covered);
        covered += span.targetLength;
    }
    EXPECT_EQ(covered, 3);
}

TEST(DpiScale, SliceAxisCoversEveryTargetLengthWithoutGapsOrOverlap) {
    for (int length = 1; length <= 120; ++length) {
        for (const auto& parts : {ButtonSlices(22), SeparatorSlicesX(12), SeparatorSlicesY(19)}) {
            int target = 0, source = 0;
            for (const SliceSpan& span : SliceAxis(parts, length)) {
                EXPECT_EQ(span.targetStart, target);
                EXPECT_EQ(span.sourceStart, source);
                EXPECT_GE(span.targetLength, 0);
                target += span.targetLength;
                source += span.sourceLength;
            }
            EXPECT_EQ(target, length);
        }
    }
}

ArgbPicture Uniform(int w, int h, std::uint32_t p) {
    return {w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, p)};
}

TEST(DpiScale, MaskedPicturesBecomeOpaqueOrFullyTransparentPixels) {
    const ArgbPicture p = MaskedToArgb(2, 1, {0x00112233, 0x00445566}, {false, true});
    EXPECT_EQ(p.pixels, (std::vector<std::uint32_t>{0xFF112233, 0x00000000}));
    // Without a mask everything is opaque; the unused top byte of a colour does not leak in.
    EXPECT_EQ(MaskedToArgb(1, 1, {0x7F112233}, {}).pixels, std::vector<std::uint32_t>{0xFF112233});
    EXPECT_TRUE(MaskedToArgb(2, 2, {1, 2}, {}).pixels.empty()) << "too few colours";
}

TEST(DpiScale, ResamplingIsExactAtOneAndSmoothBetween) {
    ArgbPicture checker{2, 2, {0xFFFF0000, 0xFF0000FF, 0x00000000, 0xFF00FF00}};
    EXPECT_EQ(ResampleArgb(checker, 2, 2).pixels, checker.pixels);
    // Doubling repeats each pixel in a 2 x 2 block: sharp where the factor is whole.
    const ArgbPicture doubled = ResampleArgb(checker, 4, 4);
    EXPECT_EQ(doubled.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(doubled.At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(doubled.At(2, 1), 0xFF0000FFu);
    EXPECT_EQ(doubled.At(1, 2), 0x00000000u);
    EXPECT_EQ(doubled.At(3, 3), 0xFF00FF00u);
    // Two pixels onto three: the middle one is half of each.
    const ArgbPicture pair{2, 1, {0xFFFF0000, 0x00000000}};
    EXPECT_EQ(ResampleArgb(pair, 3, 1).pixels,
              (std::vector<std::uint32_t>{0xFFFF0000, 0x80800000, 0x00000000}));
    // A uniform picture stays uniform at any size, with no seam at the cells' edges.
    for (int size : {24, 33, 40, 13}) {
        const ArgbPicture out = ResampleArgb(Uniform(16, 16, 0xFF336699), size, size);
        ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(size * size));
        for (std::uint32_t p : out.pixels) ASSERT_EQ(p, 0xFF336699u) << size;
    }
    EXPECT_TRUE(ResampleArgb(ArgbPicture{}, 4, 4).pixels.empty());
    EXPECT_TRUE(ResampleArgb(pair, 0, 4).pixels.empty());
}

TEST(DpiScale, EachCellOfASheetIsResampledOnItsOwn) {
    // Three 2 x 2 cells in a row, red, empty and blue, and a stray column past the last whole cell.
    ArgbPicture sheet{7, 2, {}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 7; ++x)
            sheet.pixels.push_back(x < 2 ? 0xFFFF0000u : (x < 4 ? 0u : (x < 6 ? 0xFF0000FFu : 0xFF00FF00u)));
    const ArgbPicture out = ResampleCells(sheet, 2, 3);
    ASSERT_EQ(out.width, 9);
    ASSERT_EQ(out.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) {
            const std::uint32_t want = x < 3 ? 0xFFFF0000u : (x < 6 ? 0u : 0xFF0000FFu);
            ASSERT_EQ(out.At(x, y), want) << "a neighbour bled into " << x << "," << y;
        }
    EXPECT_TRUE(ResampleCells(sheet, 8, 16).pixels.empty()) << "no whole cell";
}

TEST(DpiScale, ResamplingKeepsColoursPremultipliedUnderTheirAlpha) {
    // Premultiplied: no channel may exceed the alpha, or the blend would brighten the bar.
    ArgbPicture p{16, 16, {}};
    for (int i = 0; i < 256; ++i) p.pixels.push_back(i % 3 == 0 ? 0 : (i % 3 == 1 ? 0xFFFFFFFF : 0xFF102030));
    for (int size : {24, 32, 21}) {
        for (std::uint32_t q : ResampleArgb(p, size, size).pixels) {
            const std::uint32_t a = q >> 24;
            ASSERT_LE((q >> 16) & 0xFF, a);
            ASSERT_LE((q >> 8) & 0xFF, a);
            ASSERT_LE(q & 0xFF, a);
        }
    }
}

}  // namespace
