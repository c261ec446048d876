#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "win/win_handles.h"

// Off-screen drawing surfaces: memory DCs compatible with the screen, each with its own bitmap
// selected (one compatible with the screen, or a 32-bit DIB section). Holders keep only the DC;
// the table owns both and is the only place that makes and frees them. User-interface thread only.
class clsBmpDC {
public:
    // The height every bar surface gets: the greatest bar height.
    static constexpr int kBarSurfaceHeight = 21;

    constexpr clsBmpDC() noexcept = default;
    // Frees every surface still held.
    ~clsBmpDC() = default;
    clsBmpDC(const clsBmpDC&) = delete;
    clsBmpDC& operator=(const clsBmpDC&) = delete;

    // A new surface of width x height pixels, content undefined; null when it cannot be made.
    HDC CreateBDC(int width, int height) noexcept;
    // A new surface whose bitmap is a 32-bit top-down DIB section of width x height, content
    // undefined; null when it cannot be made. Its colours do not depend on the screen's depth, it
    // is made far faster than a compatible bitmap of the same size, and its pixels can be written
    // directly (DibBits). Freed like any other surface.
    HDC CreateDibBDC(int width, int height) noexcept;
    // The pixels of a surface made by CreateDibBDC: width x height words 0x00RRGGBB, top line
    // first, no padding; the fourth byte is not drawn. Null for any other DC. GDI may still be
    // drawing on it: call GdiFlush before touching them after GDI drew there.
    std::uint32_t* DibBits(HDC dc) const noexcept;
    // Frees a surface of this table; a DC that is not one of its surfaces is left alone.
    void DeleteBDC(HDC dc) noexcept;
    // Replaces the surface held in `surface` (freed when it is one of ours) by a new one of
    // width x kBarSurfaceHeight; `surface` is null when the new one cannot be made.
    void NewBarSurface(HDC& surface, int width) noexcept;
    // Copies the source rectangle onto the target except where the mask is white, through a
    // temporary surface of this table.
    void BltMasked(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   HDC mask, int maskX, int maskY) noexcept;

    // How many surfaces the table holds.
    std::size_t Count() const noexcept { return m_surfaces.size(); }
    bool Holds(HDC dc) const noexcept;

private:
    // Freed in reverse order of the members: the bitmap is deselected, deleted, then the DC.
    // Windows will not delete a bitmap still selected (Wine only defers it), so the order matters.
    struct Surface {
        Surface(UniqueMemDc memDc, UniqueBitmap bmp, std::uint32_t* dibBits) noexcept
            : dc(std::move(memDc)), bitmap(std::move(bmp)), selection(dc.get(), bitmap.get()), bits(dibBits) {}
        UniqueMemDc dc;
        UniqueBitmap bitmap;
        SelectGuard selection;
        // The DIB section's pixels; null for a compatible bitmap.
        std::uint32_t* bits;
    };

    // Selects the bitmap into the DC and takes both; null when that fails.
    HDC Adopt(UniqueMemDc dc, UniqueBitmap bitmap, std::uint32_t* bits) noexcept;
    const Surface* Find(HDC dc) const noexcept;

    std::vector<std::unique_ptr<Surface>> m_surfaces;
};

// The program's surface table; constant-initialised, so it is there before any code runs.
extern clsBmpDC BmpDCs;
