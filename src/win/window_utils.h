#pragma once
#include <windows.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win/win_handles.h"
#include "win/window_rules.h"

// The text a hung window's title reads as; a hung window is never waited for.
inline constexpr std::wstring_view kHungWindowText = L"no text because no response";
// How many candidate windows the executor's activation cycle holds at most.
inline constexpr std::size_t kMaxCandidateWindows = 20;

// --- Foreground and activation ---

// The foreground window, or null when it is not visible with area.
HWND CurrentForeground();
// Visible and its window rectangle at least one pixel wide and high.
bool IsVisibleWithArea(HWND wnd);
// True when the window does not answer a null message within 50 ms (also for no window).
bool IsHung(HWND wnd);
// Lets the window finish its pending work, waiting at most 50 ms.
void WaitForResponse(HWND wnd);
// Makes the window the foreground window, attaching the foreground thread's input to the
// window's thread when a plain request is refused; true when the window got the foreground.
bool ForceForeground(HWND wnd);
// Brings a responsive, visible, non-minimized window to the front (forcing it where the
// system locks the foreground, foregroundLock); does nothing for any other window.
void SetForegroundIfResponsive(HWND wnd, bool foregroundLock);
// Shows, restores and activates a running program's window; may wait a second for a window
// that refuses its first restore.
void ActivateWindow(HWND wnd, bool foregroundLock);
// The window with the keyboard focus in the foreground window's thread; null when none.
HWND GetFocusGlobal();
// A message box with the program's title, owned by owner, which first comes to the front.
// Returns the button pressed; handing the foreground back afterwards is the caller's part.
int MsgBoxTop(HWND owner, std::wstring_view text, UINT style, bool foregroundLock);

// --- Window information ---

// The class name; empty when the window does not exist.
std::wstring WindowClassName(HWND wnd);
// The window's text, at most 259 characters; kHungWindowText for a window that does not
// answer, empty for no window.
std::wstring WindowText(HWND wnd);
// Class, styles, rectangle and visibility in one read; all empty for no window.
WindowFacts ReadWindowFacts(HWND wnd);
// The window, or its highest ancestor reached through visible parents (owners for popups).
HWND TopVisibleAncestor(HWND wnd);
HWND WindowUnderCursor();
bool IsWindowAtPoint(HWND wnd, int x, int y);
// Some top-level window of this class is visible with area.
bool IsClassWindowVisible(std::wstring_view className);
// One of this program's own windows (the bar, a dialog, a message box).
bool IsOwnWindow(HWND wnd);
// The primary display's size as the screen device context reports it, read anew each time.
int GetScreenWidth();
int GetScreenHeight();
ScreenSize CurrentScreenSize();
// The rectangle of the monitor the window is on (the nearest one); the primary display's for
// no window.
PixelRect MonitorRectOf(HWND wnd);
// The program's own window that has the activation; null when the program is not active.
HWND ActiveDialogWindow();
// The taskbar window; null when there is none.
HWND FindTaskbar();
// The number of top-level windows on the desktop.
int CountTopLevelWindows();

// --- Classification ---

// Both judged against the monitor the window is on.
bool IsFullscreenApp(HWND wnd);
bool IsFullscreenWindow(HWND wnd);
// IsFullscreenApp of CurrentForeground, the window read once and its monitor only asked for
// when class and style leave the answer open.
bool IsForegroundFullscreenApp();
// The window covers the whole of the given screen.
bool CoversScreen(HWND wnd, const PixelRect& screen);
bool IsSpecialWindow(HWND wnd);
bool IsShellBarWindow(HWND wnd);
bool IsTaskWindow(HWND wnd);
bool IsDesktopWindow(HWND wnd);
bool IsVideoWindow(HWND wnd);
// A popup menu or a toolbar popup is on screen (asked twice, 10 ms apart, before saying no).
bool IsMenuOrToolbarOpen();
// The pointer is over a popup menu.
bool IsMenuUnderCursor();

// --- Stacking and geometry ---

// Moves the window in the Z order behind insertAfter (HWND_TOPMOST for the topmost layer)
// without moving, sizing or activating it.
void SetWindowZOrder(HWND wnd, HWND insertAfter);
// Puts the window at the top of the topmost layer (topmost) or behind the topmost windows, unless
// it already stands there: topmost with no visible window above it, or not topmost at all. A
// z-order change costs the system many times what the check does. True when it moved.
bool PlaceInTopmostLayer(HWND wnd, bool topmost);
// No other window covers the window's corners or centre (toolbar popups do not count), probed
// where they lie on the window's monitor, or on the screen given.
bool IsWindowUncovered(HWND wnd);
bool IsWindowUncovered(HWND wnd, const PixelRect& screen);
// Makes the window topmost when another window covers one of its corners or its centre.
void BringToTopIfCovered(HWND wnd);
// Maximizes a newly activated window that looks like the maximized window activated before
// it (previous); previous becomes the window, for the next call, in every case.
void MaximizeLikePrevious(HWND wnd, HWND& previous);
// Centres the window on the screen.
void CenterForm(HWND dialog);
// Sets or clears CS_DBLCLKS in the window's class style.
void SetClassDoubleClicks(HWND wnd, bool on);
// A region 0,0-1,1; null on failure.
UniqueRegion NewEmptyRegion();
// A new region equal to the given one; null on failure.
UniqueRegion CopyRegion(HRGN region);

// --- Searches by title (case-sensitive, top-level windows in Z order) ---

// The window titled exactly so, else the first whose title begins or ends with the text.
HWND FindWindowByTitle(std::wstring_view title);
// Fills the list with the windows whose title begins or ends with the text, as many as the
// list holds; returns how many were stored.
std::size_t CollectWindowsByTitle(std::span<HWND> list, std::wstring_view title);
// The windows whose title contains the text, as they are now.
using TitledSnapshot = std::vector<std::uintptr_t>;
TitledSnapshot SnapshotTitledWindows(std::wstring_view title);
// The first window whose title contains the text that is not in the snapshot; null when none.
HWND FindNewTitledWindow(std::wstring_view title, const TitledSnapshot& before);
