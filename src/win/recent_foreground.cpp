/*
 * Keeps the recency order by shifting entries inside a fixed array, where 0 marks an empty place.
 */
#include "win/recent_foreground.h"

#include <algorithm>

void RecentForeground::Remember(Handle window) {
    if (window == 0) return;
    auto end = std::find(m_windows.begin(), m_windows.end(), window);
    if (end == m_windows.end()) --end;  // the oldest drops out
    // With A, B, C listed, remembering C shifts A and B back one place.
    std::move_backward(m_windows.begin(), end, end + 1);
    m_windows[0] = window;
}

RecentForeground::Handle RecentForeground::Last(const std::function<bool(Handle)>& stillAWindow) const {
    for (Handle w : m_windows)
        if (w != 0 && stillAWindow(w)) return w;
    return 0;
}
