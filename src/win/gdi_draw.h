#pragma once
#include <windows.h>

#include <cstdint>
#include <string_view>

// Drawing routines for surfaces and other DCs; coordinates are pixels of the target.
// A null DC draws nothing. Every object they make is freed and every selection undone.

// Frame styles of Draw3DFrame.
enum FrameStyle : int {
    kFrameRaised = 0,
    kFrameSunken = 1,
    kFrameFlat = 2,  // in the face colour: erases a frame
};

// The forced face colour when set (not -1), else the system's button face.
COLORREF FaceColor(std::int32_t forcedColor3DFace) noexcept;
// Fills the rectangle with the colour.
void FillSolid(HDC dc, int x, int y, int width, int height, COLORREF color) noexcept;
// One-pixel frame: left and top edges in the first colour, right and bottom in the second, with
// the line rule's open end points (so the top-right corner takes the second colour and the
// bottom-left the first). Flat draws in the face colour; unknown styles draw black.
void Draw3DFrame(HDC dc, int left, int top, int right, int bottom, int style, COLORREF face) noexcept;
// The same frame in colours of the caller's (for surfaces that do not take the system's).
void DrawFrameLines(HDC dc, int left, int top, int right, int bottom, COLORREF first, COLORREF second) noexcept;
// Draws the text transparently in the colour into the box; the height the system reports, 0 for
// a null DC. The DC's text colour and background mode are left as they were.
int DrawTextColored(HDC dc, int x, int y, int width, int height, std::wstring_view text,
                    COLORREF color) noexcept;
// The screen's bits per pixel.
int GetColorDepth() noexcept;
