#pragma once
// What the mouse does on the bar (frmButtons' procedures in frm_buttons_mouse.cpp): a press and
// a release on the same slot run its item, the main-menu slot opens the main menu, modifier
// clicks lead to the item editor and the button context menu, and hovering shows the tooltip
// and, with flat buttons, a raised frame. The bar never takes the focus from the program the
// user works in.
#include <windows.h>

// Mouse buttons and shift keys as the handlers take them (bit sets).
enum MouseButtons : unsigned { kNoButton = 0, kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
enum ShiftKeys : unsigned { kNoShift = 0, kShiftKey = 1, kCtrlKey = 2 };

// Watches the pointer outside the bar while a slot is pressed or the hover frame is up.
inline constexpr UINT_PTR kTimPointerWatch = 5;
// x and y of a made-up move outside the bar, which ends every hover state.
inline constexpr int kOutsideMove = 30000;
