#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "win/picture_file.h"

// A built-in strip or marker as loaded, with the cell size it is stored at. That may differ
// from the size asked for; the caller then scales it (down, but for the largest).
struct BuiltInStrip {
    std::unique_ptr<PictureDc> picture;
    std::int32_t cell = 0;
    explicit operator bool() const noexcept { return picture != nullptr; }
};

// Loads `base` ("II", "IM", "SI", "SM", "T" or "M") at the stored size BuiltInStripCell picks
// for cells of `cell` pixels, from `module` (the program itself when null), as a DIB section of
// the stored depth and colours. Empty when the module has no such bitmap or it cannot be made.
BuiltInStrip LoadBuiltInStrip(const wchar_t* base, std::int32_t cell, HMODULE module = nullptr);
