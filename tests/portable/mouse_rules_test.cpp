#include "bar/mouse_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "item_rows.h"

namespace {

// Slots 0 and 1 are programs, 2 a separator, 3 a program; 4 is the main-menu slot.
const clsItems kRow = Row({L"Editor", L"Mail & News", L"-", L"Calc"});

TEST(ClickFilters, PressesCloserThan100MsAndRunsWithin400MsAreDropped) {
    ClickFilters f;
    EXPECT_TRUE(f.AcceptPress(5));  // the very first press counts, however early
    EXPECT_FALSE(f.AcceptPress(104));
    EXPECT_TRUE(f.AcceptPress(105));
    // A dropped press does not move the window of the filter.
    EXPECT_FALSE(f.AcceptPress(150));
    EXPECT_TRUE(f.AcceptPress(205));

    EXPECT_TRUE(f.AcceptRun(1000));
    EXPECT_FALSE(f.AcceptRun(1300));  // two clicks 300 ms apart run once
    EXPECT_FALSE(f.AcceptRun(1400));  // "more than" 400 ms
    EXPECT_TRUE(f.AcceptRun(1401));
    EXPECT_FALSE(f.AcceptRun(1700));
    EXPECT_TRUE(f.AcceptRun(1802));
}

TEST(ClickFilters, TicksBeyond32BitsStillCompare) {
    ClickFilters f;
    const std::uint64_t big = (std::uint64_t{1} << 32) - 50;
    EXPECT_TRUE(f.AcceptRun(big));
    EXPECT_FALSE(f.AcceptRun(big + 100));  // across the 32-bit boundary
    EXPECT_TRUE(f.AcceptRun(big + 401));
}

TEST(TooltipText, DescriptionInBlanksMenuWordInBothLanguagesNothingForSeparators) {
    EXPECT_EQ(TooltipTextFor(kRow, 0, true, true), L" Editor ");
    EXPECT_EQ(TooltipTextFor(kRow, 1, false, true), L" Mail & News ");
    EXPECT_EQ(TooltipTextFor(kRow, 2, true, true), L"");
    EXPECT_EQ(TooltipTextFor(kRow, 4, true, true), L" Menu ");
    EXPECT_EQ(TooltipTextFor(kRow, 4, false, true), L" Men\u00fc ");
    EXPECT_EQ(TooltipTextFor(kRow, 9, true, true), L" Menu ");  // right of the main-menu slot
    EXPECT_EQ(TooltipTextFor(kRow, -1, true, true), L"");
}

// A bar without buttons (none at all after a first start, or separators alone) says under its
// main-menu slot how to add them, unless the configuration is locked; one button ends it.
TEST(TooltipText, MenuSlotOfABarWithoutButtonsExplainsHowToAddThem) {
    const std::wstring hintEn =
        L" Menu \r\nTo add a button, drag a program, document or folder onto the bar,\r\n"
        L"or open this menu and choose Configure \u2192 Zelvorant, then Add.\r\n"
        L"Ctrl+click a button to change it; Ctrl+right-click it to add one after it.";
    struct Case {
        const char* what;
        clsItems buttons;
        bool explain;
        bool english;
        bool hint;
    };
    const Case cases[] = {
        {"no buttons", Row({}), true, true, true},
        {"separators alone", Row({L"-", L"-"}), true, true, true},
        {"no buttons, German", Row({}), true, false, true},
        {"configuration locked", Row({}), false, true, false},
        {"one button", Row({L"-", L"Editor"}), true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BarHoldsNoButtons(c.buttons), c.what != std::string("one button"));
        const std::wstring text = TooltipTextFor(c.buttons, c.buttons.Count(), c.english, c.explain);
        const std::wstring menu = c.english ? L" Menu " : L" Men\u00fc ";
        if (!c.hint) {
            EXPECT_EQ(text, menu);
        } else if (c.english) {
            EXPECT_EQ(text, hintEn);
        } else {
            EXPECT_TRUE(text.starts_with(menu + L"\r\nUm einen Button hinzuzuf\u00FCgen")) << text.size();
            EXPECT_NE(text.find(L"Anpassen \u2192 Buttonleiste"), std::wstring::npos);
        }
        // The slots of a row of separators keep showing nothing.
        if (c.buttons.Count() > 0 && c.hint)
            EXPECT_EQ(TooltipTextFor(c.buttons, 0, c.english, c.explain), L"");
    }
}

TEST(TooltipSteps, FollowThePointerAndSkipTheSlotJustRun) {
    using A = TooltipStep::Action;
    TooltipSlots s;  // right after creation
    struct Move {
        std::int32_t i;
        A action;
        std::wstring text;
        std::int32_t slotAfter;
    };
    const std::vector<Move> moves{
        {0, A::Show, L" Editor ", 0},
        {0, A::None, L"", 0},  // the same slot again changes nothing
        {2, A::SwitchOff, L"", 2},
        {4, A::Show, L" Menu ", 4},
        {-1, A::Hide, L"", -1},
        {4, A::Show, L" Menu ", 4},  // after hiding, the same slot shows again
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.i);
        const TooltipStep step = StepTooltip(s, kRow, m.i, true, true);
        EXPECT_EQ(step.action, m.action);
        EXPECT_EQ(step.text, m.text);
        EXPECT_EQ(s.slot, m.slotAfter);
    }

