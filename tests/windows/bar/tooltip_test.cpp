#include "bar/bar_tooltip.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "../gdi_test_support.h"

namespace {

TTTOOLINFOW FirstTool(HWND tooltip) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    SendMessageW(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool));
    return tool;
}

std::wstring TextOf(HWND tooltip, HWND bar) {
    std::vector<wchar_t> buffer(1024, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = bar;
    tool.uId = reinterpret_cast<UINT_PTR>(bar);
    tool.lpszText = buffer.data();
    SendMessageW(tooltip, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
    return buffer.data();
}

std::wstring ClassOf(HWND wnd) {
    wchar_t name[64] = {};
    GetClassNameW(wnd, name, 64);
    return name;
}

BOOL CALLBACK CountTooltipsOf(HWND wnd, LPARAM lp) noexcept {
    auto* search = reinterpret_cast<std::pair<HWND, int>*>(lp);
    if (GetWindow(wnd, GW_OWNER) == search->first && ClassOf(wnd) == TOOLTIPS_CLASSW) ++search->second;
    return TRUE;
}

int TooltipsOwnedBy(HWND bar) {
    std::pair<HWND, int> search{bar, 0};
    EnumThreadWindows(GetCurrentThreadId(), CountTooltipsOf, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

class Tooltip : public ::testing::Test {};

TEST_F(Tooltip, CreateMakesAnOwnedTooltipWithOneBlankToolCoveringTheBar) {
    TestWindow bar;
    ASSERT_TRUE(bar.get());
    HWND tip = CreateTooltip(bar.get());
    ASSERT_TRUE(tip);
    EXPECT_EQ(ClassOf(tip), L"tooltips_class32");
    EXPECT_EQ(GetWindow(tip, GW_OWNER), bar.get());
    EXPECT_TRUE(GetWindowLongW(tip, GWL_STYLE) & TTS_ALWAYSTIP);
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 20000);
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 600);

    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    const TTTOOLINFOW tool = FirstTool(tip);
    EXPECT_EQ(tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS), static_cast<UINT>(TTF_IDISHWND | TTF_SUBCLASS));
    EXPECT_EQ(tool.hwnd, bar.get());
    EXPECT_EQ(tool.uId, reinterpret_cast<UINT_PTR>(bar.get()));
    EXPECT_EQ(TextOf(tip, bar.get()), L" ");

    EXPECT_EQ(CreateTooltip(nullptr), nullptr);
}

TEST_F(Tooltip, SetTooltipTextReplacesTheTextOfTheOneTool) {
    TestWindow bar;
    HWND tip = CreateTooltip(bar.get());
    ASSERT_TRUE(tip);
    const std::wstring texts[] = {L" Editor ", L" Men\u00FC ", L" Menu ", std::wstring(300, L'x'), L""};
    for (const std::wstring& text : texts) {
        SetTooltipText(tip, text);
        EXPECT_EQ(TextOf(tip, bar.get()), text);
        EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    }
    SetTooltipText(nullptr, L" x ");  // no tooltip: nothing to do
}

TEST_F(Tooltip, FirstShownTextMakesTheOneTooltipAndLaterTextsReuseIt) {
    TestWindow bar;
    BarTooltip tooltip;
    // The option alone makes nothing: a bar that is never hovered never loads the controls.
    SetTooltip(tooltip, true);
    EXPECT_EQ(tooltip.window, nullptr);
    EXPECT_EQ(TooltipsOwnedBy(bar.get()), 0);

    Show_ToolTip(tooltip, bar.get(), L" Editor ");
    ASSERT_TRUE(tooltip.window);
    HWND first = tooltip.window;
    EXPECT_EQ(GetWindow(first, GW_OWNER), bar.get());
    EXPECT_EQ(TextOf(first, bar.get()), L" Editor ");

    Show_ToolTip(tooltip, bar.get(), L" Men\u00FC ");
    EXPECT_EQ(tooltip.window, first);
    EXPECT_EQ(TextOf(first, bar.get()), L" Men\u00FC ");
    EXPECT_EQ(TooltipsOwnedBy(bar.get()), 1);

    // Switching the option off keeps the tooltip but forgets its slot.
    tooltip.slot = 4;
    SetTooltip(tooltip, false);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_EQ(tooltip.slot, -1);
    SetTooltip(tooltip, true);
    EXPECT_EQ(tooltip.window, first);
    EXPECT_EQ(TooltipsOwnedBy(bar.get()), 1);
}

TEST_F(Tooltip, GoesWithTheBarWindowAndIsMadeAgainForANewBar) {
    BarTooltip tooltip;
    HWND old = nullptr;
    {
        TestWindow bar;
        Show_ToolTip(tooltip, bar.get(), L" Old ");
        old = tooltip.window;
        ASSERT_TRUE(old);
    }
    EXPECT_FALSE(IsWindow(old));

    TestWindow bar;
    Show_ToolTip(tooltip, bar.get(), L" New ");
    ASSERT_TRUE(tooltip.window);
    EXPECT_TRUE(IsWindow(tooltip.window));
    EXPECT_EQ(GetWindow(tooltip.window, GW_OWNER), bar.get());
    EXPECT_EQ(TextOf(tooltip.window, bar.get()), L" New ");
}

// The bar stands at a known place, the pointer rests on it and moves a little, as a user's would.
class TooltipUnderThePointer : public Tooltip {
protected:
    void SetUp() override {
        ShowWindow(bar.get(), SW_SHOWNOACTIVATE);
        SetWindowPos(bar.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The pointer comes from outside onto the bar, and every move it made there has arrived.
    void PointerOntoTheBar() {
        SetCursorPos(1000, 700);
        PumpFor(300);
        SetCursorPos(200, 10);
        PumpFor(300);
    }
    // Comes from outside and hovers over the bar; whether the tip came up within the time.
    bool HoverShows(DWORD timeoutMs) {
        PointerOntoTheBar();
        // The tooltip watches the bar's own mouse messages; each one starts its delay again,
        // so the pointer moves a little and then rests.
        for (int step = 0; step < 3; ++step) {
            SendMessageW(bar.get(), WM_MOUSEMOVE, 0, MAKELPARAM(100 + step, 10));
            PumpFor(20);
        }
        return PumpUntil([this] { return IsWindowVisible(tip) != FALSE; }, timeoutMs);
    }
    void TearDown() override { SetCursorPos(1000, 700); }
    TestWindow bar{100, 0, 300, 22, WS_EX_TOOLWINDOW};
    HWND tip = nullptr;
};

TEST_F(TooltipUnderThePointer, ShowsItsTextAfterItIsSetAndHidesWhenDeactivated) {
    tip = CreateTooltip(bar.get());
    ASSERT_TRUE(tip);
    SetTooltipText(tip, L" Notepad ");
    ASSERT_TRUE(HoverShows(3000));
    EXPECT_EQ(TextOf(tip, bar.get()), L" Notepad ");

    BarTooltip tooltip;
    tooltip.window = tip;
    tooltip.slot = 3;
    Hide_ToolTip(tooltip);
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(tooltip.slot, -1);
    // Switched off, hovering brings nothing up.
    EXPECT_FALSE(HoverShows(1500));

    // A new text switches it on again.
    SetTooltipText(tip, L" Men\u00FC ");
    EXPECT_TRUE(HoverShows(3000));
    EXPECT_EQ(TextOf(tip, bar.get()), L" Men\u00FC ");
}

// The bar's first move over a slot makes the tooltip; the pointer then rests, as a user's does,
// and no further move comes to start the tooltip's delay.
TEST_F(TooltipUnderThePointer, FirstTextMadeOnTheFirstMoveShowsWithoutAnotherMove) {
    PointerOntoTheBar();
    BarTooltip tooltip;
    Show_ToolTip(tooltip, bar.get(), L" Notepad ");
    ASSERT_TRUE(tooltip.window);
    tip = tooltip.window;
    EXPECT_TRUE(PumpUntil([this] { return IsWindowVisible(tip) != FALSE; }, 3000))
        << "the first tip needs a move";
    EXPECT_EQ(TextOf(tip, bar.get()), L" Notepad ");

    // The option switched off hides it, and hovering no longer brings its last text up.
    SetTooltip(tooltip, false);
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_FALSE(HoverShows(1500));
}

// A click on the bar hides the tooltip before its delay has run out; the tip must not come up
// afterwards over the menu the click opened.
TEST_F(TooltipUnderThePointer, HiddenWhileItsDelayRunsItStaysDownUntilTheNextText) {
    PointerOntoTheBar();
    BarTooltip tooltip;
    Show_ToolTip(tooltip, bar.get(), L" Menu ");
    ASSERT_TRUE(tooltip.window);
    tip = tooltip.window;
    PumpFor(150);
    ASSERT_FALSE(IsWindowVisible(tip)) << "shown before its delay";
    Hide_ToolTip(tooltip);
    EXPECT_FALSE(PumpUntil([this] { return IsWindowVisible(tip) != FALSE; }, 1500)) << "came up after hiding";

    Show_ToolTip(tooltip, bar.get(), L" Notepad ");
    EXPECT_TRUE(PumpUntil([this] { return IsWindowVisible(tip) != FALSE; }, 3000));
    EXPECT_EQ(TextOf(tip, bar.get()), L" Notepad ");
}

}  // namespace
