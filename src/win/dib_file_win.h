#pragma once
// Cached bitmap files on Windows: read as bytes and checked before a bitmap is made of them, so
// that no damaged file reaches a system call that would trust its headers.
#include <windows.h>

#include <optional>
#include <string>

#include "core/dib_file.h"
#include "win/win_handles.h"

// A 32-bit top-down DIB section holding the cache file's picture, its colours kept whatever the
// screen's depth; null when the file is missing, unreadable or not a sound cache file of exactly
// width x height.
UniqueBitmap LoadCachedBitmap(const std::wstring& path, int width, int height);
// The pixels of a rectangle of dc; nullopt when they cannot be read.
std::optional<DibPixels> ReadDcPixels(HDC dc, int x, int y, int width, int height);
// Writes the picture as a cache file; one that could not be written whole is removed, so that no
// half file is taken for a cache.
bool WriteCachedBitmap(const std::wstring& path, const DibPixels& picture);
