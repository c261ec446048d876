// The larger built-in strips and markers as qiko.exe carries them, loaded the way the bar and
// the menus load them for a screen of more than 96 DPI.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../test_support.h"
#include "core/builtin_strip_sizes.h"
#include "win/builtin_strips.h"
#include "win/win_handles.h"

namespace {

std::string Narrow(const std::wstring& wide) { return std::string(wide.begin(), wide.end()); }

// Pixels as 0xRRGGBB, row 0 at the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

Pixels ReadPicture(const PictureDc& picture) {
    Pixels out;
    out.width = picture.width();
    out.height = picture.height();
    out.rgb.resize(static_cast<size_t>(out.width) * out.height);
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = out.width;
    request.bmiHeader.biHeight = -out.height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    const auto bitmap = static_cast<HBITMAP>(GetCurrentObject(picture.dc(), OBJ_BITMAP));
    EXPECT_EQ(GetDIBits(picture.dc(), bitmap, 0, out.height, out.rgb.data(), &request, DIB_RGB_COLORS),
              out.height);
    for (auto& px : out.rgb) px &= 0xFFFFFF;
    return out;
}

int Channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

bool FarApart(std::uint32_t a, std::uint32_t b) {
    for (const int shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > 48) return true;
    return false;
}

// A strip of icons in cells, 100 to a row, and its mask.
struct IconStrip {
    const wchar_t* image;
    const wchar_t* mask;
    int columns;
    int rows;
};
constexpr IconStrip kIconStrips[] = {{L"II", L"IM", 100, 2}, {L"SI", L"SM", 16, 1}};

class BuiltInStrips : public ::testing::Test {
protected:
    void SetUp() override {
        m_module.reset(LoadLibraryExW(BuildOutputPath(QIKO_EXE).c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(m_module) << "cannot open " << QIKO_EXE << " as resources, error " << GetLastError();
    }

    // The strip at exactly `cell`, read as pixels; empty when it does not load.
    Pixels Load(const wchar_t* base, int cell) const {
        BuiltInStrip strip = LoadBuiltInStrip(base, cell, m_module.get());
        EXPECT_TRUE(strip) << Narrow(base) << " at " << cell;
        if (!strip) return {};
        EXPECT_EQ(strip.cell, cell) << Narrow(base);
        return ReadPicture(*strip.picture);
    }

    UniqueModule m_module;
};

TEST_F(BuiltInStrips, EveryStripLoadsAtEveryStoredSizeWithTheSameLayout) {
    for (const int cell : kBuiltInStripCells) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        for (const IconStrip& strip : kIconStrips) {
            for (const wchar_t* base : {strip.image, strip.mask}) {
                const Pixels pixels = Load(base, cell);
                EXPECT_EQ(pixels.width, strip.columns * cell) << Narrow(base);
                EXPECT_EQ(pixels.height, strip.rows * cell) << Narrow(base);
            }
        }
        // A button's width and the bar's height at the cell's scale.
        const SIZE marker = cell == 16 ? SIZE{22, 20} : cell == 24 ? SIZE{33, 30} : SIZE{44, 40};
        for (const wchar_t* base : {L"T", L"M"}) {
            const Pixels pixels = Load(base, cell);
            EXPECT_EQ(pixels.width, marker.cx) << Narrow(base);
            EXPECT_EQ(pixels.height, marker.cy) << Narrow(base);
        }
    }
}

TEST_F(BuiltInStrips, ACellBetweenTheStoredSizesGetsTheNextLargerStrip) {
    struct Case {
        int wanted;
        int stored;
    };
    for (const Case& c : {Case{20, 24}, Case{28, 32}, Case{48, 32}, Case{12, 16}}) {
        BuiltInStrip strip = LoadBuiltInStrip(L"II", c.wanted, m_module.get());
        ASSERT_TRUE(strip) << "cell " << c.wanted;
        EXPECT_EQ(strip.cell, c.stored) << "cell " << c.wanted;
        EXPECT_EQ(strip.picture->width(), 100 * c.stored) << "cell " << c.wanted;
    }
}

TEST_F(BuiltInStrips, AMissingStripLoadsNothing) {
    EXPECT_FALSE(LoadBuiltInStrip(L"XX", 24, m_module.get()));
    EXPECT_FALSE(LoadBuiltInStrip(nullptr, 24, m_module.get()));
    // The test program carries none of the program's bitmaps.
    EXPECT_FALSE(LoadBuiltInStrip(L"II", 32));
}

TEST_F(BuiltInStrips, MasksAreBlackAndWhiteAndHideOnlyBlackPixels) {
    // The masked copy ANDs the mask and ORs the picture: a coloured pixel under a white mask
    // pixel would tint the bar, an empty cell would show no icon.
    for (const int cell : kBuiltInStripCells) {
        for (const IconStrip& strip : kIconStrips) {
            SCOPED_TRACE(Narrow(strip.image) + " at " + std::to_string(cell));
            const Pixels image = Load(strip.image, cell);
            const Pixels mask = Load(strip.mask, cell);
            ASSERT_EQ(image.rgb.size(), mask.rgb.size());
            ASSERT_FALSE(mask.rgb.empty());
            size_t grey = 0, coloured = 0;
            for (size_t i = 0; i < mask.rgb.size(); ++i) {
                if (mask.rgb[i] != 0 && mask.rgb[i] != 0xFFFFFF) ++grey;
                if (mask.rgb[i] == 0xFFFFFF && image.rgb[i] != 0) ++coloured;
            }
            EXPECT_EQ(grey, 0u);
            EXPECT_EQ(coloured, 0u);
            for (int n = 0; n < strip.columns * strip.rows; ++n) {
                const int x0 = (n % strip.columns) * cell, y0 = (n / strip.columns) * cell;
                int opaque = 0, lit = 0;
                for (int y = y0; y < y0 + cell; ++y)
                    for (int x = x0; x < x0 + cell; ++x) {
                        opaque += mask.At(x, y) == 0;
                        lit += mask.At(x, y) == 0 && image.At(x, y) != 0;
                    }
                // Even the thinnest, the minus sign, is more than a line across the cell, and
                // Tango draws each with colours of its own.
                EXPECT_GT(opaque, cell) << "cell " << n;
                EXPECT_GT(lit, opaque / 2) << "cell " << n;
            }
        }
    }
}

// The share of the pixels shown by either picture (mask black in either) where the two differ:
// one shows and the other hides the pixel, or their colours lie far apart.
double ShareDiffering(const Pixels& image, const Pixels& mask, const Pixels& otherImage, const Pixels& otherMask) {
    size_t shown = 0, differing = 0;
    for (size_t i = 0; i < image.rgb.size(); ++i) {
        const bool here = mask.rgb[i] == 0, there = otherMask.rgb[i] == 0;
        if (!here && !there) continue;
        ++shown;
        if (here != there || FarApart(image.rgb[i], otherImage.rgb[i])) ++differing;
    }
    return shown ? static_cast<double>(differing) / shown : 0.0;
}

// Each c x c cell made of the 16 x 16 one by repeating its pixels.
Pixels BlownUp(const Pixels& small, int cell) {
    Pixels big;
    big.width = small.width * cell / 16;
    big.height = small.height * cell / 16;
    big.rgb.resize(static_cast<size_t>(big.width) * big.height);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            big.rgb[static_cast<size_t>(y) * big.width + x] = small.At(x * 16 / cell, y * 16 / cell);
    return big;
}

TEST_F(BuiltInStrips, LargerIconsAreDrawnFromLargerArtworkNotEnlargedSmallCells) {
    // A blown-up 16-pixel cell differs from itself nowhere, and even one enlarged smoothly stays
    // within about a sixth of the pixels shown; Tango's larger icons are drawn anew, with their
    // own outlines and detail, and differ in more than half.
    for (const IconStrip& strip : kIconStrips) {
        const Pixels smallImage = Load(strip.image, 16);
        const Pixels smallMask = Load(strip.mask, 16);
        for (const int cell : {24, 32}) {
            SCOPED_TRACE(Narrow(strip.image) + " at " + std::to_string(cell));
            const Pixels image = Load(strip.image, cell);
            const Pixels mask = Load(strip.mask, cell);
            const Pixels enlargedImage = BlownUp(smallImage, cell);
            const Pixels enlargedMask = BlownUp(smallMask, cell);
            ASSERT_EQ(image.rgb.size(), enlargedImage.rgb.size());
            ASSERT_EQ(mask.rgb.size(), enlargedMask.rgb.size());
            EXPECT_GT(ShareDiffering(image, mask, enlargedImage, enlargedMask), 0.35);
        }
    }
}

// The smallest rectangle holding every black pixel.
RECT BlackBounds(const Pixels& pixels) {
    RECT bounds{pixels.width, pixels.height, -1, -1};
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.At(x, y) == 0) {
                bounds.left = std::min<LONG>(bounds.left, x);
                bounds.top = std::min<LONG>(bounds.top, y);
                bounds.right = std::max<LONG>(bounds.right, x);
                bounds.bottom = std::max<LONG>(bounds.bottom, y);
            }
    return bounds;
}

TEST_F(BuiltInStrips, LargerMarkersAreTheSameShapesWithFinerSteps) {
    for (const wchar_t* base : {L"T", L"M"}) {
        const Pixels small = Load(base, 16);
        for (const int cell : {24, 32}) {
            SCOPED_TRACE(Narrow(base) + " at " + std::to_string(cell));
            const Pixels marker = Load(base, cell);
            const Pixels enlarged = BlownUp(small, cell);
            ASSERT_EQ(marker.width, enlarged.width);
            ASSERT_EQ(marker.height, enlarged.height);
            size_t black = 0, smallBlack = 0, differing = 0;
            for (size_t i = 0; i < marker.rgb.size(); ++i) {
                ASSERT_TRUE(marker.rgb[i] == 0 || marker.rgb[i] == 0xFFFFFF) << "pixel " << i;
                black += marker.rgb[i] == 0;
                differing += marker.rgb[i] != enlarged.rgb[i];
            }
            for (const std::uint32_t px : small.rgb) smallBlack += px == 0;
            // The small marker's area and place at the larger scale...
            const double scale = cell / 16.0;
            EXPECT_NEAR(static_cast<double>(black), smallBlack * scale * scale, smallBlack * scale * scale * 0.1);
            const RECT got = BlackBounds(marker), want = BlackBounds(enlarged);
            EXPECT_LE(std::abs(got.left - want.left), 1);
            EXPECT_LE(std::abs(got.top - want.top), 1);
            EXPECT_LE(std::abs(got.right - want.right), 1);
            EXPECT_LE(std::abs(got.bottom - want.bottom), 1);
            // ...with its bevels and slope stepping by single pixels, not by blown-up ones.
            EXPECT_GT(differing, 4u);
        }
    }
}

}  // namespace
