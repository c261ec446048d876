#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "menus/menu_icon_sheet.h"

namespace {

constexpr std::uint32_t kClear = 0;
// Opaque colours as the sheets hold them (premultiplied at full alpha: the colour itself).
constexpr std::uint32_t kSmall16 = 0xFF102030;     // small icon 3 on the 16-pixel surface
constexpr std::uint32_t kSmallArt = 0xFFA0B0C0;    // small icon 3 of the artwork, left half
constexpr std::uint32_t kFile16 = 0xFF40C040;      // a file icon (slot 100)
constexpr std::uint32_t kBuiltIn16 = 0xFF808000;   // built-in 2 on the 16-pixel surface (slot 101)
constexpr std::uint32_t kBuiltInArt = 0xFFE01010;  // built-in 2 of the artwork, top half
constexpr std::uint32_t kNoCell16 = 0xFF0000E0;    // a built-in number without a cell (slot 102)
constexpr std::uint32_t kOtherArt = 0xFF555555;    // every other cell of the artwork

ArgbPicture Sheet(int width, int height, std::uint32_t fill) {
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, fill)};
}

void Fill(ArgbPicture& p, int x, int y, int width, int height, std::uint32_t colour) {
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i) p.pixels[static_cast<std::size_t>(j) * p.width + i] = colour;
}

// Two rows of 16-pixel slots as the menu surfaces hold them.
ArgbPicture Icons16() {
    ArgbPicture icons = Sheet(1600, 32, kClear);
    Fill(icons, 3 * 16, 0, 16, 16, kSmall16);
    Fill(icons, 0, 16, 16, 16, kFile16);
    Fill(icons, 16, 16, 16, 16, kBuiltIn16);
    Fill(icons, 32, 16, 16, 16, kNoCell16);
    return icons;
}

// Artwork at 32 pixels: small icon 3 opaque on its left half, built-in 2 on its top half.
struct Art {
    Art() : small(Sheet(16 * 32, 32, kOtherArt)), items(Sheet(100 * 32, 64, kOtherArt)) {
        Fill(small, 3 * 32, 0, 32, 32, kClear);
        Fill(small, 3 * 32, 0, 16, 32, kSmallArt);
        Fill(items, 32, 0, 32, 32, kClear);
        Fill(items, 32, 0, 32, 16, kBuiltInArt);
    }
    ArgbPicture small, items;
};

const std::vector<BuiltInIconSlot> kSlots = {{101, 2}, {102, 250}, {205, 1}};

TEST(MenuIconSheet, BuiltInSlotsComeFromTheArtworkAndTheRestFromTheirSixteenPixelPictures) {
    const Art art;
    struct Case {
        const char* what;
        int x, y;  // in the 24-pixel sheet
        std::uint32_t colour;
    };
    // At 24 pixels a half of a 32-pixel cell is 12 pixels: the artwork's edges stay sharp.
    const Case cases[] = {
        {"small icon from its artwork", 3 * 24 + 5, 5, kSmallArt},
        {"small icon's transparent half of the artwork", 3 * 24 + 18, 5, kClear},
        {"other small icons from the artwork as well", 7 * 24 + 5, 5, kOtherArt},
        {"a file icon resampled from its slot", 5, 24 + 20, kFile16},
        {"built-in item icon from its artwork cell", 24 + 5, 24 + 5, kBuiltInArt},
        {"built-in item icon's transparent half", 24 + 5, 24 + 18, kClear},
        {"a number without a cell keeps its slot", 48 + 12, 24 + 12, kNoCell16},
        {"an empty slot stays empty", 80 * 24 + 3, 24 + 3, kClear},
    };
    const ArgbPicture out = ComposeMenuIcons(Icons16(), 24, {&art.small, 32}, {&art.items, 32}, kSlots);
    ASSERT_EQ(out.width, 100 * 24);
    ASSERT_EQ(out.height, 2 * 24) << "as many rows as the surfaces; slot 205 lies beyond them";
    for (const Case& c : cases) EXPECT_EQ(out.At(c.x, c.y), c.colour) << c.what;
}

