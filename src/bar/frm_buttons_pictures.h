#pragma once
// The bar's pictures (frmButtons' procedures in frm_buttons_pictures.cpp): the template strip
// and the templates cut from it, the built-in bitmaps, slot and icon drawing into the bar image,
// and the pressed, raised and marked looks drawn into the window's image. Every surface of the
// bar is a surface variable of BmpDCs.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "win/win_handles.h"

// The colour of a LineColor / SepColor choice; unknown choices are black.
COLORREF MappedColor(std::int32_t index);
// Replaces `surface` by a surface holding the named bitmap resource; false (surface left as it
// was) when the resource is missing.
bool LoadResBMP(HDC& surface, const wchar_t* name);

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
