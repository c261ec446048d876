#pragma once
// The bar's pictures: the template strip and the templates cut from it, the built-in
// bitmaps, slot and icon drawing into the bar image, and the pressed, raised and marked
// looks drawn into the window's image. Every surface here is a surface variable of BmpDCs.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "win/win_handles.h"

extern HDC hBar;             // the composed row: BarWidth x 21
extern HDC hBarWindowImage;  // what the window shows; copied to it by WM_PAINT
extern HDC hButStrip;        // template strip, 168 x 21
extern HDC hButNormal;       // normal button template for the current height, 22 x 21
extern HDC hButPressed;      // pressed button template, 22 x 21
extern HDC hSepTemplate;     // separator template, 12 x 21
extern HDC hPressSave;       // a slot's look before it was drawn pressed, 22 x 21
extern HDC hPressWork;       // the pressed look being composed, 22 x 21
extern HDC hMarkerSave;      // what the insertion marker covers, 22 x 21
extern HDC hIntIcons;        // "II": 200 built-in icons
extern HDC hIntMasks;        // "IM": their masks, white = transparent
extern HDC hSmallIcons;      // "SI": the menus' 16 icons
extern HDC hSmallMasks;      // "SM": their masks
extern HDC hMarkerT;         // "T": insertion marker, black on white
extern HDC hMarkerM;         // "M": end marker, black on white

extern int BitmapDepth;            // colour depth when CreateBitmapHDCs last ran
extern bool DrawnPressed;          // the pressed look is on screen
extern std::int32_t RaisedIndex;   // slot with the flat-mode hover frame, -1 none
extern std::int32_t MarkerIndex;   // slot where the insertion marker is shown, -1 none
extern std::int32_t MarkerTarget;  // slot the drag wants the marker at (set by the drop target)

// The colour of a LineColor / SepColor choice; unknown choices are black.
COLORREF MappedColor(std::int32_t index);
// Separators: the SepColor choice, with a light grey for transparent ones.
COLORREF SeparatorColor();

// Records the colour depth and makes the working surfaces and templates anew.
void CreateBitmapHDCs();
// Draws the template strip in the current colours.
void ButBmpCreate();
// Cuts the templates for the current height out of the strip.
void CreateButBitmaps();
// Loads the six built-in bitmaps of the program into their surfaces.
void LoadAllResBMPs();
// Replaces `surface` by a surface holding the named bitmap resource; false (surface left as it
// was) when the resource is missing.
bool LoadResBMP(HDC& surface, const wchar_t* name);

void DrawSep(std::int32_t i);
void DrawEmptyButton(std::int32_t i);
// Opaque 16 x 16 copy from (sourceX, 0) of the source into slot i's icon place.
void Blt2hBar(std::int32_t i, HDC source, int sourceX);
// The source's square at (0, 0) through the mask square beside it at (16, 0).
void Blt_IconWithMask2hBar(std::int32_t i, HDC source);
// Built-in icon cell (0-based) through its mask.
void Blt_hIntIcons2hBar(std::int32_t i, std::int32_t cell);
// The main-menu slot's icon and every item's icon, into the bar image.
void DrawBarIcons();

// The pressed look of slot i (a separator is only marked pressed).
void ButtonDrawPress(std::int32_t i);
// Puts back the exact pixels PressedIndex had before it was drawn pressed.
void ButtonDrawUnPress();
// The flat-mode hover frame of slot i, drawn (raise) or erased.
void RaiseButton(std::int32_t i, bool raise);
// Erases the hover frame once the pointer has left the bar (flat mode only).
void Try4UnRaise();
// Shows the insertion marker before slot MarkerTarget (the end marker past the main-menu slot).
void MarkerSet();
void MarkerRemove();

// The folder of item icon pictures: "Icons" in the program folder.
std::wstring IconFolder();

// A bitmap file loaded and selected into a memory DC of its own, freed together.
class PictureDc {
public:
    // Null when the file is missing or no bitmap.
    static std::unique_ptr<PictureDc> Load(const std::wstring& path);
    // Null when the program has no such bitmap resource.
    static std::unique_ptr<PictureDc> FromResource(const wchar_t* name);
    HDC dc() const noexcept { return m_dc.get(); }
    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }

private:
    PictureDc(UniqueMemDc dc, UniqueBitmap bitmap, int width, int height) noexcept;
    static std::unique_ptr<PictureDc> FromBitmap(HBITMAP bitmap);
    // Destroyed in reverse: deselected, then the bitmap, then the DC.
    UniqueMemDc m_dc;
    UniqueBitmap m_bitmap;
    SelectGuard m_selection;
    int m_width;
    int m_height;
};

// Asks the bar window to repaint the area (all of it for null) from its image now.
void RepaintBar(const RECT* area = nullptr);
