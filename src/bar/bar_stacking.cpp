#include "bar/bar_stacking.h"

#include "core/program_state.h"
#include "bar/frm_buttons.h"
#include "core/options.h"
#include "win/foreground.h"
#include "win/window_rules.h"
#include "win/window_utils.h"

namespace {
FullscreenOverride g_fullscreenOverride;
}  // namespace

void RaiseBarAboveTaskbar(HWND bar) {
    if (!bar) return;
    if (IsShellBarWindow(WindowUnderCursor())) return;
    HWND foreground = GetForegroundWindow();
    if (IsOwnWindow(foreground) && foreground != bar) return;
    HWND taskbar = FindTaskbar();
    Sleep(10);
    SetWindowZOrder(bar, HWND_TOPMOST);
    if (taskbar) SetWindowZOrder(taskbar, bar);
}

bool UpdateFullscreenUnderBar(HWND bar) {
    RECT barRect{};
    if (!bar || !GetWindowRect(bar, &barRect)) return false;
    HWND beside = WindowFromPoint(POINT{barRect.right + 1, 11});
    HWND ancestor = TopVisibleAncestor(beside);
    HWND child = beside ? GetWindow(beside, GW_CHILD) : nullptr;

    WindowFacts facts = ReadWindowFacts(beside);
    BesideBarFacts judged;
    judged.videoNearby = IsVideoWindow(ancestor) || IsVideoWindow(beside) || IsVideoWindow(child);
    judged.style = facts.style;
    judged.fullscreen = beside && IsFullscreenWindow(facts, CurrentScreenSize());
    judged.desktopNearby = IsDesktopWindow(std::wstring_view(facts.className)) || IsDesktopWindow(ancestor);

    if (!g_fullscreenOverride.Update(FullscreenBesideBar(judged), Opt)) return false;
    return true;
}

void SetLastFGWin() {
    if (Opt.TaskbarTop && !IsSpecialWindow(CurrentForeground())) RaiseBarAboveTaskbar(BarWnd);
    if (HWND last = TheBar() ? TheBar()->Host().Foreground().Last() : nullptr) ForceForeground(last);
}

LaunchOwner BarLaunchOwner() {
    return {BarWnd, &SetLastFGWin};
}
