#pragma once
// How the bar leaves the way and comes back (frmButtons' procedures in
// frm_buttons_show_hide.cpp): the reduce and fade animations, the hole on Shift, keeping the bar
// on top, and the position timer's housekeeping.
#include <windows.h>

// Window timers of the bar, beside the position timer.
inline constexpr UINT_PTR kTimPos = 1;
inline constexpr UINT_PTR kTimAutoreduce = 2;
inline constexpr UINT_PTR kTimCheckHole = 3;
inline constexpr UINT kAutoreduceMs = 667;
// Looks where the pointer is while the bar follows it from screen to screen: one cursor
// read per tick, the screens themselves are read only when the display changes.
inline constexpr UINT_PTR kTimScreenWatch = 6;
inline constexpr UINT kScreenWatchMs = 100;
