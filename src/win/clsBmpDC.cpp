#include "win/clsBmpDC.h"

#include <algorithm>
#include <new>

HDC clsBmpDC::CreateBDC(int width, int height) noexcept {
    // A zero size would give the 1 x 1 monochrome stock bitmap, on which colours are lost.
    if (width <= 0 || height <= 0) return nullptr;
    WindowDc screen(nullptr);
    if (!screen.get()) return nullptr;
    UniqueMemDc dc(CreateCompatibleDC(screen.get()));
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    if (!dc || !bitmap) return nullptr;

    std::unique_ptr<Surface> surface(new (std::nothrow) Surface(std::move(dc), std::move(bitmap)));
    if (!surface || GetCurrentObject(surface->dc.get(), OBJ_BITMAP) != surface->bitmap.get()) return nullptr;
    HDC result = surface->dc.get();
    try {
        m_surfaces.push_back(std::move(surface));
    } catch (const std::bad_alloc&) {
        return nullptr;  // the surface frees itself
    }
    return result;
}

void clsBmpDC::DeleteBDC(HDC dc) noexcept {
    if (!dc) return;
    auto it = std::find_if(m_surfaces.begin(), m_surfaces.end(),
                           [dc](const std::unique_ptr<Surface>& s) { return s->dc.get() == dc; });
    if (it != m_surfaces.end()) m_surfaces.erase(it);
}

bool clsBmpDC::Holds(HDC dc) const noexcept {
    return dc && std::any_of(m_surfaces.begin(), m_surfaces.end(),
                             [dc](const std::unique_ptr<Surface>& s) { return s->dc.get() == dc; });
}

void clsBmpDC::NewBarSurface(HDC& surface, int width) noexcept {
    if (surface) DeleteBDC(surface);
    surface = CreateBDC(width, kBarSurfaceHeight);
}

void clsBmpDC::BltMasked(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                         int sourceY, HDC mask, int maskX, int maskY) noexcept {
    if (!target || !source || !mask) return;
    HDC temp = CreateBDC(width, height);
    // Without the temporary surface the target would be left with the mask's holes punched black.
    if (!temp) return;
    // A monochrome mask's set bits become white here.
    SetBkColor(temp, RGB(255, 255, 255));
    // temp = source where the mask is black, black elsewhere; then target keeps itself where white.
    BitBlt(temp, 0, 0, width, height, mask, maskX, maskY, NOTSRCCOPY);
    BitBlt(temp, 0, 0, width, height, source, sourceX, sourceY, SRCAND);
    BitBlt(target, x, y, width, height, mask, maskX, maskY, SRCAND);
    BitBlt(target, x, y, width, height, temp, 0, 0, SRCPAINT);
    DeleteBDC(temp);
}

constinit clsBmpDC BmpDCs;
