#include "bar/geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bar/template_strip.h"
#include "item_rows.h"

namespace {

// Joins the descriptions for a failure trace. Each wide character is cut down to a char, which
// keeps the text intact because the rows traced here are plain ASCII.
std::string Show(const std::vector<std::wstring>& descs) {
    std::string s;
    for (const auto& d : descs) s += std::string(d.begin(), d.end()) + "|";
    return s;
}

// One row and its expected layout. lefts holds one entry more than descs, and width is the last
// left plus one button: for A, -, B at 22 the main-menu slot starts at 22 + 12 + 22 = 56 and the
// row ends at 78.
struct SlotCase {
    std::vector<std::wstring> descs;
    bool flat;
    std::vector<std::int32_t> lefts;  // every slot, the main-menu slot last
    std::int32_t width;
};

TEST(BarSlots, StandWhereTheirWidthsPutThem) {
    const SlotCase cases[] = {
        {{}, false, {0}, 22},
        {{}, true, {0}, 21},
        {{L"A", L"-", L"B"}, false, {0, 22, 34, 56}, 78},
        {{L"A", L"-", L"B"}, true, {0, 21, 33, 54}, 75},
        {{L"-", L"-"}, false, {0, 12, 24}, 46},
        // Only a description of exactly "-" is a separator on the bar.
        {{L"--->-", L"- ", L"--"}, false, {0, 22, 44, 66}, 88},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(Show(c.descs) + (c.flat ? " flat" : ""));
        const clsItems items = Row(c.descs);
        SlotTableCache cache;
        // 22 for raised buttons and 21 for flat ones, as the two empty rows show, where the
        // main-menu slot alone makes up the width. Separators stay 12 wide in both styles.
        const std::int32_t w = ButWidthFor(c.flat);
        for (std::size_t i = 0; i < c.lefts.size(); ++i)
            EXPECT_EQ(SlotLeft(cache, items, w, static_cast<std::int32_t>(i)), c.lefts[i]) << "slot " << i;
        EXPECT_EQ(RowWidth(cache, items, w), c.width);
        // One past the main-menu slot is its right end, where the region ends.
        EXPECT_EQ(SlotLeft(cache, items, w, items.Count() + 1), c.width);
        EXPECT_EQ(SlotWidth(items, w, items.Count()), w) << "the main-menu slot";
    }
}

// The scroll offset is added to x before the lookup: with scroll 10, x 12 means row position 22,
// the first pixel of the separator. Positions outside the row are clamped, so -5 gives slot 0 and
// 500 gives the main-menu slot.
TEST(BarSlots, ButtonAtFindsTheSlotUnderAWindowX) {
    const clsItems items = Row({L"A", L"-", L"B"});  // slots 0-21, 22-33, 34-55, main 56-77
    SlotTableCache cache;
    struct Case {
        std::int32_t scroll, x, slot;
    } cases[] = {
        {0, -5, 0}, {0, 0, 0},  {0, 21, 0},  {0, 22, 1},  {0, 33, 1},  {0, 34, 2},  {0, 55, 2},
        {0, 56, 3}, {0, 77, 3}, {0, 500, 3}, {10, 11, 0}, {10, 12, 1}, {10, 45, 2}, {10, 46, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlotAt(cache, items, 22, c.scroll, c.x), c.slot) << "scroll " << c.scroll << " x " << c.x;
    EXPECT_EQ(SlotAt(cache, Row({}), 22, 0, 3), 0) << "an empty row has only the main-menu slot";
}

// The slot positions by their definition: every slot's width summed from the row's start.
std::vector<std::int32_t> SummedLefts(const clsItems& items, std::int32_t butWidth) {
    // Quadratic on purpose of being independent: no partial sum is carried from one slot to the
    // next. The list gets Count() + 2 entries, since the main-menu slot and the row's right end
    // follow the items. The test k < Count() must come before At(k), because k reaches Count() for
    // the main-menu slot, which counts as a button.
    std::vector<std::int32_t> lefts;
    for (std::int32_t i = 0; i <= items.Count() + 1; ++i) {
        std::int32_t left = 0;
        for (std::int32_t k = 0; k < i; ++k)
            left += k < items.Count() && items.At(k).Desc == L"-" ? kSeparatorWidth : butWidth;
        lefts.push_back(left);
    }
    return lefts;
}

// Compares the answers given through the cache with SummedLefts for the list as it is now. A
// failed ASSERT leaves this helper alone, not the calling test, so later steps still run and
// report under their own trace.
void ExpectLayoutAsDefined(SlotTableCache& cache, const clsItems& items, std::int32_t butWidth) {
    const std::vector<std::int32_t> lefts = SummedLefts(items, butWidth);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(lefts.size()); ++i)
        ASSERT_EQ(SlotLeft(cache, items, butWidth, i), lefts[static_cast<std::size_t>(i)]) << "slot " << i;
    ASSERT_EQ(RowWidth(cache, items, butWidth), lefts[static_cast<std::size_t>(items.Count()) + 1]);
    // Each slot's first and last pixel, and the pixel after it, with and without a scroll offset.
    for (std::int32_t i = 0; i < items.Count(); ++i) {
        const std::int32_t left = lefts[static_cast<std::size_t>(i)],
                           right = lefts[static_cast<std::size_t>(i) + 1] - 1;
        ASSERT_EQ(SlotAt(cache, items, butWidth, 0, left), i);
        ASSERT_EQ(SlotAt(cache, items, butWidth, 0, right), i);
        // With a scroll offset of 7, window x right - 7 is the slot's last pixel and right - 6 the
        // first pixel of the next slot. For the last item that next slot is the main-menu slot,
        // index Count().
        ASSERT_EQ(SlotAt(cache, items, butWidth, 7, right - 7), i);
        ASSERT_EQ(SlotAt(cache, items, butWidth, 7, right - 6), i + 1);
    }
    ASSERT_EQ(SlotAt(cache, items, butWidth, 0, RowWidth(cache, items, butWidth) + 100), items.Count());
}

TEST(BarSlots, PositionsFollowEveryChangeOfTheList) {
    // The generator's output is fixed by the C++ standard and the draws use plain %, not a library
    // distribution, so the step number in a failure trace leads to the same change on the next
    // run.
    std::mt19937 random(20240611);
    auto item = [&](bool separator) {
        Item it;
        it.Desc = separator ? L"-" : L"B" + std::to_wstring(random() % 100);
        return it;
    };
    // One cache for every list here, as the bar keeps one: a list it did not sum last must not be
    // answered from the other's table.
    SlotTableCache cache;
    clsItems items;
    for (int i = 0; i < 40; ++i) items.AddItem(item(random() % 4 == 0));
    for (int step = 0; step < 300; ++step) {
        const std::int32_t n = items.Count();
        // The row can run empty after it was replaced by a short one, and % 0 is undefined. Index
        // 0 is then used, and the changes below are still tried on the empty list.
        const std::int32_t a = n > 0 ? static_cast<std::int32_t>(random() % n) : 0;
        const std::int32_t b = n > 0 ? static_cast<std::int32_t>(random() % n) : 0;
        const unsigned kind = random() % 9;
        SCOPED_TRACE("step " + std::to_string(step) + " change " + std::to_string(kind));
        switch (kind) {
            case 0:
                items.AddItemAt(a, item(random() % 3 == 0));
                break;
            case 1:
                items.RemoveItem(a);
                break;
            case 2:
                items.SetDesc(a, random() % 2 ? L"-" : L"now a button");
                break;
            case 3:
                items.SetItemAt(a, item(random() % 2 == 0));
                break;
            case 4:
                items.MoveItem(a, b);
                break;
            case 5:
                items.CopyItem(a, b);
                break;
            // The layout is checked while the update is still open and again after the switch,
            // once UpdateCancel has ended it. A table summed from the interim list must not answer
            // for the list that remains.
            case 6:
                items.UpdateBegin();
                items.AddItemAt(a, item(true));
                items.RemoveItem(b);
                ExpectLayoutAsDefined(cache, items, 22);
                items.UpdateCancel();
                break;
            case 7: {
                // Replaced whole, and a list moved away from: both must be summed anew.
                clsItems other = Row({L"-", L"x", L"-"});
                ExpectLayoutAsDefined(cache, other, 22);
                // A moved-from list may hold anything valid, so the next check takes its expected
                // positions from whatever it holds now and does not assume it is empty.
                clsItems taken = std::move(other);
                ExpectLayoutAsDefined(cache, other, 22);
                ExpectLayoutAsDefined(cache, taken, 22);
                // About one time in eight the long row gives way to a copy of the three-item one,
                // so short rows are exercised too.
                if (random() % 8 == 0) items = taken;
                break;
            }
            default:
                items.AddItem(item(random() % 2 == 0));
                break;
        }
        // One button width throughout: a change of width alone would sum the row anew.
        ExpectLayoutAsDefined(cache, items, 22);
        // Runs at steps 49, 99 and so on. The list has not changed since the check just above, so
        // the width alone must make the cached table invalid, and the next step's 22 must do so
        // again.
        if (step % 50 == 49) ExpectLayoutAsDefined(cache, items, 21);
    }
}

TEST(BarSlots, ALongRowIsSummedOnceForAllItsQueries) {
    std::vector<std::wstring> descs;
    // Every tenth item is a separator, giving 4500 buttons and 500 separators, a row of 4500 * 22
    // + 500 * 12 + 22 = 105022 pixels.
    for (int i = 0; i < 5000; ++i) descs.push_back(i % 10 == 9 ? L"-" : L"B");
    clsItems items = Row(descs);
    SlotTableCache cache;
    // What building and showing the bar asks: every slot's place, the width, the slot under the
    // pointer along the whole row.
    std::int64_t sum = RowWidth(cache, items, 22);
    for (std::int32_t i = 0; i <= items.Count() + 1; ++i) sum += SlotLeft(cache, items, 22, i);
    for (std::int32_t x = 0; x < RowWidth(cache, items, 22); x += 5) sum += SlotAt(cache, items, 22, 0, x);
    EXPECT_EQ(cache.Builds(), 1u);
    EXPECT_GT(sum, 0);
    // Turns one button into a separator, leaving 4499 buttons and 501 separators. The queries
    // after it must see the change at the cost of one more build, bringing the count to 2.
    items.SetDesc(0, L"-");
    EXPECT_EQ(SlotLeft(cache, items, 22, 1), kSeparatorWidth);
    EXPECT_EQ(SlotLeft(cache, items, 22, items.Count()), 4499 * 22 + 501 * kSeparatorWidth);
    EXPECT_EQ(cache.Builds(), 2u);
}

TEST(BarSlots, TableAsksEachSlotsWidthOnce) {
    int asked = 0;
    // Counts every call, so any query that went back to the callback would push asked above 10000.
    // The main-menu slot's width comes from the second argument and is not asked for.
    const SlotTable table(10000, 22, [&](std::int32_t i) {
        ++asked;
        return i % 2 == 0 ? 22 : kSeparatorWidth;
    });
    std::int64_t sum = table.Width();
    // Goes past both ends on purpose: slot -1 and slots after the main-menu slot, and below
    // likewise x before the row and x beyond it, must be answered without further calls.
    for (std::int32_t i = -1; i <= 10003; ++i) sum += table.Left(i);
    for (std::int64_t x = -3; x < table.Width() + 30; x += 3) sum += table.At(x);
    EXPECT_EQ(asked, 10000);
    EXPECT_EQ(table.Width(), 5000 * 22 + 5000 * kSeparatorWidth + 22);
    EXPECT_EQ(table.Left(10002), table.Width() + 22) << "past the main-menu slot a button each";
    EXPECT_EQ(table.At(-3), 0);
    EXPECT_EQ(table.At(22), 1);
    EXPECT_EQ(table.At(33), 1);
    EXPECT_EQ(table.At(34), 2);
    EXPECT_EQ(table.At(table.Width()), 10000);
    EXPECT_GT(sum, 0);
    // This callback also raises asked, so the final count of 10000 proves that a table without
    // items does not call it. Its whole width is the main-menu slot's 21.
    const SlotTable empty(0, 21, [&](std::int32_t) { return ++asked; });
    EXPECT_EQ(empty.Width(), 21);
    EXPECT_EQ(empty.At(5), 0);
    EXPECT_EQ(asked, 10000);
}

// Choices outside 0 to 2 settle as 0, and IconTopFor takes the unsettled choice as well: 3 and -1
// get the icon top of choice 0. Choice 2, the 19-pixel bar in the strip tests below, puts its icon
// one pixel higher.
TEST(BarSlots, HeightChoiceSettlesHeightAndIconTop) {
    struct Case {
        std::int32_t choice, settled, iconTop;
    } cases[] = {{0, 0, 2}, {1, 1, 2}, {2, 2, 1}, {3, 0, 2}, {-1, 0, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(SettledButHId(c.choice), c.settled) << c.choice;
        EXPECT_EQ(IconTopFor(c.choice), c.iconTop) << c.choice;
    }
}

// A gap of 1 or more is taken as given. Zero and negative values ask for the computed one: 3 * 18
// + 4 = 58.
TEST(BarPlacement, RightGapIsForcedOrThreeCaptionButtonsAndFour) {
    EXPECT_EQ(RightGapFor(0, 18), 58);
    EXPECT_EQ(RightGapFor(-3, 18), 58);
    EXPECT_EQ(RightGapFor(1, 18), 1);
    EXPECT_EQ(RightGapFor(200, 18), 200);
}

// The input reads in order: screen width, window left, window width, right gap, row width, scroll
// offset, and the change to apply to that offset.
struct ResizeCase {
    const char* what;
    ResizeInput in;
    BarSpan out;
};

TEST(BarPlacement, ResizeKeepsTheGapAndScrollsAWideRow) {
    // Screen 1280, right gap 58 unless stated.
    const ResizeCase cases[] = {
        {"narrow row, window as placed before the first show", {1280, 0, 1280, 58, 22, 0, 0}, {1200, 22, 0}},
        {"narrow row keeps the right gap", {1280, 1144, 78, 58, 100, 0, 0}, {1122, 100, 0}},
        {"row wider than the screen, window as wide as the room",
         {1280, 0, 1222, 58, 3000, 0, 0},
         {0, 1222, 0}},
        {"wider row scrolled, a slot of 22 removed", {1280, 0, 1222, 58, 2978, 1778, -22}, {0, 1222, 1756}},
        {"row grew past the screen from a narrow window: its right part shows",
         {1280, 1000, 222, 58, 3000, 0, 0},
         {0, 1222, 1778}},
        {"scrolling past the right end stops there", {1280, 0, 1222, 58, 3000, 1770, 50}, {0, 1222, 1778}},
        {"scrolling past the left end stops there", {1280, 0, 1222, 58, 3000, 5, -22}, {0, 1222, 0}},
        {"row between room and screen, current gap too small for it",
         {1280, 0, 1222, 58, 1250, 0, 0},
         {0, 1222, 28}},
        {"row between room and screen fits the current smaller gap",
         {1280, 0, 1270, 58, 1250, 0, 0},
         {0, 1250, 0}},
        {"a window far from the right edge takes the right gap",
         {1280, 0, 100, 58, 1250, 0, 0},
         {0, 1222, 28}},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const BarSpan got = ResizeSpan(c.in);
        EXPECT_EQ(got.left, c.out.left);
        EXPECT_EQ(got.width, c.out.width);
        EXPECT_EQ(got.scrollOffset, c.out.scrollOffset);
    }
}

// Left is screen less gap less row: 1280 - 58 - 78 = 1144. Once the row exceeds the room of 1222,
// left stays 0, the width stops at 1222 and the excess becomes the scroll offset.
TEST(BarPlacement, PlacedAtTheTopEdgeEndingAtTheRightGap) {
    EXPECT_EQ(PlacedSpan(78, 1280, 58), (BarSpan{1144, 78, 0}));
    EXPECT_EQ(PlacedSpan(22, 1280, 58), (BarSpan{1200, 22, 0})) << "only the main-menu slot";
    EXPECT_EQ(PlacedSpan(1222, 1280, 58), (BarSpan{0, 1222, 0})) << "exactly fits";
    EXPECT_EQ(PlacedSpan(3000, 1280, 58), (BarSpan{0, 1222, 1778})) << "wider: the right-hand part";
}

// Ranges are half-open. In -, A, -, B the first separator and A fill 0 to 34, the hole is 34 to
// 46, and B joins the main-menu slot in 46 to 90. Neighbouring separators make a single hole, and
// a row of separators alone has none, since they all lead up to the main-menu slot.
TEST(BarRegion, SeparatorsBetweenRunsAreHoles) {
    struct Case {
        std::vector<std::wstring> descs;
        std::vector<XRange> runs;
    } cases[] = {
        {{L"A", L"B"}, {{0, 66}}},
        {{}, {{0, 22}}},
        // Leading separators stay in the first run; the second separator is a hole.
        {{L"-", L"A", L"-", L"B"}, {{0, 34}, {46, 90}}},
        {{L"A", L"-", L"-", L"B"}, {{0, 22}, {46, 90}}},
        {{L"A", L"-"}, {{0, 22}, {34, 56}}},
        {{L"-", L"-"}, {{0, 46}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.descs));
        EXPECT_EQ(RegionRuns(Row(c.descs), 22), c.runs);
    }
}

TEST(BarMarker, StandsHalfAButtonLeftOfItsSlotWithHalvesToEven) {
    EXPECT_EQ(MarkerLeft(22, 22), 11);
    EXPECT_EQ(MarkerLeft(0, 22), -11);
    EXPECT_EQ(MarkerLeft(21, 21), 10);  // 10.5
    EXPECT_EQ(MarkerLeft(42, 21), 32);  // 31.5
    EXPECT_EQ(MarkerLeft(0, 21), -10);  // -10.5
    EXPECT_EQ(MarkerLeft(33, 21), 22);  // 22.5
}

// A separator at the marker's own index gives 7, one just before it gives 6. With separators on
// both sides the one at the index decides, so the answer is 7.
TEST(BarMarker, ShowsThroughASeparatorHoleBesideIt) {
    const clsItems items = Row({L"A", L"-", L"B"});
    EXPECT_EQ(MarkerHoleShift(items, 1), 7) << "before the separator";
    EXPECT_EQ(MarkerHoleShift(items, 2), 6) << "after the separator";
    EXPECT_EQ(MarkerHoleShift(items, 3), std::nullopt) << "between B and the main-menu slot";
    EXPECT_EQ(MarkerHoleShift(items, 4), std::nullopt) << "end marker";
    EXPECT_EQ(MarkerHoleShift(Row({L"-", L"-"}), 1), 7) << "between two separators the later test wins";
}

// The three numbers are the x of the normal cell, the pressed cell and the separator cell. Button
// cells follow the height choice, 44 pixels per pair, but separators follow the height itself: 132
// + 12 * (height - 19), so height 20 gives 144.
TEST(TemplateStrip, CellsForTheCurrentHeight) {
    EXPECT_EQ(StripCellsFor(0, 20), (StripCells{0, 22, 144}));
    EXPECT_EQ(StripCellsFor(1, 21), (StripCells{44, 66, 156}));
    EXPECT_EQ(StripCellsFor(2, 19), (StripCells{88, 110, 132}));
}

// The pixels of the reference painting.
class StripLook : public ::testing::Test {
protected:
    // Pixels lie row by row. There is no range check, and the array is empty until Paint has run,
    // so Paint must come first in each test.
    StripPaint At(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y * kStripWidth + x)];
    }
    void Paint(std::int32_t butWidth, bool etched) {
        pixels = PaintStrip(TemplateStripSteps(butWidth, etched));
    }
    std::vector<StripPaint> pixels;
};

