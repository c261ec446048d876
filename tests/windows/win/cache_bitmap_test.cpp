// Cache bitmap files on real files: what the writer leaves is a bitmap file the system reads
// alike, and the loader gives back exactly the picture of the size its caller expects, or nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "win/dib_file_win.h"
#include "win/win_file_system.h"
#include "../temp_folder.h"

namespace {

COLORREF AsColorRef(std::uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// A strip of n 16 x 16 icons as the menus cache it: each icon's colours above its mask.
DibPixels MenuStrip(int icons) {
    DibPixels strip{16 * icons, 32, {}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < strip.width; ++x) {
            const bool mask = y >= 16;
            const bool white = mask && ((x + y) % 3 == 0);
            strip.pixels.push_back(mask ? (white ? 0xFFFFFFu : 0u)
                                        : static_cast<std::uint32_t>((x * 5) & 0xFF) << 16 |
                                              static_cast<std::uint32_t>((y * 11) & 0xFF) << 8 |
                                              static_cast<std::uint32_t>(x / 16 * 60));
        }
    return strip;
}

// The bitmap's pixels read through a DC, as the drawing code sees them.
DibPixels ThroughDc(HBITMAP bitmap, int width, int height) {
    UniqueMemDc dc(CreateCompatibleDC(nullptr));
    SelectGuard keep(dc.get(), bitmap);
    DibPixels p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(dc.get(), x, y);
            p.pixels.push_back(static_cast<std::uint32_t>(GetRValue(c)) << 16 |
                               static_cast<std::uint32_t>(GetGValue(c)) << 8 | GetBValue(c));
        }
    return p;
}

class CacheBitmaps : public ::testing::Test {
protected:
    TempFolder folder{L"qiko-cache-bitmaps"};
};

TEST_F(CacheBitmaps, AMenuStripComesBackAtTheSizeTheMenusExpectAndAtNoOther) {
    const DibPixels strip = MenuStrip(3);
    const std::wstring path = folder / L"qikoM.bmp";
    ASSERT_TRUE(WriteCachedBitmap(path, strip));
    UniqueBitmap loaded = LoadCachedBitmap(path, 48, 32);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(ThroughDc(loaded.get(), 48, 32), strip) << "colour rows above, mask rows below, unchanged";
    // Another icon count or a second row of icons is another strip.
    EXPECT_FALSE(LoadCachedBitmap(path, 32, 32));
    EXPECT_FALSE(LoadCachedBitmap(path, 48, 64));
}

TEST_F(CacheBitmaps, MissingEmptyAndCutShortFilesGiveNoBitmap) {
    const std::wstring path = folder / L"qikoM.bmp";
    EXPECT_FALSE(LoadCachedBitmap(path, 48, 32)) << "missing";
    std::string bytes = EncodeDibFile(MenuStrip(3));
    WinFileSystem files;
    ASSERT_TRUE(files.WriteDurably(path, ""));
    EXPECT_FALSE(LoadCachedBitmap(path, 48, 32)) << "empty";
    for (std::size_t keep : {std::size_t{10}, std::size_t{54}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(keep);
        ASSERT_TRUE(files.WriteDurably(path, bytes.substr(0, keep)));
        EXPECT_FALSE(LoadCachedBitmap(path, 48, 32));
    }
}

TEST_F(CacheBitmaps, WhatIsWrittenFromASurfaceTheSystemReadsAsTheSamePicture) {
    WindowDc screen(nullptr);
    UniqueMemDc dc(CreateCompatibleDC(screen.get()));
    UniqueBitmap surface(CreateCompatibleBitmap(screen.get(), 7, 5));
    ASSERT_TRUE(dc && surface);
    SelectGuard keep(dc.get(), surface.get());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) SetPixel(dc.get(), x, y, RGB(x * 30, y * 50, 200 - x * 10));
    const auto pixels = ReadDcPixels(dc.get(), 0, 0, 7, 5);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(AsColorRef(pixels->pixels[static_cast<std::size_t>(4 * 7 + 6)]), RGB(180, 200, 140));
    const std::wstring path = folder / L"qiko.bmp";
    ASSERT_TRUE(WriteCachedBitmap(path, *pixels));
    UniqueBitmap system(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    ASSERT_TRUE(system) << "the system's reader refuses the file";
    EXPECT_EQ(ThroughDc(system.get(), 7, 5), *pixels);
    UniqueBitmap ours = LoadCachedBitmap(path, 7, 5);
    ASSERT_TRUE(ours);
    EXPECT_EQ(ThroughDc(ours.get(), 7, 5), *pixels);
}

}  // namespace
