#pragma once
// The bar's clicks that lead away from running an item: the modifier clicks on a slot, the
// popup timer that closes a popup menu clicked away, and removing a slot.
#include <windows.h>

#include <cstdint>

// The popup timer: runs while a popup menu of the bar is open.
inline constexpr UINT_PTR kTimClosePopup = 4;
inline constexpr UINT kClosePopupMs = 10;

// A Ctrl, Shift or middle press on item slot i: the item editor (left button) or the button
// context menu (right, middle); the slot is drawn pressed meanwhile.
void ButtonModifierClick(std::int32_t i, unsigned button);
// Removes slot i from the bar and from the buttons list; the settings are saved a second later.
void Button_Remove(std::int32_t i);

// The popup timer: on while a popup menu of the bar is open.
void EnableClosePopup(bool on);
bool ClosePopupEnabled();
void timClosePopup_Timer();