TEST(MenuIconSheet, WithoutUsableArtworkEverySlotIsItsSixteenPixelPictureResampled) {
    const Art art;
    const ArgbPicture empty;
    const ArgbPicture tooSmall = Sheet(16, 16, kOtherArt);
    for (const IconArtwork missing : {IconArtwork{}, IconArtwork{&empty, 32}, IconArtwork{&tooSmall, 32}}) {
        const ArgbPicture out = ComposeMenuIcons(Icons16(), 32, missing, missing, kSlots);
        ASSERT_EQ(out.height, 64);
        EXPECT_EQ(out.At(3 * 32 + 28, 28), kSmall16);
        EXPECT_EQ(out.At(32 + 28, 32 + 28), kBuiltIn16);
        EXPECT_EQ(out.pixels, ResampleCells(Icons16(), 16, 32).pixels) << "nothing else differs";
    }
    // One artwork missing leaves the other in use.
    const ArgbPicture out = ComposeMenuIcons(Icons16(), 32, {}, {&art.items, 32}, kSlots);
    EXPECT_EQ(out.At(3 * 32 + 28, 28), kSmall16);
    EXPECT_EQ(out.At(32 + 5, 32 + 28), kClear);
}

TEST(MenuIconSheet, ArtworkOfTheSizeAskedIsTakenAsItIsAndOtherSizesResampledCellByCell) {
    Art art;
    // A one-pixel checker in built-in 2's top half: exact at 32, grey when halved to 16.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            art.items.pixels[static_cast<std::size_t>(y) * art.items.width + 32 + x] =
                (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000;
    const ArgbPicture exact = ComposeMenuIcons(Icons16(), 32, {&art.small, 32}, {&art.items, 32}, kSlots);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(exact.At(32 + x, 32 + y), art.items.At(32 + x, y)) << x << "," << y;
    const ArgbPicture halved = ComposeMenuIcons(Icons16(), 16, {&art.small, 32}, {&art.items, 32}, kSlots);
    EXPECT_EQ(halved.At(16 + 4, 16 + 4), 0xFF808080u) << "averaged, not a pixel picked";
    // The neighbours' edges do not run into the cell.
    EXPECT_EQ(halved.At(16, 16 + 12), kClear);
    EXPECT_EQ(halved.At(31, 16 + 12), kClear);
}

TEST(MenuIconSheet, FileSlotsWithALargerPictureAreItResampledAboveSixteenPixels) {
    const Art art;
    // A 32-pixel companion: its left half one colour, its right half transparent.
    ArgbPicture large = Sheet(32, 32, kClear);
    constexpr std::uint32_t kLarge = 0xFF2050F0;
    Fill(large, 0, 0, 16, 32, kLarge);
    const std::vector<LargeIconSlot> companions = {{100, &large}, {101, nullptr}, {400, &large}};
    for (const int size : {24, 32}) {
        SCOPED_TRACE(size);
        const ArgbPicture out =
            ComposeMenuIcons(Icons16(), size, {&art.small, 32}, {&art.items, 32}, kSlots, companions);
        ASSERT_EQ(out.height, 2 * size);
        EXPECT_EQ(out.At(2, size + 2), kLarge);
        EXPECT_EQ(out.At(size - 2, size + 2), kClear) << "the 16-pixel picture does not show through";
        // The other slots as without companions.
        EXPECT_EQ(out.At(size + 5, size + 5), kBuiltInArt);
        EXPECT_EQ(out.At(2 * size + 5, size + 5), kNoCell16);
    }
    // At 16 pixels and below the file's own picture stays.
    for (const int size : {16, 12}) {
        const ArgbPicture out = ComposeMenuIcons(Icons16(), size, {}, {}, kSlots, companions);
        EXPECT_EQ(out.pixels, ComposeMenuIcons(Icons16(), size, {}, {}, kSlots).pixels) << size;
    }
}

TEST(MenuIconSheet, NothingWithoutAWholeRowOrASize) {
    const Art art;
    EXPECT_TRUE(ComposeMenuIcons(Sheet(1600, 15, kFile16), 24, {&art.small, 32}, {}, {}).pixels.empty());
    EXPECT_TRUE(ComposeMenuIcons({}, 24, {&art.small, 32}, {}, {}).pixels.empty());
    EXPECT_TRUE(ComposeMenuIcons(Icons16(), 0, {&art.small, 32}, {}, {}).pixels.empty());
}

}  // namespace
