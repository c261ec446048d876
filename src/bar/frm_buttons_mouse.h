#pragma once
// What the mouse does on the bar: a press and a release on the same slot run its item, the
// main-menu slot opens the main menu, modifier clicks lead to the item editor and the button
// context menu, and hovering shows the tooltip and, with flat buttons, a raised frame. The
// bar never takes the focus from the program the user works in.
#include <windows.h>

#include <cstdint>

// Mouse buttons and shift keys as the handlers take them (bit sets).
enum MouseButtons : unsigned { kNoButton = 0, kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
enum ShiftKeys : unsigned { kNoShift = 0, kShiftKey = 1, kCtrlKey = 2 };

// Watches the pointer outside the bar while a slot is pressed or the hover frame is up.
inline constexpr UINT_PTR kTimPointerWatch = 5;
// x and y of a made-up move outside the bar, which ends every hover state.
inline constexpr int kOutsideMove = 30000;

extern bool HoverCapture;          // flat mode: the bar holds the capture to see the pointer leave
extern bool ButtonDragActive;      // a button of the bar is being dragged
extern bool DragStarted;           // the held button has started a drag
extern ULONGLONG LastDragOverTick; // when something was last dragged over the bar
extern bool HotkeyPressedSinceMove;  // a global hotkey came since the last mouse move
extern bool MenuReleased;          // all mouse buttons were up once since a popup menu opened
extern std::int32_t MouseDownSlot; // slot of the last left press that pressed a button
extern POINT MouseDownPoint;       // where that press was; (-1, -1) when not set

// The handlers of the bar window's mouse messages; x and y in window pixels.
void Form_MouseDown(unsigned button, unsigned shift, int x, int y);
void Form_MouseMove(unsigned buttons, unsigned shift, int x, int y);
void Form_MouseUp(unsigned button, unsigned shift, int x, int y);

void butPress(std::int32_t i);
void butUnPress(std::int32_t i, int y, bool newInstance);
// Runs item i of the buttons list; newInstance starts the program even where the item would
// activate a running one.
void ExecuteButton(std::int32_t i, bool newInstance);
void btnMouseMove(std::int32_t i, int x, int y);
// Ends the hover states as if the pointer had left the bar.
void SimMouseMoveOutSide();
// Flat mode: gives up the hover capture and forgets the raised slot.
void ReleaseCaptureNow();

// Watches the pointer while a slot is pressed or the hover frame is up.
void timPointerWatch_Timer();

// WM_MOUSEACTIVATE: the bar stays inactive unless Shift or Ctrl is held.
LRESULT OnMouseActivate(HWND wnd, WPARAM wp, LPARAM lp);
// The bar window's mouse messages; true when msg was one of them.
bool HandleBarMouseMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
