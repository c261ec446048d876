/*
 * Pins down how the bar finds its screen and how much of its window may show there. A setting's
 * text is parsed to a ScreenChoice, and BarMonitorIndex matches it against a list of monitors and
 * a ScreenQuery, giving an index into that list. Further tests cover the numbering of screens, the
 * round trip through the settings text, and the two cut functions, which keep the bar's hidden
 * rows from appearing on a neighbouring screen. The monitors are made up, so the results do not
 * depend on the displays connected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/lists.h"
#include "core/options.h"
#include "core/screen_choice.h"
#include "core/settings_format.h"

namespace {

// Builds a monitor from its top left corner and its size. Right and bottom are exclusive: a screen
// 1280 wide at 0 ends where one with left 1280 begins. The work area is the whole rectangle, as if
// no taskbar took any of it.
MonitorFacts Screen(const wchar_t* name, std::int32_t left, std::int32_t top, std::int32_t width,
                    std::int32_t height, bool primary = false) {
    MonitorFacts m;
    m.rect = {left, top, left + width, top + height};
    m.work = m.rect;
    m.name = name;
    m.primary = primary;
    return m;
}

// Three screens in a row: kLeft covers columns -1920 to 0, kMain 0 to 1280 and kRight 1280 to
// 2304. kRight is 32 rows shorter than kMain, which leaves a strip below it that belongs to no
// screen; the pointer test uses it.
const MonitorFacts kMain = Screen(L"\\\\.\\DISPLAY1", 0, 0, 1280, 800, true);
const MonitorFacts kRight = Screen(L"\\\\.\\DISPLAY2", 1280, 0, 1024, 768);
const MonitorFacts kLeft = Screen(L"\\\\.\\DISPLAY3", -1920, 0, 1920, 1080);

// Turns an index into a name, so that a failed check shows which screen was picked. An index
// outside the list, such as -1, gives "(none)" instead of reading past the vector.
std::wstring NameOf(const std::vector<MonitorFacts>& monitors, std::int32_t index) {
    return index >= 0 && index < static_cast<std::int32_t>(monitors.size()) ? monitors[index].name : L"(none)";
}

// Each text is parsed, then written back. The written form can differ from the text read, because
// case and blanks are normalised and junk is dropped. In a Given choice the number 0 means that no
// usable number was there and only the name counts, which is why "0" by itself ends up as the
// primary screen.
TEST(ScreenChoiceValue, ReadsWhatItWritesAndTakesJunkForThePrimaryScreen) {
    struct Case {
        const wchar_t* text;
        ScreenChoice choice;
        const wchar_t* written;  // what the choice is written back as
    } cases[] = {
        {L"", {}, L""},
        {L"   ", {}, L""},
        {L"Pointer", {ScreenMode::UnderPointer, 0, L""}, L"Pointer"},
        {L"pointer", {ScreenMode::UnderPointer, 0, L""}, L"Pointer"},
        {L"2,\\\\.\\DISPLAY2", {ScreenMode::Given, 2, L"\\\\.\\DISPLAY2"}, L"2,\\\\.\\DISPLAY2"},
        {L" 3 , \\\\.\\DISPLAY7 ", {ScreenMode::Given, 3, L"\\\\.\\DISPLAY7"}, L"3,\\\\.\\DISPLAY7"},
        // Written by hand: the number alone, or the name alone.
        {L"2", {ScreenMode::Given, 2, L""}, L"2"},
        {L",\\\\.\\DISPLAY2", {ScreenMode::Given, 0, L"\\\\.\\DISPLAY2"}, L",\\\\.\\DISPLAY2"},
        // A number that is none keeps the name; nothing usable at all is the primary screen.
        {L"x,\\\\.\\DISPLAY2", {ScreenMode::Given, 0, L"\\\\.\\DISPLAY2"}, L",\\\\.\\DISPLAY2"},
        {L"0", {}, L""},
        {L"-1", {}, L""},
        {L"abc", {}, L""},
        {L",", {}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScreenChoice read = ParseScreenChoice(c.text);
        EXPECT_EQ(read, c.choice);
        EXPECT_EQ(FormatScreenChoice(read), c.written);
    }
}

TEST(ScreenChoiceValue, TheSettingsFileKeepsItAndOlderFilesMeanThePrimaryScreen) {
    ItemLists lists;
    NameLists(lists, true);
    Options o;
    ParseSettingsText(L"[Settings]\r\nAutoRed=1\r\nBarScreen=2,\\\\.\\DISPLAY2\r\n", lists, o, SystemTraits{});
    EXPECT_EQ(o.BarScreen, L"2,\\\\.\\DISPLAY2");
    // The line breaks in the searched text make sure that the entry stands on a line of its own.
    EXPECT_NE(FormatSettingsText(lists, o).find(L"\r\nBarScreen=2,\\\\.\\DISPLAY2\r\n"), std::wstring::npos);
    // Importing a file of a version before the choice existed: the primary screen, as it had.
    ParseSettingsText(L"[Settings]\r\nAutoRed=1\r\n", lists, o, SystemTraits{});
    // The same Options object still held DISPLAY2 from the first reading, so the empty value shows
    // that a missing key resets the choice rather than leaving the old one.
    EXPECT_EQ(o.BarScreen, L"");
    // The primary screen writes no line, so the file is the one older versions write.
    EXPECT_EQ(FormatSettingsText(lists, o).find(L"BarScreen"), std::wstring::npos);
}

// The list is passed in mixed order. The left edge decides first: -1920, then 0 twice, then 1280.
// kMain and the screen below it share left 0, so their tops, 0 and 800, settle the order. The
// number a user sees is the index here plus one.
TEST(ScreenNumbers, FollowTheDeskLeftToRightThenTopToBottom) {
    const MonitorFacts below = Screen(L"B", 0, 800, 1280, 800);
    const std::vector<MonitorFacts> numbered = NumberedMonitors({kRight, below, kMain, kLeft});
    ASSERT_EQ(numbered.size(), 4u);
    EXPECT_EQ(numbered[0].name, kLeft.name);
    EXPECT_EQ(numbered[1].name, kMain.name);
    EXPECT_EQ(numbered[2].name, L"B");
    EXPECT_EQ(numbered[3].name, kRight.name);
}

// The result is an index into the list as passed, not a screen number. Without its flag kMain is
// still found by its place at the origin. kRight alone has neither, and index 0 is returned so
// that a list with a screen in it still yields one.
TEST(PrimaryScreen, IsTheFlaggedOneElseTheOneAtTheOrigin) {
    EXPECT_EQ(PrimaryMonitorIndex(std::vector<MonitorFacts>{kLeft, kMain, kRight}), 1);
    MonitorFacts unflagged = kMain;
    unflagged.primary = false;
    EXPECT_EQ(PrimaryMonitorIndex(std::vector<MonitorFacts>{kRight, unflagged}), 1);
    EXPECT_EQ(PrimaryMonitorIndex(std::vector<MonitorFacts>{kRight}), 0);
    EXPECT_EQ(PrimaryMonitorIndex(std::vector<MonitorFacts>{}), -1);
}

// When the value has a name, the name alone decides; the number counts only without one. What
// cannot be found falls back to the primary screen. For example, "1" among three screens is
// DISPLAY3, the leftmost, while "5" among two is DISPLAY1.
TEST(BarScreen, FollowsTheChoiceAmongTheScreensConnected) {
    const std::vector<MonitorFacts> two{kMain, kRight};
    const std::vector<MonitorFacts> three{kLeft, kMain, kRight};
    struct Case {
        const char* what;
        std::vector<MonitorFacts> monitors;
        const wchar_t* value;
        const wchar_t* expected;
    } cases[] = {
        {"primary by default", two, L"", L"\\\\.\\DISPLAY1"},
        {"a given screen", two, L"2,\\\\.\\DISPLAY2", L"\\\\.\\DISPLAY2"},
        {"the name is compared without case", two, L"2,\\\\.\\display2", L"\\\\.\\DISPLAY2"},
        // A third screen plugged in left of the others takes number 1: the name still finds it.
        {"the name wins over a number that moved", three, L"2,\\\\.\\DISPLAY2", L"\\\\.\\DISPLAY2"},
        {"a screen the display lacks", std::vector<MonitorFacts>{kMain}, L"2,\\\\.\\DISPLAY2", L"\\\\.\\DISPLAY1"},
        // Another screen now has the number of the missing one: it does not stand in for it.
        {"a missing name is not replaced by its number", std::vector<MonitorFacts>{kMain, kLeft},
         L"2,\\\\.\\DISPLAY2", L"\\\\.\\DISPLAY1"},
        {"a number alone", three, L"1", L"\\\\.\\DISPLAY3"},
        {"a number past the screens", two, L"5", L"\\\\.\\DISPLAY1"},
        {"the pointer mode at start, pointer unknown", two, L"Pointer", L"\\\\.\\DISPLAY1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The default query knows neither a pointer position nor a current screen.
        const std::int32_t index = BarMonitorIndex(c.monitors, ParseScreenChoice(c.value), ScreenQuery{});
        EXPECT_EQ(NameOf(c.monitors, index), c.expected);
    }
    // Without monitors there is no primary screen to fall back on either, so a caller has to
    // handle -1 before using the index.
    EXPECT_EQ(BarMonitorIndex(std::vector<MonitorFacts>{}, ParseScreenChoice(L"2"), ScreenQuery{}), -1);
}

// The display changes one after another; after each the bar looks for its screen again.
TEST(BarScreen, GoesToThePrimaryScreenWhileItsScreenIsGoneAndBackWhenItReturns) {
    // The same name with a new size, 1600 by 1200. Only rect changes; work keeps the old size.
    MonitorFacts rightAtOtherResolution = kRight;
    rightAtOtherResolution.rect.right = rightAtOtherResolution.rect.left + 1600;
    rightAtOtherResolution.rect.bottom = 1200;
    // The same name at left -1024, which makes it number 1 while the choice still says 2.
    MonitorFacts rightElsewhere = Screen(kRight.name.c_str(), -1024, 0, 1024, 768);
    struct Step {
        const char* what;
        std::vector<MonitorFacts> monitors;
        const wchar_t* expected;
    } steps[] = {
        {"both connected", {kMain, kRight}, L"\\\\.\\DISPLAY2"},
        {"the screen unplugged", {kMain}, L"\\\\.\\DISPLAY1"},
        {"another screen plugged into a free output", {kMain, kLeft}, L"\\\\.\\DISPLAY1"},
        {"the screen back", {kMain, kLeft, kRight}, L"\\\\.\\DISPLAY2"},
        {"its resolution changed", {kMain, rightAtOtherResolution}, L"\\\\.\\DISPLAY2"},
        {"moved to the other side and reported first", {rightElsewhere, kMain}, L"\\\\.\\DISPLAY2"},
    };
    // Parsed once and used for all steps: the choice outlives the absence of its screen, and that
    // is what brings the bar back.
    const ScreenChoice choice = ParseScreenChoice(L"2,\\\\.\\DISPLAY2");
    std::wstring current;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ScreenQuery query;
        // Hands on the screen where the previous step ended, empty at first. With a given screen
        // this must not hold the bar: it is DISPLAY1 after the unplugging, yet the bar has to go
        // back to DISPLAY2.
        query.current = current;
        const std::int32_t index = BarMonitorIndex(s.monitors, choice, query);
        EXPECT_EQ(NameOf(s.monitors, index), s.expected);
        current = NameOf(s.monitors, index);
    }
}

// The bar changes screens when the pointer is fewer than edge rows below the top of the screen it
// is on: at row 1 an edge of 1 is missed and an edge of 2 is hit. Otherwise the bar stays on its
// current screen, as long as that is connected. Column 2303 is the last of kRight, since 1280 +
// 1024 = 2304 is exclusive, and row 790 is past its bottom at 768.
TEST(BarScreen, UnderThePointerMovesOnlyWhenThePointerComesToAScreensTopEdge) {
    const std::vector<MonitorFacts> two{kMain, kRight};
    const ScreenChoice pointer = ParseScreenChoice(L"Pointer");
    struct Case {
        const char* what;
        std::int32_t x, y;
        const wchar_t* current;
        std::int32_t edge;
        const wchar_t* expected;
    } cases[] = {
        {"top edge of the other screen", 1500, 0, L"\\\\.\\DISPLAY1", 1, L"\\\\.\\DISPLAY2"},
        {"its last column still counts", 2303, 0, L"\\\\.\\DISPLAY1", 1, L"\\\\.\\DISPLAY2"},
        {"inside the other screen, below its edge", 1500, 1, L"\\\\.\\DISPLAY1", 1, L"\\\\.\\DISPLAY1"},
        {"an edge of two rows at 192 DPI", 1500, 1, L"\\\\.\\DISPLAY1", 2, L"\\\\.\\DISPLAY2"},
        {"back at the primary screen's edge", 10, 0, L"\\\\.\\DISPLAY2", 1, L"\\\\.\\DISPLAY1"},
        {"in the middle of the primary screen", 10, 400, L"\\\\.\\DISPLAY2", 1, L"\\\\.\\DISPLAY2"},
        {"below the shorter screen: on none", 1500, 790, L"\\\\.\\DISPLAY2", 1, L"\\\\.\\DISPLAY2"},
        {"its screen gone", 10, 400, L"\\\\.\\DISPLAY9", 1, L"\\\\.\\DISPLAY1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenQuery query;
        query.pointer = std::pair{c.x, c.y};
        query.current = c.current;
        query.edgeHeight = c.edge;
        EXPECT_EQ(NameOf(two, BarMonitorIndex(two, pointer, query)), c.expected);
    }
}

// --- What of the bar's window shows on its own screen ---

const MonitorFacts kBelow = Screen(L"\\\\.\\DISPLAY2", 0, 800, 1024, 768);
// Both screens above end at row 0, where kMain begins, but kNarrowAbove is only 900 columns wide,
// so nothing lies above the rest of kMain. They share a name with kBelow and kRight, which does no
// harm while a list holds just one of them.
const MonitorFacts kAbove = Screen(L"\\\\.\\DISPLAY2", 0, -800, 1280, 800);
const MonitorFacts kNarrowAbove = Screen(L"\\\\.\\DISPLAY2", 0, -768, 900, 768);

// Text makes a mismatch readable and keeps two results apart: no value means that the window needs
// no cut, while an empty rectangle, still printed as four numbers, means that nothing of it may
// show.
std::string Describe(const std::optional<ScreenRect>& cut) {
    if (!cut) return "no cut";
    return std::to_string(cut->left) + "," + std::to_string(cut->top) + "-" + std::to_string(cut->right) +
           "," + std::to_string(cut->bottom);
}

// A cut is the part of the window that may show, counted from the window's own top left corner.
// Traced for the reduced bar on kBelow: the window covers rows 780 to 801 and the screen starts at
// 800, so the first 800 - 780 = 20 rows are hidden and the cut runs from row 20 to 21.
TEST(ScreenCut, OnlyTheRowsOnItsOwnScreenShowWhileAnotherScreenWouldShowTheRest) {
    using Cut = std::optional<ScreenRect>;
    const std::vector<MonitorFacts> single{kMain};
    // The cut works for columns too: a window from 1200 to 1300 on kMain reaches into kRight, so
    // 1280 - 1200 = 80 columns remain.
    const std::vector<MonitorFacts> sideBySide{kMain, kRight};
    const std::vector<MonitorFacts> belowMain{kMain, kBelow};
    const std::vector<MonitorFacts> aboveMain{kAbove, kMain};
    // A window from column 850 to 1222 lies under the upper screen only up to 900, yet its hidden
    // rows are cut across the full width of 372. One that starts at 950 does not meet that screen
    // and stays whole.
    const std::vector<MonitorFacts> narrowAbove{kNarrowAbove, kMain};
    struct Case {
        const char* what;
        std::vector<MonitorFacts> monitors;
        ScreenRect screen;
        ScreenRect window;
        Cut expected;
    } cases[] = {
        // clang-format off
        // The rows above the top edge show nowhere: the window stays whole, as it always was.
        {"one screen, reduced", single, kMain.rect, {1000, -20, 1222, 1}, std::nullopt},
        {"one screen, shown", single, kMain.rect, {1000, 0, 1222, 20}, std::nullopt},
        {"side by side, reduced on the second", sideBySide, kRight.rect, {2100, -20, 2246, 1}, std::nullopt},
        {"side by side, reduced on the primary", sideBySide, kMain.rect, {1000, -20, 1222, 1}, std::nullopt},
        // A screen above: its bottom rows would show the bar's hidden rows.
        {"below the primary, reduced", belowMain, kBelow.rect, {800, 780, 966, 801}, ScreenRect{0, 20, 166, 21}},
        {"below the primary, half way up", belowMain, kBelow.rect, {800, 791, 966, 811}, ScreenRect{0, 9, 166, 20}},
        {"below the primary, shown", belowMain, kBelow.rect, {800, 800, 966, 820}, std::nullopt},
        {"below the primary, all above its screen", belowMain, kBelow.rect, {800, 780, 966, 800}, ScreenRect{}},
        {"a screen above the primary", aboveMain, kMain.rect, {800, -20, 966, 1}, ScreenRect{0, 20, 166, 21}},
        {"bar on the upper screen, nothing above it", aboveMain, kAbove.rect, {1000, -820, 1222, -799},
         std::nullopt},
        // Only where the upper screen reaches.
        {"beside the narrower screen above", narrowAbove, kMain.rect, {950, -20, 1222, 1}, std::nullopt},
        {"partly under the narrower screen above", narrowAbove, kMain.rect, {850, -20, 1222, 1},
         ScreenRect{0, 20, 372, 21}},
        // Sideways too: a row reaching into the screen beside.
        {"reaching into the screen beside", sideBySide, kMain.rect, {1200, 0, 1300, 20}, ScreenRect{0, 0, 80, 20}},
        {"no window", belowMain, kBelow.rect, {800, 780, 800, 801}, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Describe(ScreenCut(c.window, c.screen, c.monitors)), Describe(c.expected));
    }
}

// The cut is the part of the window that is on its screen both before and after the move, so
// neither place lets a row onto the neighbour. For the step down from 785 to 786, 15 rows are
// above kBelow before and 14 after; the larger number counts and the cut starts at row 15.
TEST(ScreenCut, WhileMovingItKeepsTheWindowOnItsScreenAtBothPlaces) {
    using Cut = std::optional<ScreenRect>;
    const std::vector<MonitorFacts> belowMain{kMain, kBelow};
    const std::vector<MonitorFacts> single{kMain};
    struct Case {
        const char* what;
        std::vector<MonitorFacts> monitors;
        ScreenRect screen;
        // Desktop coordinates of the two places. The size may change as well: one case shrinks
        // from 21 rows to 20 and ends wholly above kBelow, so the places have no visible row in
        // common and the cut is empty.
        ScreenRect before, after;
        Cut expected;
    } cases[] = {
        // clang-format off
        {"one screen, sliding up", single, kMain.rect, {800, 0, 966, 20}, {800, -1, 966, 19}, std::nullopt},
        // Up: the row leaving the screen is hidden before the window moves.
        {"first step up", belowMain, kBelow.rect, {800, 800, 966, 820}, {800, 799, 966, 819},
         ScreenRect{0, 1, 166, 20}},
        {"a later step up", belowMain, kBelow.rect, {800, 795, 966, 815}, {800, 794, 966, 814},
         ScreenRect{0, 6, 166, 20}},
        // Down: the row coming onto the screen shows only once the window is there.
        {"a step down", belowMain, kBelow.rect, {800, 785, 966, 805}, {800, 786, 966, 806},
         ScreenRect{0, 15, 166, 20}},
        {"the last step down", belowMain, kBelow.rect, {800, 799, 966, 819}, {800, 800, 966, 820},
         ScreenRect{0, 1, 166, 20}},
        {"from the line to the full height above", belowMain, kBelow.rect, {800, 780, 966, 801},
         {800, 780, 966, 800}, ScreenRect{}},
        {"shown and staying", belowMain, kBelow.rect, {800, 800, 966, 820}, {790, 800, 966, 820}, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Describe(ScreenCutWhileMoving(c.before, c.after, c.screen, c.monitors)),
                  Describe(c.expected));
    }
}

}  // namespace
