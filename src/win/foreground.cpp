/*
 * Records which windows held the foreground and gives it back to the newest one still alive. The
 * history stores plain handle values, so a window may be gone by the time it is asked for.
 */
#include "win/foreground.h"

#include "win/window_utils.h"

namespace {

RecentForeground::Handle ToHandle(HWND w) { return reinterpret_cast<RecentForeground::Handle>(w); }
HWND ToWindow(RecentForeground::Handle h) { return reinterpret_cast<HWND>(h); }

}  // namespace

void ForegroundHistory::Remember() {
    HWND current = CurrentForeground();
    if (current && !IsOwnWindow(current)) m_recent.Remember(ToHandle(current));
}

HWND ForegroundHistory::Last() const {
    return ToWindow(m_recent.Last([](RecentForeground::Handle h) { return IsWindow(ToWindow(h)) != 0; }));
}

void ForegroundHistory::SetLast(HWND window) {
    if (window)
        m_recent.Remember(ToHandle(window));
    else
        m_recent.Clear();
}

void ForegroundHistory::Restore() const {
    HWND current = CurrentForeground();
    // Another program's foreground window is left alone, and so is one that is already the newest
    // entry.
    if ((!current || IsOwnWindow(current)) && ToHandle(current) != m_recent.First()) {
        if (HWND last = Last()) ForceForeground(last);
    }
}