TEST_F(StripLook, NormalCellsAreRaisedAndPressedCellsSunken) {
    using P = StripPaint;
    Paint(22, true);
    for (P p : pixels) ASSERT_NE(p, P::None) << "every pixel of the strip is drawn";
    // Lists the normal cell of each pair; its pressed twin begins 22 pixels to the right. For the
    // last entry that is 110 to 131, directly before the separators at 132.
    struct Cell {
        std::int32_t x, height, faceTop;  // faceTop: first row of the pressed face
    } cells[] = {{0, 20, 1}, {44, 21, 2}, {88, 19, 1}};
    for (const Cell& c : cells) {
        SCOPED_TRACE("height " + std::to_string(c.height));
        // Both are the last pixel inside the cell, not one past it. The right edge is checked over
        // its full height, while the left and top loops stop short of the corners they share with
        // other edges.
        const std::int32_t right = c.x + 21, bottom = c.height - 1;
        // Normal: light top and left, dark right and bottom, face inside.
        for (std::int32_t y = 0; y < bottom; ++y) EXPECT_EQ(At(c.x, y), P::Highlight) << "left edge y " << y;
        for (std::int32_t y = 0; y <= bottom; ++y)
            EXPECT_EQ(At(right, y), P::DarkShadow) << "right edge y " << y;
        for (std::int32_t x = c.x + 1; x < right - 1; ++x) {
            // The lowest bar touches the screen's top, so its top edge is face.
            EXPECT_EQ(At(x, 0), c.height == 19 ? P::Face : P::Highlight) << "top edge x " << x;
            // Either dark shade is accepted here and on the pressed edges below, so these checks
            // fix which side is dark but not how the two shades are divided.
            const P b = At(x, bottom);
            EXPECT_TRUE(b == P::DarkShadow || b == P::Shadow) << "bottom edge x " << x;
        }
        EXPECT_EQ(At(c.x + 8, bottom / 2), P::Face);
        // Pressed: dark top and left, light right and bottom, the face lower down.
        const std::int32_t px = c.x + 22, pright = px + 21;
        for (std::int32_t y = 0; y < bottom; ++y) {
            const P l = At(px, y);
            EXPECT_TRUE(l == P::Shadow || l == P::DarkShadow) << "pressed left edge y " << y;
        }
        for (std::int32_t x = px + 1; x < pright; ++x) {
            const P t = At(x, 0);
            EXPECT_TRUE(t == P::Shadow || t == P::DarkShadow) << "pressed top edge x " << x;
            EXPECT_EQ(At(x, bottom), P::Highlight) << "pressed bottom edge x " << x;
        }
        for (std::int32_t y = 1; y < bottom; ++y)
            EXPECT_EQ(At(pright, y), P::Highlight) << "pressed right y " << y;
        // Together with the next check this finds the exact row where the face begins: at height
        // 21, row 2 is face and row 1 is still edge.
        EXPECT_EQ(At(px + 8, c.faceTop), P::Face);
        EXPECT_NE(At(px + 8, c.faceTop - 1), P::Face);
    }
}

