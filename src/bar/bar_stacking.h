#pragma once
#include <windows.h>

#include "launch/execute.h"

// Makes the bar topmost with the taskbar directly below it, unless the pointer is on a shell
// bar or one of the program's dialogs is in front.
void RaiseBarAboveTaskbar(HWND bar);
// Judges the window beside the bar's right end and, when the result changed, reduces the bar
// to a black line or gives it its configured look back (the caller then makes the bar follow the
// changed options). True when it changed.
bool UpdateFullscreenUnderBar(HWND bar);
// After a click on the bar: keeps the taskbar below the bar when TaskbarTop asks for it, then
// hands the foreground back to the user's program.
void SetLastFGWin();
// The bar as the owner of the executor's failure boxes.
LaunchOwner BarLaunchOwner();
