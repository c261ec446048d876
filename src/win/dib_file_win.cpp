/*
 * Moves 32-bit pictures between cache files, device contexts and GDI bitmaps. Loading reads the
 * bytes under a size cap, has DecodeDibFile check them against the expected size and copies the
 * pixels into a new DIB section. Capturing goes the other way: a rectangle of a DC is blitted into
 * a temporary section and its pixels are copied out, ready for WriteCachedBitmap to encode and
 * store.
 */
#include "win/dib_file_win.h"

#include <cstring>

#include "win/win_file_system.h"

namespace {

// Far above any bar or icon strip; a larger file is not read at all.
constexpr std::uint64_t kMaxCacheFileBytes = 64ull << 20;

BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // The negative height puts the top row first; with a positive one the rows would run from the
    // bottom up.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

UniqueBitmap LoadCachedBitmap(const std::wstring& path, int width, int height) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes, kMaxCacheFileBytes) || bytes.empty()) return {};
    const auto picture = DecodeDibFile(bytes, width, height);
    if (!picture) return {};
    const BITMAPINFO info = TopDown32(width, height);
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return {};
    // 0x00RRGGBB is the memory order B, G, R, 0 of a 32-bit DIB.
    std::memcpy(bits, picture->pixels.data(), picture->pixels.size() * sizeof picture->pixels[0]);
    GdiFlush();
    return bitmap;
}

std::optional<DibPixels> ReadDcPixels(HDC dc, int x, int y, int width, int height) {
    if (!dc || width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return std::nullopt;
    const BITMAPINFO info = TopDown32(width, height);
    void* bits = nullptr;
    UniqueBitmap dib(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemDc mem(CreateCompatibleDC(dc));
    if (!dib || !mem || !bits) return std::nullopt;
    {
        SelectGuard keep(mem.get(), dib.get());
        if (!BitBlt(mem.get(), 0, 0, width, height, dc, x, y, SRCCOPY)) return std::nullopt;
        // GDI may still hold the blit in its batch; the flush completes it before the pixels are
        // read through bits.
        GdiFlush();
    }
    DibPixels picture{width, height, {}};
    // bits points into dib's own memory, so the pixels are copied into the vector before dib is
    // freed at the return.
    const auto* px = static_cast<const std::uint32_t*>(bits);
    picture.pixels.assign(px, px + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The fourth byte is undefined after a copy from a device.
    for (std::uint32_t& p : picture.pixels) p &= 0x00FFFFFF;
    return picture;
}

bool WriteCachedBitmap(const std::wstring& path, const DibPixels& picture) {
    const std::string bytes = EncodeDibFile(picture);
    if (bytes.empty()) return false;
    WinFileSystem files;
    if (files.WriteDurably(path, bytes)) return true;
    files.Remove(path);
    return false;
}