// Flat buttons are 21 wide but keep the 22-pixel cell spacing. The pressed cells start at 22, 66
// and 110, so their last columns are 42, 86 and 130, where 22-wide buttons have 43, 87 and 131.
TEST_F(StripLook, FlatButtonsGetTheirPressedRightEdgeOnePixelFurtherLeft) {
    Paint(21, false);
    for (std::int32_t y = 1; y < 19; ++y) {
        EXPECT_EQ(At(42, y), StripPaint::Highlight) << y;
        EXPECT_EQ(At(86, y), StripPaint::Highlight) << y;
    }
    // The third cell is 19 pixels high, so its bottom row is 18 and the loop ends one row earlier
    // than for the other two.
    for (std::int32_t y = 1; y < 18; ++y) EXPECT_EQ(At(130, y), StripPaint::Highlight) << y;
}

TEST_F(StripLook, SeparatorsAreFlatWithAGrooveOnlyInTheButtonFace) {
    for (bool etched : {false, true}) {
        SCOPED_TRACE(etched ? "etched" : "plain");
        Paint(22, etched);
        for (std::int32_t k = 0; k < 3; ++k) {
            // The separator cells stand in order of height, 19, 20 and 21. Every row of the strip
            // is checked, so the area below a shorter cell must be separator colour too.
            const std::int32_t cellX = 132 + 12 * k, height = 19 + k;
            for (std::int32_t y = 0; y < kStripHeight; ++y)
                for (std::int32_t x = cellX; x < cellX + 12; ++x) {
                    // The groove takes the two middle columns, from row 2 to the third row from
                    // the bottom: rows 2 to 16 at height 19. Unetched strips have no groove at
                    // all.
                    const bool groove =
                        etched && (x == cellX + 5 || x == cellX + 6) && y >= 2 && y <= height - 3;
                    if (groove)
                        EXPECT_NE(At(x, y), StripPaint::Separator) << x << "," << y;
                    else
                        EXPECT_EQ(At(x, y), StripPaint::Separator) << x << "," << y;
                }
            if (etched) {
                EXPECT_EQ(At(cellX + 5, 5), StripPaint::Shadow);
                EXPECT_EQ(At(cellX + 6, 5), StripPaint::Highlight);
                EXPECT_EQ(At(cellX + 6, height - 3), StripPaint::Shadow) << "the groove's foot";
            }
        }
    }
}

