#pragma once
#include <windows.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "win/win_handles.h"

// Off-screen drawing surfaces: memory DCs compatible with the screen, each with its own bitmap
// selected. Holders keep only the DC; the table owns both and is the only place that makes and
// frees them. User-interface thread only.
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
        Surface(UniqueMemDc memDc, UniqueBitmap bmp) noexcept
            : dc(std::move(memDc)), bitmap(std::move(bmp)), selection(dc.get(), bitmap.get()) {}
        UniqueMemDc dc;
        UniqueBitmap bitmap;
        SelectGuard selection;
    };

    std::vector<std::unique_ptr<Surface>> m_surfaces;
};

// The program's surface table; constant-initialised, so it is there before any code runs.
extern clsBmpDC BmpDCs;
