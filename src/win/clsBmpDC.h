#pragma once
#include <windows.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "win/win_handles.h"

class clsBmpDC;

// Owns one surface of a table and frees it there when it goes; move-only. The table outlives
// every owner of its surfaces.
class SurfaceHandle {
public:
    SurfaceHandle() noexcept = default;
    // Takes dc, a surface of table (or null).
    SurfaceHandle(clsBmpDC& table, HDC dc) noexcept : m_table(dc ? &table : nullptr), m_dc(dc) {}
    ~SurfaceHandle() { reset(); }
    SurfaceHandle(const SurfaceHandle&) = delete;
    SurfaceHandle& operator=(const SurfaceHandle&) = delete;
    SurfaceHandle(SurfaceHandle&& other) noexcept
        : m_table(std::exchange(other.m_table, nullptr)), m_dc(std::exchange(other.m_dc, nullptr)) {}
    SurfaceHandle& operator=(SurfaceHandle&& other) noexcept {
        if (this != &other) {
            reset();
            m_table = std::exchange(other.m_table, nullptr);
            m_dc = std::exchange(other.m_dc, nullptr);
        }
        return *this;
    }

    HDC get() const noexcept { return m_dc; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }
    // Frees the surface now; the owner is empty afterwards.
    void reset() noexcept;

private:
    clsBmpDC* m_table = nullptr;
    HDC m_dc = nullptr;
};

// Off-screen drawing surfaces: memory DCs compatible with the screen, each with its own bitmap
// selected (one compatible with the screen, or a DIB section of a depth of its own). Holders keep
// only the DC, or a SurfaceHandle that frees it; the table owns both and is the only place that
// makes and frees them.
// User-interface thread only.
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
    // The pixel layouts of DIB surfaces: blue, green, red bytes and an unused fourth (drawn as
    // 0x00RRGGBB words), or blue, green, red bytes alone; top line first, each line padded to a
    // multiple of four bytes.
    enum class DibFormat { Bgrx32, Bgr24 };
    // A new surface whose bitmap is a top-down DIB section of width x height, content undefined;
    // null when it cannot be made. Its colours do not depend on the screen's depth, it is made far
    // faster than a compatible bitmap of the same size, and its pixels can be written directly
    // (DibBits). Freed like any other surface.
    HDC CreateDibBDC(int width, int height, DibFormat format = DibFormat::Bgrx32) noexcept;
    // The same surfaces with an owner that frees them; empty when they cannot be made.
    SurfaceHandle NewSurface(int width, int height) noexcept { return {*this, CreateBDC(width, height)}; }
    SurfaceHandle NewDibSurface(int width, int height, DibFormat format = DibFormat::Bgrx32) noexcept {
        return {*this, CreateDibBDC(width, height, format)};
    }
    // The first byte of a DIB surface's top line, and the bytes from one line to the next; null
    // and 0 for any other DC. GDI may still be drawing on it: call GdiFlush before touching the
    // pixels after GDI drew there.
    unsigned char* DibBits(HDC dc) const noexcept;
    std::size_t DibLineBytes(HDC dc) const noexcept;
    // Frees a surface of this table; a DC that is not one of its surfaces is left alone.
    void DeleteBDC(HDC dc) noexcept;
    // Replaces the surface held in `surface` (freed when it is one of ours) by a new one of
    // width x height (the bar's greatest height, kBarSurfaceHeight at 96 DPI); `surface` is null
    // when the new one cannot be made.
    void NewBarSurface(HDC& surface, int width, int height = kBarSurfaceHeight) noexcept;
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
        Surface(UniqueMemDc memDc, UniqueBitmap bmp, unsigned char* dibBits,
                std::size_t dibLineBytes) noexcept
            : dc(std::move(memDc)),
              bitmap(std::move(bmp)),
              selection(dc.get(), bitmap.get()),
              bits(dibBits),
              lineBytes(dibLineBytes) {}
        UniqueMemDc dc;
        UniqueBitmap bitmap;
        SelectGuard selection;
        // The DIB section's pixels; null and 0 for a compatible bitmap.
        unsigned char* bits;
        std::size_t lineBytes;
    };

    // Selects the bitmap into the DC and takes both; null when that fails.
    HDC Adopt(UniqueMemDc dc, UniqueBitmap bitmap, unsigned char* bits, std::size_t lineBytes) noexcept;
    const Surface* Find(HDC dc) const noexcept;

    std::vector<std::unique_ptr<Surface>> m_surfaces;
};

// The program's surface table; constant-initialised, so it is there before any code runs.
extern clsBmpDC BmpDCs;
