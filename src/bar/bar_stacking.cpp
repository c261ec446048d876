/*
 * Keeps the bar and taskbar stacked together, checks the spot beside the bar for a fullscreen
 * program, and hands the foreground back after a click.
 */
#include "bar/bar_stacking.h"

#include "bar/frm_buttons.h"
#include "win/foreground.h"
#include "win/window_rules.h"
#include "win/window_utils.h"

void RaiseBarAboveTaskbar(HWND bar) {
    if (!bar) return;
    if (IsShellBarWindow(WindowUnderCursor())) return;
    HWND foreground = GetForegroundWindow();
    if (IsOwnWindow(foreground) && foreground != bar) return;
    HWND taskbar = FindTaskbar();
    Sleep(10);
    SetWindowZOrder(bar, HWND_TOPMOST);
    // The bar has to be topmost by now: a window inserted behind a topmost one becomes topmost
    // too.
    if (taskbar) SetWindowZOrder(taskbar, bar);
}

bool UpdateFullscreenUnderBar(HWND bar, const PixelRect& screen, FullscreenOverride& override,
                              Options& options) {
    RECT barRect{};
    if (!bar || !GetWindowRect(bar, &barRect)) return false;
    // The row counts from the screen's top, so a reduced bar is probed at the same height: right
    // edge 300 and top 0 give (301, 11).
    HWND beside = WindowFromPoint(POINT{barRect.right + 1, screen.top + 11});
    HWND ancestor = TopVisibleAncestor(beside);
    HWND child = beside ? GetWindow(beside, GW_CHILD) : nullptr;

    WindowFacts facts = ReadWindowFacts(beside);
    BesideBarFacts judged;
    judged.videoNearby = IsVideoWindow(ancestor) || IsVideoWindow(beside) || IsVideoWindow(child);
    judged.style = facts.style;
    judged.fullscreen = beside && IsFullscreenWindow(facts, screen);
    judged.desktopNearby = IsDesktopWindow(std::wstring_view(facts.className)) || IsDesktopWindow(ancestor);

    return override.Update(FullscreenBesideBar(judged), options);
}

void frmButtons::SetLastFGWin() {
    if (m_state.Opt.TaskbarTop && !IsSpecialWindow(CurrentForeground())) RaiseBarAboveTaskbar(m_wnd);
    // With no remembered window the foreground stays as it is.
    if (HWND last = m_host.Foreground().Last()) ForceForeground(last);
}

LaunchOwner frmButtons::BarLaunchOwner() {
    // The callback captures this object, so it must not run after the bar is destroyed.
    return {m_wnd, [this] { SetLastFGWin(); }};
}
