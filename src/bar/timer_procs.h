#pragma once
#include <windows.h>

// Delay between the main menu's exit command and closing the bar, so the menu has returned first.
inline constexpr UINT kDelayedUnloadMs = 10;

// Callback timer procedure, made with the bar window as its context: removes its own timer, then
// closes that window, which starts the shutdown.
void CALLBACK DelayedUnload(HWND, UINT, UINT_PTR, DWORD) noexcept;
