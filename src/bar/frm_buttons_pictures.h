#pragma once
// The bar's pictures (frmButtons' procedures in frm_buttons_pictures.cpp): the template strip
// and the templates cut from it, the built-in bitmaps, slot and icon drawing into the bar image,
// and the pressed, raised and marked looks drawn into the window's image. Every surface of the
// bar is a surface variable of BmpDCs.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "win/picture_file.h"
#include "win/win_handles.h"

// The colour of a LineColor / SepColor choice; unknown choices are black.
COLORREF MappedColor(std::int32_t index);
// Replaces `surface` by a surface holding the named bitmap resource; false (surface left as it
// was) when the resource is missing.
bool LoadResBMP(HDC& surface, const wchar_t* name);

