// The built-in bitmaps as qiko.exe carries them: read from the built program as a resource
// module, through both ways the bar may load them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../test_support.h"
#include "win/win_handles.h"

namespace {

// What the program must store for one bitmap: its resource name, its size in pixels and its bits
// per pixel.
struct Expected {
    const wchar_t* name;
    int width;
    int height;
    int bits;
};

// The icon strips hold cells of 16 x 16: II has 100 across and 2 down, SI has 16 in one row. Each
// mask has the size of its strip, and masks and markers have one bit per pixel.
constexpr Expected kBitmaps[] = {
    {L"II", 1600, 32, 8}, {L"IM", 1600, 32, 1}, {L"SI", 256, 16, 4},
    {L"SM", 256, 16, 1},  {L"T", 22, 20, 1},    {L"M", 22, 20, 1},
};

// Cuts each character down to a char, which suits the plain ASCII resource names used here.
std::string Narrow(const wchar_t* text) {
    std::wstring wide = text;
    return std::string(wide.begin(), wide.end());
}

// Pixels as 0xRRGGBB, row 0 at the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    // Rows follow each other without padding: at width 22, pixel (3, 2) is entry 2 * 22 + 3 = 47.
    // The caller keeps x and y in range.
    std::uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// Converts a bitmap of whatever depth to 32 bits, so that pictures from different loaders can be
// compared pixel by pixel. Gives nothing when the bitmap cannot be queried or not every row was
// copied.
std::optional<Pixels> ReadPixels(HBITMAP bitmap) {
    BITMAP info{};
    if (!GetObjectW(bitmap, sizeof info, &info)) return std::nullopt;
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for the rows from the top down; a positive one would put the bottom
    // row first.
    request.bmiHeader.biHeight = -info.bmHeight;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    Pixels out;
    out.width = info.bmWidth;
    out.height = info.bmHeight;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height);
    UniqueMemDc dc(CreateCompatibleDC(nullptr));
    if (!dc || GetDIBits(dc.get(), bitmap, 0, out.height, out.rgb.data(), &request,
                         DIB_RGB_COLORS) != out.height)
        return std::nullopt;
    // The top byte carries no colour and its value is not defined, so it is cleared before
    // comparisons with 0xFFFFFF.
    for (auto& px : out.rgb) px &= 0xFFFFFF;
    return out;
}

