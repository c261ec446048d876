/*
 * Checks the drawing helpers by reading pixels back from an off-screen surface. The fixture makes
 * a surface of 40 x 30, fills it with a marker colour, and the tests look at which pixels kept the
 * marker and which took another colour. Surfaces come from a clsBmpDC table, whose Count shows
 * whether a helper surface was left behind. The last test does without the fixture: it runs the
 * routines in three rounds and compares the number of GDI objects in the process before and after.
 */
#include "core/program_state.h"
#include "win/gdi_draw.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "win/clsBmpDC.h"
#include "../gdi_test_support.h"
#include "core/options.h"

namespace {

constexpr COLORREF kMarker = RGB(0, 128, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The colour a pixel of the surface actually gets when drawn in c.
COLORREF Near(HDC dc, COLORREF c) {
    // A surface of low colour depth stores the nearest colour it has, so expected colours are
    // rounded the same way before they are compared.
    return GetNearestColor(dc, c);
}

// A surface of the test's own table, filled with the marker colour.
class Drawing : public ::testing::Test {
protected:
    static constexpr int kWidth = 40, kHeight = 30;
    void SetUp() override {
        dc = table.CreateBDC(kWidth, kHeight);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use dc
        // without checking it.
        ASSERT_TRUE(dc);
        FillSolid(dc, 0, 0, kWidth, kHeight, kMarker);
        ASSERT_EQ(GetPixel(dc, 0, 0), Near(dc, kMarker));
    }
    // How many pixels of the rectangle have the colour.
    int CountColor(int left, int top, int right, int bottom, COLORREF c) const {
        // Right and bottom are exclusive, and each matching pixel adds 1 through the result of the
        // comparison.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += GetPixel(dc, x, y) == Near(dc, c);
        return n;
    }
    clsBmpDC table;
    HDC dc = nullptr;
};

TEST_F(Drawing, FillSolidPaintsExactlyTheRectangle) {
    FillSolid(dc, 3, 4, 10, 5, kRed);
    // FillSolid takes a position and a size, CountColor two corners: 10 x 5 at (3, 4) ends before
    // (13, 9) and makes 50 pixels. The same number over the whole surface shows that nothing was
    // painted outside.
    EXPECT_EQ(CountColor(3, 4, 13, 9, kRed), 50);
    EXPECT_EQ(CountColor(0, 0, kWidth, kHeight, kRed), 50);
    FillSolid(nullptr, 0, 0, 5, 5, kRed);  // nothing to draw on
}

struct FrameCase {
    int style;
    COLORREF forcedFace;  // as ForcedColor3DFace, CLR_INVALID for "not set"
    int firstSysColor;    // -1: use `first` as it stands
    int secondSysColor;
    COLORREF first, second;
};

TEST_F(Drawing, Draw3DFramePaintsLeftAndTopInTheFirstPenAndRightAndBottomInTheSecond) {
    // The rows with styles 7 and -1 expect a black frame although a face colour is passed for them
    // too. The flat row with a forced colour expects that colour on all four sides.
    const FrameCase cases[] = {
        {kFrameRaised, CLR_INVALID, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, 0, 0},
        {kFrameSunken, CLR_INVALID, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, 0, 0},
        {kFrameFlat, CLR_INVALID, COLOR_BTNFACE, COLOR_BTNFACE, 0, 0},
        {kFrameFlat, RGB(0x56, 0x34, 0x12), -1, -1, RGB(0x56, 0x34, 0x12), RGB(0x56, 0x34, 0x12)},
        {7, CLR_INVALID, -1, -1, kBlack, kBlack},
        {-1, CLR_INVALID, -1, -1, kBlack, kBlack},
    };
    // A 22 x 20 rectangle: left 2, top 3, right 23, bottom 22.
    const int l = 2, t = 3, r = 23, b = 22;
    for (const FrameCase& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        // The table marks a colour that is not set with CLR_INVALID, while FaceColor is given -1
        // for it. The first flat row then expects the system's COLOR_BTNFACE.
        const COLORREF face =
            FaceColor(c.forcedFace == CLR_INVALID ? -1 : static_cast<std::int32_t>(c.forcedFace));
        const COLORREF first = Near(dc, c.firstSysColor >= 0 ? GetSysColor(c.firstSysColor) : c.first);
        const COLORREF second = Near(dc, c.secondSysColor >= 0 ? GetSysColor(c.secondSysColor) : c.second);
        FillSolid(dc, 0, 0, kWidth, kHeight, kMarker);
        Draw3DFrame(dc, l, t, r, b, c.style, face);

        // The ranges of the four loops settle who owns the corners: (2, 3) and (2, 22) on the left
        // belong to the first pen, (23, 3) and (23, 22) on the right to the second.
        for (int y = t; y <= b; ++y) EXPECT_EQ(GetPixel(dc, l, y), first) << "left edge y " << y;
        for (int x = l; x < r; ++x) EXPECT_EQ(GetPixel(dc, x, t), first) << "top edge x " << x;
        for (int y = t; y < b; ++y) EXPECT_EQ(GetPixel(dc, r, y), second) << "right edge y " << y;
        for (int x = l + 1; x <= r; ++x) EXPECT_EQ(GetPixel(dc, x, b), second) << "bottom edge x " << x;
        // Inside and outside stay as they were.
        EXPECT_EQ(CountColor(l + 1, t + 1, r, b, kMarker), (r - l - 1) * (b - t - 1));
        // With each corner counted once the frame has 2 * 21 + 2 * 19 = 80 pixels, so 1200 - 80 =
        // 1120 keep the marker.
        EXPECT_EQ(CountColor(0, 0, kWidth, kHeight, kMarker), kWidth * kHeight - 2 * (r - l) - 2 * (b - t));
    }
    Draw3DFrame(nullptr, 0, 0, 5, 5, kFrameRaised, kBlack);  // nothing to draw on
}

TEST_F(Drawing, DrawTextColoredIsTransparentClippedAndRestoresTheDc) {
    // Settings that would show if they were used or lost: an opaque white background would leave
    // white pixels behind the letters, and the green text colour and the mode are asked for again
    // at the end.
    SetBkColor(dc, kWhite);
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, kGreen);
    TEXTMETRICW metrics{};
    ASSERT_TRUE(GetTextMetricsW(dc, &metrics));

    // Ten wide letters do not fit into 20 pixels, so without clipping the text would run past
    // column 23 into the rest of the surface. The result is the height of one line.
    const int height = DrawTextColored(dc, 4, 2, 20, 20, L"WWWWWWWWWW", kBlue);
    EXPECT_EQ(height, metrics.tmHeight);
    // Drawn in the colour, with nothing painted behind the letters.
    EXPECT_GT(CountColor(4, 2, 24, 22, kBlue), 0);
    EXPECT_EQ(CountColor(0, 0, kWidth, kHeight, kWhite), 0);
    // Only inside the box.
    EXPECT_EQ(CountColor(0, 0, kWidth, kHeight, kBlue), CountColor(4, 2, 24, 22, kBlue));
    EXPECT_EQ(GetTextColor(dc), kGreen);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);