TEST(IconField, NamesABuiltInIconAFileOrNothing) {
    using K = IconRef::Kind;
    struct Case {
        std::wstring field;
        K kind;
        std::int32_t number;
        std::wstring file;
    } cases[] = {
        {L"", K::None, 0, L""},
        {L"**", K::None, 0, L""},
        {L"**57", K::BuiltIn, 57, L""},
        {L"**101", K::BuiltIn, 101, L""},
        {L"**05", K::BuiltIn, 5, L""},
        {L"**003", K::BuiltIn, 3, L""},
        {L"**x", K::None, 0, L""},
        {L"**5a", K::None, 0, L""},
        {L"**-1", K::None, 0, L""},
        {L"**99999999999999", K::None, 0, L""},
        {L"notepad.bmp", K::File, 0, L"notepad.bmp"},
        {L"*5", K::File, 0, L"*5"},
    };
    for (const Case& c : cases) {
        const IconRef ref = ParseIconField(c.field);
        EXPECT_EQ(ref.kind, c.kind) << std::string(c.field.begin(), c.field.end());
        EXPECT_EQ(ref.number, c.number);
        EXPECT_EQ(ref.file, c.file);
    }
}

TEST(IconField, BuiltInFieldsReadBackAndFilesLieInTheIconFolder) {
    for (std::int32_t n : {1, 5, 57, 200}) {
        const IconRef ref = ParseIconField(BuiltInIconField(n));
        EXPECT_EQ(ref.kind, IconRef::Kind::BuiltIn) << n;
        EXPECT_EQ(ref.number, n);
    }
    EXPECT_EQ(BuiltInIconField(5), L"**5");
    EXPECT_EQ(IconFolderOf(L"C:\\Qiko"), L"C:\\Qiko\\Icons");
    EXPECT_EQ(IconFilePath(L"C:\\Qiko", L"mail.bmp"), L"C:\\Qiko\\Icons\\mail.bmp");
}

