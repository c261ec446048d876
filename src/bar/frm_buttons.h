#pragma once
#include <windows.h>

#include "bar/bar_host.h"
#include "bar/frm_buttons_layout.h"
#include "bar/frm_buttons_pictures.h"
#include "bar/geometry.h"
#include "bar/bar_tooltip.h"

// The bar window: a row of buttons along the top edge of the screen.
inline constexpr wchar_t kBarClassName[] = L"QikoBarWindow";
inline constexpr wchar_t kBarTitle[] = L"Qiko";
// wParam of the WM_CLOSE a newer instance sends.
inline constexpr WPARAM kCloseFromNewInstance = 0x01010101;

extern HWND BarWnd;     // the bar window, null before it exists
extern HWND PicTmpWnd;  // hidden child that receives the shell-hook notifications
extern BarTooltip BarTip;  // the bar's tooltip, made when the option asks for it

bool RegisterBarClasses(HINSTANCE instance);
// The hidden notification child (picTmp) of the bar.
HWND CreateNotifyChild(HWND bar);
// Creates the bar window for the host; its creation runs the host's start sequence.
HWND CreateBarWindow(HINSTANCE instance, BarHost& host);
// The host the bar window was created for; null before.
BarHost* Host();

// Notifications about a top-level window created or activated anywhere; counted for tests.
void OnWindowNotification(HWND window, bool fromLibrary);
unsigned long WindowNotificationCount();
HWND LastNotifiedWindow();
