/*
 * Keeps a history of foreground windows in g_recent and gives the foreground back to the latest
 * one that still exists. RememberForeground leaves out the program's own windows, while
 * SetLastForeground stores whatever window it is given and clears the history on null.
 */
#include "app/foreground.h"

#include "app/recent_foreground.h"
#include "app/shell_hook.h"
#include "core/options.h"
#include "launch/window_utils.h"

namespace {

RecentForeground g_recent;

RecentForeground::Handle ToHandle(HWND w) { return reinterpret_cast<RecentForeground::Handle>(w); }
HWND ToWindow(RecentForeground::Handle h) { return reinterpret_cast<HWND>(h); }

}  // namespace

void RememberForeground() {
    HWND current = CurrentForeground();
    if (current && !IsOwnWindow(current)) g_recent.Remember(ToHandle(current));
}

HWND LastForeground() {
    return ToWindow(g_recent.Last([](RecentForeground::Handle h) { return IsWindow(ToWindow(h)) != 0; }));
}

void SetLastForeground(HWND window) {
    if (window)
        g_recent.Remember(ToHandle(window));
    else
        g_recent.Clear();
}

void RestoreFGWin() {
    HWND current = CurrentForeground();
    // Acts only when no window or one of the program's own is in front, so a switch to another
    // program is not undone. An own window that is itself the first entry keeps the foreground.
    if ((!current || IsOwnWindow(current)) && ToHandle(current) != g_recent.First()) {
        if (HWND last = LastForeground()) ForceForeground(last);
    }
}

void SetLastFGWin() {
    if (Opt.TaskbarTop && !IsSpecialWindow(CurrentForeground())) RaiseBarAboveTaskbar();
    if (HWND last = LastForeground()) ForceForeground(last);
}

void OnProgramActivated() {
    if (ConfigCommandRunning) return;
    if (HWND last = LastForeground()) ForceForeground(last);
}
