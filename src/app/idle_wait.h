#pragma once
#include <windows.h>

class frmButtons;

// Shows the bar now, or once the system has become idle after a fresh boot.
void ScheduleFirstShow(frmButtons& bar);
// The start-up wait's timer procedure, every 2000 ms; made with the bar as its context.
void CALLBACK WaitForIdleTick(HWND, UINT, UINT_PTR, DWORD) noexcept;
