#include "win/scaled_picture.h"

#include <algorithm>
#include <cstring>

#include "win/clsBmpDC.h"
#include "win/dib_file_win.h"

ArgbPicture ReadMaskedPicture(HDC image, int x, int y, int width, int height, HDC mask, int maskX,
                              int maskY) {
    const auto colours = ReadDcPixels(image, x, y, width, height);
    if (!colours) return {};
    std::vector<bool> transparent;
    if (mask) {
        const auto bits = ReadDcPixels(mask, maskX, maskY, width, height);
        if (!bits) return {};
        transparent.reserve(bits->pixels.size());
        // The top byte is no part of the colour, so 0xFFFFFFFF and 0x00FFFFFF both count as white,
        // while 0x00FFFFFE stays opaque.
        for (std::uint32_t p : bits->pixels) transparent.push_back((p & 0x00FFFFFF) == 0x00FFFFFF);
    }
    return MaskedToArgb(width, height, colours->pixels, transparent);
}

HDC CreateArgbSurface(const ArgbPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return nullptr;
    HDC dc = BmpDCs.CreateDibBDC(picture.width, picture.height, clsBmpDC::DibFormat::Bgrx32);
    unsigned char* bits = BmpDCs.DibBits(dc);
    const std::size_t lineBytes = BmpDCs.DibLineBytes(dc);
    // Each row takes four bytes per pixel, 64 for a width of 16; in a shorter line the copy below
    // would overrun into the next one.
    if (!dc || !bits || lineBytes < static_cast<std::size_t>(picture.width) * 4) {
        if (dc) BmpDCs.DeleteBDC(dc);
        return nullptr;
    }
    // GDI may still hold batched drawing calls; they must finish before the bits are written
    // directly.
    GdiFlush();
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(bits + static_cast<std::size_t>(y) * lineBytes,
                    picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                    static_cast<std::size_t>(picture.width) * 4);
    return dc;
}

bool BlendArgb(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
               int sourceY) noexcept {
    if (!target || !source || width <= 0 || height <= 0) return false;
    // A constant alpha of 255 leaves the per-pixel alpha alone in charge; AC_SRC_ALPHA expects
    // premultiplied colours.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return GdiAlphaBlend(target, x, y, width, height, source, sourceX, sourceY, width, height, blend) !=
           FALSE;
}

bool DrawScaledPicture(HDC target, int x, int y, int size, HDC image, int sourceX, int sourceY,
                       int sourceSize, HDC mask, int maskX, int maskY) {
    const ArgbPicture picture = ResampleArgb(
        ReadMaskedPicture(image, sourceX, sourceY, sourceSize, sourceSize, mask, maskX, maskY), size, size);
    HDC surface = CreateArgbSurface(picture);
    if (!surface) return false;
    const bool drawn = BlendArgb(target, x, y, size, size, surface, 0, 0);
    BmpDCs.DeleteBDC(surface);
    return drawn;
}

ArgbPicture ReadDrawnArgb(int size, const std::function<bool(HDC)>& draw) {
    if (size <= 0 || size > kMaxDibSide) return {};
    const SurfaceHandle overBlack = BmpDCs.NewDibSurface(size, size);
    const SurfaceHandle overWhite = BmpDCs.NewDibSurface(size, size);
    if (!overBlack || !overWhite) return {};
    PatBlt(overBlack.get(), 0, 0, size, size, BLACKNESS);
    PatBlt(overWhite.get(), 0, 0, size, size, WHITENESS);
    if (!draw(overBlack.get()) || !draw(overWhite.get())) return {};
    GdiFlush();
    const unsigned char* black = BmpDCs.DibBits(overBlack.get());
    const unsigned char* white = BmpDCs.DibBits(overWhite.get());
    const std::size_t lineBytes = BmpDCs.DibLineBytes(overBlack.get());
    if (!black || !white || lineBytes != BmpDCs.DibLineBytes(overWhite.get())) return {};
    ArgbPicture out{size, size, {}};
    out.pixels.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * lineBytes + static_cast<std::size_t>(x) * 4;
            // Over black a pixel is its premultiplied colour; over white that plus the white
            // left uncovered, the same in every channel but for rounding.
            int shown = 0;
            for (int c = 0; c < 3; ++c) shown += std::max(0, white[at + c] - black[at + c]);
            const auto alpha = static_cast<std::uint32_t>(255 - std::min(255, (shown + 1) / 3));
            std::uint32_t p = alpha << 24;
            for (int c = 0; c < 3; ++c) p |= std::min<std::uint32_t>(black[at + c], alpha) << (8 * c);
            out.pixels.push_back(p);
        }
    return out;
}
