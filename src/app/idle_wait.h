#pragma once
#include <windows.h>

// Shows the bar now, or once the system has become idle after a fresh boot.
void ScheduleFirstShow();
// The start-up wait's timer procedure, every 2000 ms.
void CALLBACK WaitForIdleTick(HWND, UINT, UINT_PTR, DWORD) noexcept;
