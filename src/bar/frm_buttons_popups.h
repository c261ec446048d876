#pragma once
// The bar's clicks that lead away from running an item (frmButtons' procedures in
// frm_buttons_popups.cpp): the modifier clicks on a slot, the popup timer that closes a popup
// menu clicked away, and removing a slot.
#include <windows.h>

// The popup timer: runs while a popup menu of the bar is open.
inline constexpr UINT_PTR kTimClosePopup = 4;
inline constexpr UINT kClosePopupMs = 10;
