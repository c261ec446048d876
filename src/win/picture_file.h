#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "win/win_handles.h"

// A bitmap file loaded and selected into a memory DC of its own, freed together.
class PictureDc {
public:
    // Null when the file is missing or no bitmap.
    static std::unique_ptr<PictureDc> Load(const std::wstring& path);
    // Null when the program has no such bitmap resource.
    static std::unique_ptr<PictureDc> FromResource(const wchar_t* name);
    // Takes the bitmap (freed on failure too) and selects it into a DC of its own; null when
    // that fails.
    static std::unique_ptr<PictureDc> FromBitmap(HBITMAP bitmap);
    HDC dc() const noexcept { return m_dc.get(); }
    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }

private:
    PictureDc(UniqueMemDc dc, UniqueBitmap bitmap, int width, int height) noexcept;
    // Destroyed in reverse: deselected, then the bitmap, then the DC.
    UniqueMemDc m_dc;
    UniqueBitmap m_bitmap;
    SelectGuard m_selection;
    int m_width;
    int m_height;
};