    EXPECT_EQ(DrawTextColored(nullptr, 0, 0, 20, 20, L"W", kBlue), 0);
}

TEST_F(Drawing, DrawTextColoredKeepsUmlautsAndEmptyText) {
    EXPECT_GT(DrawTextColored(dc, 0, 0, kWidth, kHeight, L"\u00C4\u00D6\u00DC", kBlue), 0);
    EXPECT_GT(CountColor(0, 0, kWidth, kHeight, kBlue), 0);
    // A fresh surface, so that the full count of 1200 marker pixels below proves that empty text
    // paints nothing, not even a background.
    FillSolid(dc, 0, 0, kWidth, kHeight, kMarker);
    DrawTextColored(dc, 0, 0, kWidth, kHeight, L"", kBlue);
    EXPECT_EQ(CountColor(0, 0, kWidth, kHeight, kMarker), kWidth * kHeight);
}

// Source and mask carry their content at an offset, so a wrong offset shows.
struct MaskCase {
    const char* name;
    int blackLeft, blackRight;  // mask columns (within the copied 8) that are black
};

TEST_F(Drawing, BltMaskedCopiesTheSourceWhereTheMaskIsBlackAndKeepsTheTargetWhereWhite) {
    constexpr int w = 8, h = 6;
    // Three different offsets: the target at (5, 3), the source part at (2, 1) and the mask part
    // at (4, 2). Mixing up two of them would move the edges of the colours or of the mask.
    constexpr int x = 5, y = 3, sx = 2, sy = 1, mx = 4, my = 2;
    const MaskCase cases[] = {
        {"all white", 0, 0}, {"all black", 0, w}, {"left half black", 0, w / 2}, {"middle black", 2, 6}};
    // Source and mask each a screen-compatible surface or a DIB section, in every pairing.
    for (const bool dibSource : {false, true})
        for (const bool dibMask : {false, true}) {
            SCOPED_TRACE(std::string(dibSource ? "DIB" : "compatible") + " source, " +
                         (dibMask ? "DIB" : "compatible") + " mask");
            HDC source = dibSource ? table.CreateDibBDC(20, 20) : table.CreateBDC(20, 20);
            HDC mask = dibMask ? table.CreateDibBDC(20, 20) : table.CreateBDC(20, 20);
            ASSERT_TRUE(source && mask);
            // The copied part is 8 x 6, four columns red and four green, with black around it.
            // Reading past its edge brings black into the target.
            FillSolid(source, 0, 0, 20, 20, kBlack);
            FillSolid(source, sx, sy, w / 2, h, kRed);
            FillSolid(source, sx + w / 2, sy, w / 2, h, kGreen);

            for (const MaskCase& c : cases) {
                SCOPED_TRACE(c.name);
                FillSolid(dc, 0, 0, kWidth, kHeight, kMarker);
                FillSolid(mask, 0, 0, 20, 20, kWhite);
                // blackRight is exclusive: 2 and 6 blacken the columns 2 to 5. For the all-white
                // case the width is 0 and the mask stays white.
                FillSolid(mask, mx + c.blackLeft, my, c.blackRight - c.blackLeft, h, kBlack);
                // Counted once source and mask exist, so a helper surface that BltMasked left in
                // the table would raise the number.
                const std::size_t surfaces = table.Count();

                table.BltMasked(dc, x, y, w, h, source, sx, sy, mask, mx, my);
                EXPECT_EQ(table.Count(), surfaces);
                for (int col = 0; col < w; ++col) {
                    const bool copied = col >= c.blackLeft && col < c.blackRight;
                    // With the middle black, columns 2 and 3 turn red, 4 and 5 green, and the
                    // other four keep the marker.
                    const COLORREF expected = Near(dc, !copied ? kMarker : col < w / 2 ? kRed : kGreen);
                    for (int row = 0; row < h; ++row)
                        EXPECT_EQ(GetPixel(dc, x + col, y + row), expected)
                            << "column " << col << " row " << row;
                }
                // This takes in the pixels outside the target rectangle: with the middle black 4 *
                // 6 = 24 are copied, and the other 1176 must still be marker.
                EXPECT_EQ(CountColor(0, 0, kWidth, kHeight, kMarker) + (c.blackRight - c.blackLeft) * h,
                          kWidth * kHeight);
            }
            // Each pairing makes its own two surfaces, so they are given back before the next one.
            table.DeleteBDC(source);
            table.DeleteBDC(mask);
        }
}

