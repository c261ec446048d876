#include "win/builtin_strips.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/builtin_strip_sizes.h"

namespace {

constexpr LONG kMaxSide = 1 << 16;

// The bitmap info (header and colour table) and the pixel bytes of a bitmap resource, checked
// against the resource's size before GDI is handed them.
struct StoredBitmap {
    std::vector<unsigned char> info;
    const unsigned char* pixels = nullptr;
    DWORD pixelBytes = 0;
};

bool ReadStored(HMODULE module, const std::wstring& name, StoredBitmap& out) {
    HRSRC found = FindResourceW(module, name.c_str(), RT_BITMAP);
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    const DWORD size = SizeofResource(module, found);
    const auto* data = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
    if (!data || size < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    const WORD bits = header.biBitCount;
    const bool plain = header.biCompression == BI_RGB && (bits == 1 || bits == 4 || bits == 8);
    const bool rle8 = header.biCompression == BI_RLE8 && bits == 8;
    // Run-length data is stored bottom-up only.
    if (header.biSize != sizeof header || header.biPlanes != 1 || !(plain || rle8) || header.biWidth <= 0 ||
        header.biWidth > kMaxSide || header.biHeight <= 0 || header.biHeight > kMaxSide)
        return false;
    const DWORD colours = header.biClrUsed ? header.biClrUsed : (1u << bits);
    if (colours > (1u << bits)) return false;
    const DWORD infoBytes = header.biSize + colours * sizeof(RGBQUAD);
    const DWORD rowBytes = ((static_cast<DWORD>(header.biWidth) * bits + 31) / 32) * 4;
    const DWORD pixelBytes = rle8 ? header.biSizeImage : rowBytes * static_cast<DWORD>(header.biHeight);
    if (infoBytes > size || pixelBytes == 0 || pixelBytes > size - infoBytes) return false;
    out.info.assign(data, data + infoBytes);
    out.pixels = data + infoBytes;
    out.pixelBytes = pixelBytes;
    return true;
}

}  // namespace

BuiltInStrip LoadBuiltInStrip(const wchar_t* base, std::int32_t cell, HMODULE module) {
    if (!module) module = GetModuleHandleW(nullptr);
    const std::int32_t stored = BuiltInStripCell(cell);
    StoredBitmap bitmap;
    if (!base || !ReadStored(module, BuiltInStripName(base, stored), bitmap)) return {};

    // A DIB section takes no compressed layout: it is made plain, of the stored depth and colour
    // table, and SetDIBits decodes the run-length strips into it. The copied info is aligned.
    std::vector<unsigned char> plainInfo = bitmap.info;
    auto* plainHeader = reinterpret_cast<BITMAPINFOHEADER*>(plainInfo.data());
    plainHeader->biCompression = BI_RGB;
    plainHeader->biSizeImage = 0;
    WindowDc screen(nullptr);
    void* bits = nullptr;
    UniqueBitmap section(CreateDIBSection(screen.get(), reinterpret_cast<const BITMAPINFO*>(plainInfo.data()),
                                          DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section || !bits) return {};
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bitmap.info.data());
    if (SetDIBits(screen.get(), section.get(), 0, static_cast<UINT>(header->biHeight), bitmap.pixels,
                  reinterpret_cast<const BITMAPINFO*>(bitmap.info.data()), DIB_RGB_COLORS) <= 0)
        return {};
    BuiltInStrip strip;
    strip.picture = PictureDc::FromBitmap(section.release());
    if (!strip.picture) return {};
    strip.cell = stored;
    return strip;
}