// Numbers count from 1, so 57 lies at 56 * 16 = 896 and 101 starts the second row. The cell size
// is 16 unless given, and scales both coordinates: 200 at size 32 is 99 * 32 = 3168 across and 32
// down. Numbers outside 1 to 200 and a size of 0 have no cell.
TEST(IconField, BuiltInIconsLieInTwoRowsOfAHundred) {
    EXPECT_EQ(BuiltInIconCell(1), (CellPos{0, 0}));
    EXPECT_EQ(BuiltInIconCell(57), (CellPos{896, 0}));
    EXPECT_EQ(BuiltInIconCell(100), (CellPos{1584, 0}));
    EXPECT_EQ(BuiltInIconCell(101), (CellPos{0, 16}));
    EXPECT_EQ(BuiltInIconCell(200), (CellPos{1584, 16}));
    EXPECT_EQ(BuiltInIconCell(0), std::nullopt);
    EXPECT_EQ(BuiltInIconCell(201), std::nullopt);
    // The larger strips hold the same icons at the same places of their larger cells.
    EXPECT_EQ(BuiltInIconCell(57, 32), (CellPos{1792, 0}));
    EXPECT_EQ(BuiltInIconCell(100, 24), (CellPos{2376, 0}));
    EXPECT_EQ(BuiltInIconCell(101, 24), (CellPos{0, 24}));
    EXPECT_EQ(BuiltInIconCell(200, 32), (CellPos{3168, 32}));
    EXPECT_EQ(BuiltInIconCell(201, 32), std::nullopt);
    EXPECT_EQ(BuiltInIconCell(3, 0), std::nullopt);
}

