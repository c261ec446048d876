/*
 * Exercises the bar's window stacking with real top-level windows on the live desktop. The first
 * test moves the pointer and the foreground window step by step and checks when the bar becomes
 * topmost and what lies directly below it. The fixture tests put windows under a topmost bar and
 * repeat one update call, whose override state and options carry over from call to call. Stacking
 * order matters throughout, so the bar is raised again after a new topmost window appears.
 */
#include "bar/bar_stacking.h"

#include <gtest/gtest.h>

#include "../win/window_test_support.h"
#include "core/options.h"
#include "win/window_utils.h"

namespace {

// --- Stacking ---

TEST(RaiseBarAboveTaskbar, PutsTheTaskbarDirectlyBelowTheBar) {
    ScreenSize s = CurrentScreenSize();
    TestWindow taskbar = MakeWindow({.cls = L"Shell_TrayWnd",
                                     .style = WS_POPUP | WS_VISIBLE,
                                     .exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                                     .rect = {0, s.height - 30, s.width, s.height}});
    // Wine's own taskbar is a hidden window lower in the Z order.
    ASSERT_EQ(FindTaskbar(), taskbar.get());
    // Another topmost window above the taskbar, so that only an explicit move puts the taskbar
    // directly below the bar.
    TestWindow otherTopmost = MakeWindow({.style = WS_POPUP | WS_VISIBLE,
                                          .exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                                          .rect = {900, 100, 1000, 150}});
    // Starts without WS_EX_TOPMOST, so a later topmost state can only come from the call under
    // test.
    TestWindow bar =
        MakeWindow({.style = WS_POPUP | WS_VISIBLE, .exStyle = WS_EX_TOOLWINDOW, .rect = {100, 0, 400, 20}});
    TestWindow dialog = MakeWindow({.title = L"Options"});
    HelperProcess user(Token() + L" user program");
    ASSERT_NE(user.window(), nullptr);
    ASSERT_TRUE(SetCursorPos(400, 400));  // over the dialog

    // The pointer is away from the taskbar here, which leaves the dialog in front as the one
    // reason not to raise the bar.
    PutInFront(dialog.get());
    RaiseBarAboveTaskbar(bar.get());
    EXPECT_FALSE(IsTopmost(bar.get())) << "one of the program's dialogs is in front";

    // The middle of the 30 pixel strip: with a height of 768 the taskbar spans 738 to 768 and the
    // pointer lands on 753.
    ASSERT_TRUE(SetCursorPos(640, s.height - 15));  // over the taskbar
    PutInFront(user.window());
    RaiseBarAboveTaskbar(bar.get());
    EXPECT_FALSE(IsTopmost(bar.get())) << "the pointer is on the taskbar";

    // Both obstacles are gone now, so the same call has to raise the bar.
    ASSERT_TRUE(SetCursorPos(400, 400));
    RaiseBarAboveTaskbar(bar.get());
    EXPECT_TRUE(IsTopmost(bar.get()));
    // GW_HWNDNEXT gives the next window down. Had the taskbar stayed put, the other topmost window
    // could be found here instead.
    EXPECT_EQ(GetWindow(bar.get(), GW_HWNDNEXT), taskbar.get());
    EXPECT_EQ(GetForegroundWindow(), user.window()) << "the user's program keeps the front";

    // Undoes the previous raise; otherwise the last check would pass on leftover state.
    SetWindowZOrder(bar.get(), HWND_NOTOPMOST);
    PutInFront(bar.get());
    RaiseBarAboveTaskbar(bar.get());
    EXPECT_TRUE(IsTopmost(bar.get())) << "the bar itself in front";
}

// --- The fullscreen override ---

// Topmost below the bar, so that other programs' windows at the top edge do not get in between.
constexpr DWORD kAboveOthers = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;

class FullscreenUnderBar : public testing::Test {
protected:
    void SetUp() override {
        // Live and saved values start equal, and 2 and 4 differ from the 1 and 3 expected during
        // an override, so both the switch and the way back show up.
        m_options.AutoRed = m_options.AutoRedSaved = 2;
        m_options.LineColor = m_options.LineColorSaved = 4;
        m_bar = MakeWindow({.style = WS_POPUP | WS_VISIBLE,
                            .exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                            .rect = {100, 0, 300, 20}});
    }
    // The watch as the bar runs it, counting the changes it reports.
    bool Update() {
        const ScreenSize s = CurrentScreenSize();
        const bool changed =
            UpdateFullscreenUnderBar(m_bar.get(), {0, 0, s.width, s.height}, m_override, m_options);
        if (changed) ++m_changes;
        return changed;
    }
    Options m_options;  // the bar's options, fresh for each test
    // Passed to each update of a test, so a later call can tell a change from an unchanged
    // situation.
    FullscreenOverride m_override;
    int m_changes = 0;
    TestWindow m_bar;
};

TEST_F(FullscreenUnderBar, ABlackLineWhileAFullscreenWindowLiesBesideTheBar) {
    ScreenSize s = CurrentScreenSize();
    EXPECT_FALSE(Update()) << "nothing beside the bar yet";
    EXPECT_EQ(m_options.AutoRed, 2);
    EXPECT_EQ(m_options.LineColor, 4);

    TestWindow full = MakeWindow(
        {.style = WS_POPUP | WS_VISIBLE, .exStyle = kAboveOthers, .rect = {0, 0, s.width, s.height}});
    // The new window is topmost too and may lie over the bar; this puts the bar back on top with
    // the window beneath it.
    SetWindowZOrder(m_bar.get(), HWND_TOPMOST);
    EXPECT_TRUE(Update());
    EXPECT_EQ(m_options.AutoRed, 1);
    EXPECT_EQ(m_options.LineColor, 3);
    EXPECT_EQ(m_changes, 1);
    // The result reports a change, not whether the override is active: nothing moved since the
    // last call, so it is false while the options stay at 1 and 3.
    EXPECT_FALSE(Update()) << "unchanged";
    EXPECT_EQ(m_changes, 1);

    // Destroying the window ends the override, and the next update restores 2 and 4 and counts as
    // the second change.
    full.reset();
    EXPECT_TRUE(Update());
    EXPECT_EQ(m_options.AutoRed, 2);
    EXPECT_EQ(m_options.LineColor, 4);
    EXPECT_EQ(m_changes, 2);
}

// Each window is destroyed before the next is made, so every update judges one candidate.
TEST_F(FullscreenUnderBar, CaptionlessVideoCountsButDesktopsAndMaximizedWindowsDoNot) {
    ScreenSize s = CurrentScreenSize();
    TestWindow maximized = MakeWindow({.exStyle = kAboveOthers});
    ShowWindow(maximized.get(), SW_MAXIMIZE);
    SetWindowZOrder(m_bar.get(), HWND_TOPMOST);
    EXPECT_FALSE(Update()) << "a maximized window has caption buttons";
    maximized.reset();

    TestWindow desktop = MakeWindow({.cls = L"Progman",
                                     .style = WS_POPUP | WS_VISIBLE,
                                     .exStyle = kAboveOthers,
                                     .rect = {0, 0, s.width, s.height}});
    SetWindowZOrder(m_bar.get(), HWND_TOPMOST);
    EXPECT_FALSE(Update()) << "the shell's desktop covers the screen";
    desktop.reset();

    // Covers only part of the screen. It spans 250 to 700 and the bar 100 to 300, so they share 50
    // pixels at the top edge, which is enough to count.
    TestWindow video = MakeWindow({.title = L"Video",
                                   .style = WS_POPUP | WS_VISIBLE,
                                   .exStyle = kAboveOthers,
                                   .rect = {250, 0, 700, 300}});
    SetWindowZOrder(m_bar.get(), HWND_TOPMOST);
    EXPECT_TRUE(Update());
    EXPECT_EQ(m_options.AutoRed, 1);
    EXPECT_EQ(m_changes, 1);
}

}  // namespace
