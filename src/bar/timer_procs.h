#pragma once
#include <windows.h>

// Delay between the main menu's exit command and closing the bar, so the menu has returned first.
inline constexpr UINT kDelayedUnloadMs = 10;

// Timer procedure: removes its own timer, then closes the bar window (BarWnd), which starts the
// shutdown.
void CALLBACK DelayedUnload(HWND, UINT, UINT_PTR, DWORD) noexcept;
