#pragma once
#include <windows.h>

#include "core/options.h"
#include "win/window_rules.h"

// Makes the bar topmost with the taskbar directly below it, unless the pointer is on a shell
// bar or one of the program's dialogs is in front.
void RaiseBarAboveTaskbar(HWND bar);
// Judges the window beside the bar's right end and, when the result changed from what the
// override keeps, reduces the bar to a black line or gives it its configured look back in the
// options (the caller then makes the bar follow the changed options). True when it changed.
// The window there is measured against the bar's screen.
bool UpdateFullscreenUnderBar(HWND bar, const PixelRect& screen, FullscreenOverride& override,
                              Options& options);