TEST_F(Drawing, BltMaskedWithoutASourceOrMaskLeavesTheTarget) {
    HDC other = table.CreateBDC(10, 10);
    ASSERT_TRUE(other);
    FillSolid(other, 0, 0, 10, 10, kBlack);
    table.BltMasked(dc, 0, 0, 10, 10, nullptr, 0, 0, other, 0, 0);
    table.BltMasked(dc, 0, 0, 10, 10, other, 0, 0, nullptr, 0, 0);
    table.BltMasked(nullptr, 0, 0, 10, 10, other, 0, 0, other, 0, 0);
    EXPECT_EQ(CountColor(0, 0, kWidth, kHeight, kMarker), kWidth * kHeight);
    // The fixture's surface and the one made here. The calls without a source, mask or target must
    // add none.
    EXPECT_EQ(table.Count(), 2u);
}

TEST(DrawingResources, EveryRoutineGivesBackAllItsGdiObjectsAndSelections) {
    WarmUpGdi();
    // Taken after the warm-up, so that objects made there and kept belong to the starting number
    // and do not look like a leak.
    const DWORD before = ProcessGdiObjects();
    clsBmpDC table;
    for (int round = 0; round < 3; ++round) {
        HDC bar = nullptr;
        table.NewBarSurface(bar, 200);
        // Called with the handle from the first call, so the wider surface has to replace the old
        // one. The Count of 2 below, bar and icons, would be 3 if it were added instead.
        table.NewBarSurface(bar, 210);
        HDC icons = table.CreateBDC(32, 16);
        ASSERT_TRUE(bar && icons);
        // Noted before the drawing and compared after it: a routine that selects a pen, brush or
        // font of its own must put the former one back.
        const HGDIOBJ pen = GetCurrentObject(bar, OBJ_PEN), brush = GetCurrentObject(bar, OBJ_BRUSH);
        const HGDIOBJ font = GetCurrentObject(bar, OBJ_FONT), bitmap = GetCurrentObject(bar, OBJ_BITMAP);

        FillSolid(bar, 0, 0, 210, 21, RGB(10, 20, 30));
        FillSolid(icons, 0, 0, 32, 16, kWhite);
        // Style -1 is one that gave the black frame in the frame test, so that path is checked for
        // leaks as well.
        for (int style = -1; style <= 3; ++style) Draw3DFrame(bar, 0, 0, 21, 20, style, FaceColor(-1));
        DrawTextColored(bar, 2, 2, 100, 17, L" Men\u00FC ", kBlack);
        // Picture and mask lie side by side in one surface, the mask 16 columns to the right. Both
        // halves are white here.
        table.BltMasked(bar, 3, 2, 16, 16, icons, 0, 0, icons, 16, 0);
        EXPECT_GE(GetColorDepth(), 8);

        EXPECT_EQ(GetCurrentObject(bar, OBJ_PEN), pen);
        EXPECT_EQ(GetCurrentObject(bar, OBJ_BRUSH), brush);
        EXPECT_EQ(GetCurrentObject(bar, OBJ_FONT), font);
        EXPECT_EQ(GetCurrentObject(bar, OBJ_BITMAP), bitmap);
        EXPECT_EQ(table.Count(), 2u);
        table.DeleteBDC(icons);
        table.DeleteBDC(bar);
    }
    // The surfaces were deleted one by one, so the process count below does not depend on the
    // table's destructor, which runs only after it.
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(ProcessGdiObjects(), before);
}

}  // namespace
