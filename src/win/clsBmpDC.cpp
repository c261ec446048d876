#include "win/clsBmpDC.h"

#include <algorithm>
#include <cstdint>
#include <new>

HDC clsBmpDC::Adopt(UniqueMemDc dc, UniqueBitmap bitmap, unsigned char* bits,
                    std::size_t lineBytes) noexcept {
    if (!dc || !bitmap) return nullptr;
    std::unique_ptr<Surface> surface(new (std::nothrow)
                                         Surface(std::move(dc), std::move(bitmap), bits, lineBytes));
    if (!surface || GetCurrentObject(surface->dc.get(), OBJ_BITMAP) != surface->bitmap.get()) return nullptr;
    HDC result = surface->dc.get();
    try {
        m_surfaces.push_back(std::move(surface));
    } catch (const std::bad_alloc&) {
        return nullptr;  // the surface frees itself
    }
    return result;
}

HDC clsBmpDC::CreateBDC(int width, int height) noexcept {
    // A zero size would give the 1 x 1 monochrome stock bitmap, on which colours are lost.
    if (width <= 0 || height <= 0) return nullptr;
    WindowDc screen(nullptr);
    if (!screen.get()) return nullptr;
    UniqueMemDc dc(CreateCompatibleDC(screen.get()));
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    return Adopt(std::move(dc), std::move(bitmap), nullptr, 0);
}

HDC clsBmpDC::CreateDibBDC(int width, int height, DibFormat format) noexcept {
    if (width <= 0 || height <= 0) return nullptr;
    const int bitCount = format == DibFormat::Bgr24 ? 24 : 32;
    const std::int64_t lineBytes = (static_cast<std::int64_t>(width) * bitCount + 31) / 32 * 4;
    // The whole picture's bytes must fit the header's size field.
    if (lineBytes > 0x7FFFFFFF / height) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: line 0 first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // No screen DC is needed for either: asking the window server for one is what costs.
    UniqueMemDc dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bits) return nullptr;
    return Adopt(std::move(dc), std::move(bitmap), static_cast<unsigned char*>(bits),
                 static_cast<std::size_t>(lineBytes));
}

const clsBmpDC::Surface* clsBmpDC::Find(HDC dc) const noexcept {
    if (!dc) return nullptr;
    auto it = std::find_if(m_surfaces.begin(), m_surfaces.end(),
                           [dc](const std::unique_ptr<Surface>& s) { return s->dc.get() == dc; });
    return it == m_surfaces.end() ? nullptr : it->get();
}

void clsBmpDC::DeleteBDC(HDC dc) noexcept {
    if (!dc) return;
    auto it = std::find_if(m_surfaces.begin(), m_surfaces.end(),
                           [dc](const std::unique_ptr<Surface>& s) { return s->dc.get() == dc; });
    if (it != m_surfaces.end()) m_surfaces.erase(it);
}

bool clsBmpDC::Holds(HDC dc) const noexcept {
    return Find(dc) != nullptr;
}

unsigned char* clsBmpDC::DibBits(HDC dc) const noexcept {
    const Surface* surface = Find(dc);
    return surface ? surface->bits : nullptr;
}

std::size_t clsBmpDC::DibLineBytes(HDC dc) const noexcept {
    const Surface* surface = Find(dc);
    return surface ? surface->lineBytes : 0;
}

void SurfaceHandle::reset() noexcept {
    if (m_table && m_dc) m_table->DeleteBDC(m_dc);
    m_table = nullptr;
    m_dc = nullptr;
}

void clsBmpDC::NewBarSurface(HDC& surface, int width, int height) noexcept {
    if (surface) DeleteBDC(surface);
    surface = CreateBDC(width, height);
}

void clsBmpDC::BltMasked(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                         int sourceY, HDC mask, int maskX, int maskY) noexcept {
    if (!target || !source || !mask) return;
    const SurfaceHandle owner = NewSurface(width, height);
    HDC temp = owner.get();
    // Without the temporary surface the target would be left with the mask's holes punched black.
    if (!temp) return;
    // A monochrome mask's set bits become white here.
    SetBkColor(temp, RGB(255, 255, 255));
    // temp = source where the mask is black, black elsewhere; then target keeps itself where white.
    BitBlt(temp, 0, 0, width, height, mask, maskX, maskY, NOTSRCCOPY);
    BitBlt(temp, 0, 0, width, height, source, sourceX, sourceY, SRCAND);
    BitBlt(target, x, y, width, height, mask, maskX, maskY, SRCAND);
    BitBlt(target, x, y, width, height, temp, 0, 0, SRCPAINT);
}

constinit clsBmpDC BmpDCs;