class ProgramBitmaps : public ::testing::Test {
protected:
    void SetUp() override {
        // Opened as data, the program is not run or initialized; only its resources can be
        // reached. Without the module the assertion below fails and the test body is skipped.
        m_module.reset(LoadLibraryExW(BuildOutputPath(QIKO_EXE).c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(m_module) << "cannot open " << QIKO_EXE << " as resources, error "
                              << GetLastError();
    }

    // The depth stays as stored; this is how the test sees the file's own pixels.
    UniqueBitmap LoadDib(const wchar_t* name) const {
        // Width and height 0, without the default-size flag, keep the size stored in the resource.
        return UniqueBitmap(static_cast<HBITMAP>(
            LoadImageW(m_module.get(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    }

    // A function that returns a value cannot use ASSERT, so a failure is recorded and an empty
    // picture returned. Callers compare sizes before they index into the pixels.
    Pixels DibPixels(const wchar_t* name) const {
        UniqueBitmap bitmap = LoadDib(name);
        EXPECT_TRUE(bitmap) << Narrow(name);
        if (!bitmap) return {};
        std::optional<Pixels> pixels = ReadPixels(bitmap.get());
        EXPECT_TRUE(pixels) << Narrow(name);
        return pixels.value_or(Pixels{});
    }

    UniqueModule m_module;
};

TEST_F(ProgramBitmaps, StoredHeadersHaveTheSizeAndDepthOfEachPicture) {
    for (const Expected& want : kBitmaps) {
        SCOPED_TRACE(Narrow(want.name));
        HRSRC found = FindResourceW(m_module.get(), want.name, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
        ASSERT_TRUE(found);
        HGLOBAL loaded = LoadResource(m_module.get(), found);
        ASSERT_TRUE(loaded);
        // A bitmap resource starts directly with the info header, followed by the colour table and
        // the rows; the file header of a .bmp is not there. The memory belongs to the module and
        // is not freed here.
        const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(loaded));
        ASSERT_TRUE(header);
        ASSERT_GE(SizeofResource(m_module.get(), found), sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(header->biSize, sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(header->biWidth, want.width);
        // The sign of the stored height only tells the order of the rows, so either order is
        // accepted.
        EXPECT_EQ(std::abs(header->biHeight), want.height);
        EXPECT_EQ(header->biBitCount, want.bits);
        EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
        // A count of 0 stands for the full table, which is 256 entries at 8 bits and 2 at 1 bit.
        const DWORD colours = header->biClrUsed ? header->biClrUsed : (1u << want.bits);
        EXPECT_LE(colours, 1u << want.bits);
        // Rows are padded to whole 32-bit units. A marker row of 22 bits takes (22 + 31) / 32 = 1
        // unit, or 4 bytes; a row of II takes 1600.
        const DWORD rowBytes = ((want.width * want.bits + 31) / 32) * 4;
        // Guards against a resource cut short: marker T needs at least 40 + 2 * 4 + 4 * 20 = 128
        // bytes.
        EXPECT_GE(SizeofResource(m_module.get(), found),
                  header->biSize + colours * sizeof(RGBQUAD) + rowBytes * want.height);
        if (want.bits == 1) {
            // Bit 1 must be white: a monochrome copy of the mask ANDs 1 bits as "keep the
            // target", whatever colours a swapped table would paint them in a DIB viewer.
            const auto* table = reinterpret_cast<const RGBQUAD*>(
                reinterpret_cast<const BYTE*>(header) + header->biSize);
            // RGBQUAD stores blue first and has a reserved fourth byte, so the entries are rebuilt
            // with RGB() before they are compared.
            const auto rgb = [](const RGBQUAD& q) {
                return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            };
            EXPECT_EQ(rgb(table[0]), RGB(0, 0, 0));
            EXPECT_EQ(rgb(table[1]), RGB(255, 255, 255));
        }
    }
}

TEST_F(ProgramBitmaps, LoadImageAndLoadBitmapBothGiveTheFullPicture) {
    for (const Expected& want : kBitmaps) {
        SCOPED_TRACE(Narrow(want.name));
        UniqueBitmap dib = LoadDib(want.name);
        ASSERT_TRUE(dib);
        DIBSECTION section{};
        // GetObjectW fills a whole DIBSECTION only for a DIB section; for another bitmap it
        // returns the smaller size of BITMAP. The check therefore also proves which kind of bitmap
        // was loaded.
        ASSERT_EQ(GetObjectW(dib.get(), sizeof section, &section), static_cast<int>(sizeof section));
        EXPECT_EQ(section.dsBm.bmWidth, want.width);
        EXPECT_EQ(section.dsBm.bmHeight, want.height);
        EXPECT_EQ(section.dsBm.bmBitsPixel, want.bits);

        // This loader makes a bitmap to suit the display, so its depth may differ from the stored
        // one and only the size is compared.
        UniqueBitmap ddb(LoadBitmapW(static_cast<HINSTANCE>(m_module.get()), want.name));
        ASSERT_TRUE(ddb);
        BITMAP plain{};
        ASSERT_TRUE(GetObjectW(ddb.get(), sizeof plain, &plain));
        EXPECT_EQ(plain.bmWidth, want.width);
        EXPECT_EQ(plain.bmHeight, want.height);
    }
}

TEST_F(ProgramBitmaps, MasksAndMarkersReadAlikeThroughBothLoaders) {
    // A mask whose colour table were swapped would look right in one loader and inverted in
    // the other: white must stay white (transparent) however the bar loads it.
    for (const wchar_t* name : {L"IM", L"SM", L"T", L"M"}) {
        SCOPED_TRACE(Narrow(name));
        const Pixels dib = DibPixels(name);
        UniqueBitmap ddb(LoadBitmapW(static_cast<HINSTANCE>(m_module.get()), name));
        ASSERT_TRUE(ddb);
        std::optional<Pixels> plain = ReadPixels(ddb.get());
        ASSERT_TRUE(plain);
        ASSERT_EQ(plain->rgb.size(), dib.rgb.size());
        // Counted instead of reported one by one: an inverted marker would differ in all 22 * 20 =
        // 440 pixels.
        size_t differing = 0;
        for (size_t i = 0; i < dib.rgb.size(); ++i) {
            EXPECT_TRUE(dib.rgb[i] == 0 || dib.rgb[i] == 0xFFFFFF) << "pixel " << i;
            if (plain->rgb[i] != dib.rgb[i]) ++differing;
        }
        EXPECT_EQ(differing, 0u);
    }
}

// '#' black, '.' white; 22 columns, rows top to bottom.
const std::vector<std::string> kInsertionMarker = {
    ".......#######........",  // 0: top bar x 7-13
    "........#####.........",  // 1: x 8-12
    ".........###..........",  // 2: stem x 9-11 ...
    ".........###..........", ".........###..........", ".........###..........",
    ".........###..........", ".........###..........", ".........###..........",
    ".........###..........", ".........###..........", ".........###..........",
    ".........###..........", ".........###..........", ".........###..........",
    ".........###..........", ".........###..........",
    ".........###..........",  // 17: ... to row 17
    "........#####.........",  // 18: foot x 8-12
    ".......#######........",  // 19: x 7-13
};

// The slope moves one pixel left per row: from row 6 to row 17 the first black pixel is at x = 17
// - y, so row 9 starts at x 8. The right edge stays at x 11.
const std::vector<std::string> kEndMarker = {
    "......................", "......................", "......................",
    "......................", "......................", "......................",
    "...........#..........",  // 6: one pixel at x 11
    "..........##..........", ".........###..........", "........####..........",
    ".......#####..........", "......######..........", ".....#######..........",
    "....########..........", "...#########..........", "..##########..........",
    ".###########..........",  // 16: x 1-11
    "############..........",  // 17-19: x 0-11
    "############..........", "############..........",
};

// Turns a picture into the notation of the marker tables above, so that a failed comparison prints
// a readable row.
std::vector<std::string> AsRows(const Pixels& pixels) {
    std::vector<std::string> rows;
    for (int y = 0; y < pixels.height; ++y) {
        std::string row;
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t px = pixels.At(x, y);
            // A colour other than black and white becomes '?', which occurs in neither table and
            // so can never match.
            row += px == 0 ? '#' : px == 0xFFFFFF ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ProgramBitmaps, MarkersAreExactlyTheIBeamAndTheTriangle) {
    struct Case {
        const wchar_t* name;
        const std::vector<std::string>* rows;
    };
    for (const Case& c : {Case{L"T", &kInsertionMarker}, Case{L"M", &kEndMarker}}) {
        SCOPED_TRACE(Narrow(c.name));
        // Both row counts are asserted first, because the loop below indexes the two lists with
        // the same y. The width needs no check of its own: a row of another length is an unequal
        // string.
        ASSERT_EQ(c.rows->size(), 20u);
        const std::vector<std::string> got = AsRows(DibPixels(c.name));
        ASSERT_EQ(got.size(), 20u);
        for (size_t y = 0; y < got.size(); ++y) EXPECT_EQ(got[y], (*c.rows)[y]) << "row " << y;
    }
}

// A picture strip, the mask that belongs to it and the number of 16 x 16 cells in them.
struct Strip {
    const wchar_t* image;
    const wchar_t* mask;
    int cells;
};

constexpr Strip kStrips[] = {{L"II", L"IM", 200}, {L"SI", L"SM", 16}};

// Built-in icon N (1-based) sits 100 to a row in cells of 16 x 16.
POINT CellOrigin(int cell) { return POINT{(cell % 100) * 16, (cell / 100) * 16}; }

TEST_F(ProgramBitmaps, EveryIconCellShowsSomething) {
    for (const Strip& strip : kStrips) {
        SCOPED_TRACE(Narrow(strip.mask));
        const Pixels mask = DibPixels(strip.mask);
        // A cell has 16 * 16 = 256 pixels, so the II mask must have 200 * 256 = 51200, which is
        // 1600 * 32.
        ASSERT_EQ(mask.width * mask.height, strip.cells * 256);
        for (int cell = 0; cell < strip.cells; ++cell) {
            // Cells count from 0, unlike the icon numbers: cell 150 is icon 151 and starts at x
            // 800, y 16.
            const POINT at = CellOrigin(cell);
            int opaque = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) opaque += mask.At(at.x + x, at.y + y) == 0;
            EXPECT_GT(opaque, 0) << "cell " << cell << " (icon number " << cell + 1 << ") is empty";
        }
    }
}

// The program icon (window class, Explorer) is built-in icon 57, the main-menu button.
constexpr int kProgramIconCell = 56;

TEST_F(ProgramBitmaps, ProgramIconIsTheMainMenuButtonInThreeSizes) {
    HRSRC group = FindResourceW(m_module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    ASSERT_TRUE(group) << "no icon 1 in the program";
    HGLOBAL loaded = LoadResource(m_module.get(), group);
    // A failed load becomes a null pointer here, which the next assertion reports before any byte
    // is read.
    const auto* directory = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    ASSERT_TRUE(directory);
    // The group's header (reserved, type, count) and 14-byte entries that start with the width.
    const WORD count = static_cast<WORD>(directory[4] | directory[5] << 8);
    // Three entries need 6 + 14 * 3 = 48 bytes; the check comes before the loop that reads them.
    ASSERT_GE(SizeofResource(m_module.get(), group), 6u + 14u * count);
    std::vector<int> widths;
    // The width has a single byte, in which the icon format writes 256 as 0.
    for (WORD i = 0; i < count; ++i) widths.push_back(directory[6 + 14 * i] ? directory[6 + 14 * i] : 256);
    // Sorted because the order of the images within the group does not matter.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{16, 32, 48}));

    UniqueIcon icon(static_cast<HICON>(LoadImageW(m_module.get(), MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0)));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    // GetIconInfo creates both bitmaps for the caller, who must delete them; these owners do so
    // even when an assertion leaves the test early.
    UniqueBitmap colour(info.hbmColor), mask(info.hbmMask);
    const std::optional<Pixels> iconColour = ReadPixels(colour.get()), iconMask = ReadPixels(mask.get());
    ASSERT_TRUE(iconColour && iconMask);
    ASSERT_EQ(iconColour->width, 16);
    ASSERT_EQ(iconMask->width, 16);
    // At least 16, not exactly: an icon without a colour bitmap has a mask of double height. Only
    // the first 16 rows are read below.
    ASSERT_GE(iconMask->height, 16);

    const Pixels strip = DibPixels(L"II"), stripMask = DibPixels(L"IM");
    // Cell 56 lies in the first row of the strip, at x 896, y 0.
    const POINT at = CellOrigin(kProgramIconCell);
    int opaque = 0, wrongMask = 0, wrongColour = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool cellOpaque = stripMask.At(at.x + x, at.y + y) == 0;
            const bool iconOpaque = iconMask->At(x, y) == 0;
            opaque += cellOpaque;
            wrongMask += cellOpaque != iconOpaque;
            // Colours count only where the strip's cell is opaque; under a transparent pixel the
            // icon's colour is left out of the comparison.
            wrongColour += cellOpaque && iconColour->At(x, y) != strip.At(at.x + x, at.y + y);
        }
    // An empty cell would match an empty icon without proving anything, so some pixels must be
    // opaque.
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(wrongMask, 0);
    EXPECT_EQ(wrongColour, 0);
}

TEST_F(ProgramBitmaps, TransparentPixelsOfTheIconsAreBlack) {
    // A plain copy of a cell (the menus' icon surfaces, the settings' icon cache) must not
    // carry colour where the mask hides it, or an OR onto the target would show it.
    for (const Strip& strip : kStrips) {
        SCOPED_TRACE(Narrow(strip.image));
        const Pixels image = DibPixels(strip.image);
        const Pixels mask = DibPixels(strip.mask);
        // The loop indexes both pictures with one counter, so they must be equally large.
        ASSERT_EQ(image.rgb.size(), mask.rgb.size());
        size_t coloured = 0;
        for (size_t i = 0; i < image.rgb.size(); ++i)
            if (mask.rgb[i] == 0xFFFFFF && image.rgb[i] != 0) ++coloured;
        EXPECT_EQ(coloured, 0u);
    }
}

}  // namespace
