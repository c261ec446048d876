#pragma once
// The bar window's layout: building the bar image, the window's place, width, region and
// opacity, copying the image into the window, scrolling a row wider than the screen, and
// the cached bar image written beside the settings file.
#include <windows.h>

#include <cstdint>
#include <string>

#include "win/settings_win.h"
#include "win/win_handles.h"

// The window rectangle as the layout last read it from the window.
struct BarWindowRect {
    int top = -23;
    int left = 0;
    int width = 0;
    int height = 22;
};
extern BarWindowRect BarRect;

extern std::int32_t AppliedBarRight;   // right gap the bar is laid out with
extern std::int32_t PendingBarRight;   // right gap being applied by BarResize
extern std::int32_t ScreenWidth;       // screen width last read
extern std::int32_t LastScreenHeight;  // screen height last seen; 0: lay the bar out anew
extern bool MetricsChanged;            // the non-client metrics changed since the position timer looked
extern bool BarBuilt;                  // the bar image has been built since the flag was cleared
extern int BarOpacity;                 // the bar's current opacity, 0 ... 255
extern COLORREF BarBackColor;          // window background: the reduced line, LineColor
// The region the layout computed, unshifted, and the one the window owns now (shifted by
// ScrollOffset). Both null while the window has no region.
extern UniqueRegion BarRegion;
extern HRGN WindowRegion;

// Reads the window's rectangle into BarRect.
void RefreshBarRect();
// Moves and sizes the window without touching its stacking or activation, then reads it back.
void PlaceBar(int left, int top, int width, int height);
// Builds the bar image and its derived values; tryCache is cleared when the colours changed.
void BarCreate(bool& tryCache);
// Places and sizes the window for the current row; delta is added to the scroll offset of a
// row wider than the screen (minus a slot's width when that slot was removed).
void BarResize(std::int32_t delta);
// Replaces the bar image by one of newWidth that repeats the old image from x 0 rightwards.
void HBarResize(std::int32_t newWidth);
// Applies a changed right gap.
void SetBarRight();
std::int32_t getNewBarRight();
// Puts the window at the top edge, shown or reduced as the options ask.
void setBarPos();
// Computes and applies the window region (separator holes with SepColor 4).
void SetRgn();
// Copies the bar image into the window's image and sets the layered style; refresh repaints.
void BarRedraw(bool refresh);
// Scrolls a row wider than the screen while the pointer rests on the left or right screen edge.
void BarMoveLeftRight();
bool MouseOnBorder(bool right);
// The pointer is not left of the window and not below its height (the right gap counts).
bool MouseOnBar();
// Asks the windows along the line from (x1, y1) to (x2, y2) to repaint; how many were asked.
int RepaintWindowsUnder(int x1, int y1, int x2, int y2, int step);

// The window background from LineColor; the window's image is cleared to it.
void SetBarBackColor();
// Applies the opacity to the layered window and remembers it.
void SetAlphaValue(int alpha);
// Hands the region to the window, which owns it from then on.
void ApplyWindowRegion(UniqueRegion region);
// WM_PAINT: the window's image, the background colour where the image ends.
void PaintBar(HDC dc, const RECT& area);

// Layout messages of the bar window.
void OnDisplayChange();
void OnNonClientMetricsChange();

// The bar's cache writer for a save: the bar image as barPath, only while the bar is on the
// screen, no button is pressed, the program is not ending and the screen has more than 16
// colours. The menu icon strip (menuPath) is the menus' to write.
void WriteCacheImages(const std::wstring& barPath, const std::wstring& menuPath);
// Copies a valid cached bar image of exactly BarWidth x BarHeight into the bar image.
bool LoadCachedBar(const std::wstring& iniPath);
