#pragma once
#include <windows.h>

// Delay between the main menu's exit command and closing the bar, so the menu has returned first.
inline constexpr UINT kDelayedUnloadMs = 10;

// The window DelayedUnload closes: the bar window, set when it is created, cleared when it goes.
void SetDelayedUnloadTarget(HWND bar) noexcept;

// Timer procedure: removes its own timer, then closes the bar window, which starts the shutdown.
void CALLBACK DelayedUnload(HWND, UINT, UINT_PTR, DWORD) noexcept;
