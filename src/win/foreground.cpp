#include "win/foreground.h"

#include "win/recent_foreground.h"
#include "win/window_utils.h"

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
    if ((!current || IsOwnWindow(current)) && ToHandle(current) != g_recent.First()) {
        if (HWND last = LastForeground()) ForceForeground(last);
    }
}