// The difference may go either way but must stay below ten seconds: one tick less still matches,
// exactly ten does not. A cache time of 0 lies far outside that range.
TEST(BarCache, BelongsToTheSettingsFileWrittenWithinTenSeconds) {
    constexpr std::int64_t s = 10'000'000;  // one second
    const std::int64_t ini = 133'000'000'000'000'000;
    EXPECT_TRUE(CacheTimeMatches(ini, ini));
    EXPECT_TRUE(CacheTimeMatches(ini, ini + 10 * s - 1));
    EXPECT_TRUE(CacheTimeMatches(ini, ini - 5 * s));
    EXPECT_FALSE(CacheTimeMatches(ini, ini + 10 * s));
    EXPECT_FALSE(CacheTimeMatches(ini, ini - 10 * s));
    EXPECT_FALSE(CacheTimeMatches(ini, 0));
}

// Windows as x ranges: [from, to) -> id.
struct FakeDesktop {
    // A window reaches to the next key, and the last one has no right end. Id 0 stands for a
    // stretch without a window.
    std::map<std::int32_t, std::uintptr_t> startsAt;  // x where a window begins
    std::vector<std::pair<std::int32_t, std::int32_t>> visited;
    std::vector<std::uintptr_t> asked;
    std::uintptr_t At(std::int32_t x, std::int32_t y) {
        visited.push_back({x, y});
        // upper_bound finds the first window starting after x, so the one before it covers x. If
        // there is none before it, x lies left of every window and the answer is 0. y is recorded
        // but does not affect the answer.
        auto it = startsAt.upper_bound(x);
        return it == startsAt.begin() ? 0 : std::prev(it)->second;
    }
    // visited and asked are not cleared between walks, so a fresh desktop is needed for each walk
    // whose records are checked.
    int Walk(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t step) {
        return WalkRepaintPoints(
            x1, y1, x2, y2, step, [this](std::int32_t x, std::int32_t y) { return At(x, y); },
            [this](std::uintptr_t w) { asked.push_back(w); });
    }
};

