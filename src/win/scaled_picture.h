#pragma once
// Small pictures drawn at the size a screen's DPI asks for: read from a surface with their mask,
// resampled smoothly (core/dpi_scale.h) and blended onto the target through their alpha.
#include <windows.h>

#include <functional>

#include "core/dpi_scale.h"

// The width x height rectangle at (x, y) of image as a premultiplied picture; where mask (at the
// same size, at (maskX, maskY)) is white the picture is transparent. A null mask: all opaque.
// Empty when the pixels cannot be read.
ArgbPicture ReadMaskedPicture(HDC image, int x, int y, int width, int height, HDC mask, int maskX, int maskY);
// A 32-bit surface of the surface table holding the picture with its alpha; null when it
// cannot be made. Freed through the table like every surface.
HDC CreateArgbSurface(const ArgbPicture& picture);
// Blends the width x height rectangle at (sourceX, sourceY) of an ARGB surface onto target at
// (x, y), one to one.
bool BlendArgb(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
               int sourceY) noexcept;
// Reads, resamples to size x size and blends in one go: for pictures drawn once.
bool DrawScaledPicture(HDC target, int x, int y, int size, HDC image, int sourceX, int sourceY,
                       int sourceSize, HDC mask, int maskX, int maskY);
// What `draw` paints into a size x size square at (0, 0) as a premultiplied picture, its alpha
// being what the painting covers: painted once over black and once over white, a pixel is as
// transparent as the white still shows through. Empty when it cannot be painted.
ArgbPicture ReadDrawnArgb(int size, const std::function<bool(HDC)>& draw);
