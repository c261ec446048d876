#pragma once
#include <windows.h>

#include "win/recent_foreground.h"

// The windows the user worked in, so that the bar can hand the focus back.
class ForegroundHistory {
public:
    // Puts the current foreground window first, unless it is one of the program's own.
    void Remember();
    // The newest window that still exists; null when none does.
    HWND Last() const;
    // With a window: puts it first. With none: forgets every window.
    void SetLast(HWND window);
    // Forgets the newest window only.
    void ForgetFirst() { m_recent.ForgetFirst(); }
    // Hands the foreground back when the program itself holds it.
    void Restore() const;

private:
    RecentForeground m_recent;
};
