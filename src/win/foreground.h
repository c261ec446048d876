#pragma once
#include <windows.h>

// The windows the user worked in, so that the bar can hand the focus back.
void RememberForeground();
HWND LastForeground();
// With a window: puts it first. With none: forgets every window.
void SetLastForeground(HWND window);
void RestoreFGWin();