// The points are 0, 8, 16 and so on. Window 2, starting at 30, is met at 32, and window 1 again at
// 64. A window is compared with the one just before it, not with all those asked, so window 1 is
// asked twice. The last point is 96, as 104 would pass 100.
TEST(RepaintUnder, AsksEachWindowOncePerStretch) {
    FakeDesktop d{{{0, 1}, {30, 2}, {60, 1}}};
    EXPECT_EQ(d.Walk(0, 22, 100, 22, 8), 3);
    EXPECT_EQ(d.asked, (std::vector<std::uintptr_t>{1, 2, 1}));
    EXPECT_EQ(d.visited.back().first, 96) << "stops past the end point";
    for (auto [x, y] : d.visited) EXPECT_EQ(y, 22);
}

TEST(RepaintUnder, StopsWhereNoWindowIsAndForASinglePoint) {
    FakeDesktop gap{{{0, 1}, {40, 0}, {50, 2}}};
    // The point at 40 finds no window, which ends the walk, so window 2 from 50 onwards is not
    // asked although it lies before the end point.
    EXPECT_EQ(gap.Walk(0, 5, 100, 5, 8), 1);
    EXPECT_EQ(gap.visited.back().first, 40);

    // Start and end are the same point; it must still be visited once.
    FakeDesktop single{{{0, 7}}};
    EXPECT_EQ(single.Walk(10, 3, 10, 3, 8), 1);
    EXPECT_EQ(single.visited.size(), 1u);

    FakeDesktop none{{{50, 7}}};
    EXPECT_EQ(none.Walk(10, 3, 100, 3, 8), 0);
}

TEST(RepaintUnder, WalksDownAColumnAndNeverHangsOnAZeroStep) {
    FakeDesktop d{{{0, 4}}};
    EXPECT_EQ(d.Walk(500, 0, 500, 19, 9), 1);
    EXPECT_EQ(d.visited, (std::vector<std::pair<std::int32_t, std::int32_t>>{{500, 0}, {500, 9}, {500, 18}}));
    FakeDesktop z{{{0, 4}}};
    // A step of 0 advances by one pixel: the points 0 to 5 make six visits, all on the same
    // window, which is therefore asked once.
    EXPECT_EQ(z.Walk(0, 0, 5, 0, 0), 1);
    EXPECT_EQ(z.visited.size(), 6u);
}

}  // namespace