    // Slot 1 was just run: its text stays away until the pointer was elsewhere.
    s.slot = -1;
    s.activated = 1;
    EXPECT_EQ(StepTooltip(s, kRow, 1, true, true).action, A::None);
    EXPECT_EQ(s.slot, 1);
    EXPECT_EQ(s.activated, 1);
    EXPECT_EQ(StepTooltip(s, kRow, 3, false, true).text, L" Calc ");
    EXPECT_EQ(s.activated, -1);
    const TooltipStep back = StepTooltip(s, kRow, 1, false, true);
    EXPECT_EQ(back.action, A::Show);
    EXPECT_EQ(back.text, L" Mail & News ");
}

TEST(HoverFrame, FollowsThePointerButNeverSitsOnSeparatorsOrAPressedSlot) {
    struct Case {
        const char* what;
        HoverInput in;
        std::int32_t unraise, raise;
    };
    const std::vector<Case> cases{
        {"first slot, nothing raised", {-1, 0, -1, false}, -1, 0},
        {"to the next slot", {0, 1, -1, false}, 0, 1},
        {"same slot again", {1, 1, -1, false}, -1, -1},
        {"onto the separator", {1, 2, -1, false}, 1, -1},
        {"onto the main-menu slot", {3, 4, -1, false}, 3, 4},
        {"a slot is pressed", {-1, 3, 0, true}, -1, -1},
        {"the pressed slot keeps its look", {0, 1, 0, true}, -1, -1},
        {"pressed but drawn up again", {0, 1, 0, false}, 0, -1},
        {"something else is drawn pressed", {3, 1, -1, true}, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HoverChange change = HoverOverBar(kRow, c.in);
        EXPECT_EQ(change.unraise, c.unraise);
        EXPECT_EQ(change.raise, c.raise);
    }
    EXPECT_EQ(HoverLeftBar(kRow, {3, -1, -1, false}), 3);
    EXPECT_EQ(HoverLeftBar(kRow, {-1, -1, -1, false}), -1);
    EXPECT_EQ(HoverLeftBar(kRow, {3, -1, 3, true}), -1);
}

TEST(PressedSlot, PointerInsideTheSlotAndNotBelowTheBar) {
    // Slot from image x 22 to 43, bar 20 high.
    EXPECT_TRUE(PointerOnPressedSlot(22, 0, 22, 43, 20));
    EXPECT_TRUE(PointerOnPressedSlot(43, 20, 22, 43, 20));  // the line counts as the bar
    EXPECT_FALSE(PointerOnPressedSlot(21, 5, 22, 43, 20));
    EXPECT_FALSE(PointerOnPressedSlot(44, 5, 22, 43, 20));
    EXPECT_FALSE(PointerOnPressedSlot(30, 21, 22, 43, 20));
}

TEST(Release, RunsOnlyOverThePressedItemSlotWithinTheWindow) {
    struct Case {
        std::int32_t i, y, pressed;
        bool runs;
    };
    const std::vector<Case> cases{
        {1, 5, 1, true},    // released where pressed
        {2, 5, 1, false},   // on the neighbour
        {1, 20, 1, false},  // at the window's lower edge (20 high)
        {1, 60, 1, false},  // below the bar
        {4, 5, 4, false},   // the main-menu slot is no item
        {-1, 5, -1, false}, // left of the window
        {1, 5, -1, false},  // nothing pressed
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReleaseRunsSlot(c.i, c.y, 20, c.pressed, kRow.Count()), c.runs) << c.i << "," << c.y;
}

}  // namespace
