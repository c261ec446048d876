#include "core/dib_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace {

// Every pixel different, so that a swapped row, column or channel shows.
DibPixels Pattern(int width, int height) {
    // 37 and 59 are odd, so red differs in each of up to 256 columns and green in each of up to
    // 256 rows. The top byte stays 0, since 24-bit pixels could not bring it back.
    DibPixels p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back(static_cast<std::uint32_t>((x * 37 + 1) & 0xFF) << 16 |
                               static_cast<std::uint32_t>((y * 59 + 2) & 0xFF) << 8 |
                               static_cast<std::uint32_t>((x + y * 7 + 3) & 0xFF));
    return p;
}

// Writes the lowest byte first, so 0x12345678 becomes 78 56 34 12. The four bytes must already
// exist, as indexing does not lengthen the string.
void Set32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// Touches two bytes only: a 32-bit write at kBitCount would also overwrite the compression field
// that follows it.
void Set16(std::string& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

std::uint32_t Get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    // Starts at the highest byte and shifts down to the lowest. Without the unsigned char cast a
    // byte such as 0xCC could be negative and set all the bits above it.
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    return v;
}

// Offsets in the file as written: file header, then the info header.
constexpr std::size_t kFileSize = 2, kPixelOffset = 10, kInfoSize = 14, kWidth = 18, kHeight = 22,
                      kPlanes = 26, kBitCount = 28, kCompression = 30, kImageSize = 34;

TEST(CacheBitmapFile, PicturesComeBackAsTheyWereWrittenWhateverTheRowPadding) {
    // Widths 1 to 4 need 1, 2, 3 and 0 padding bytes per row.
    for (int width : {1, 2, 3, 4, 5, 78})
        for (int height : {1, 2, 20}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            const DibPixels picture = Pattern(width, height);
            const std::string bytes = EncodeDibFile(picture);
            // 54 is the 14-byte file header plus the 40-byte info header. A row of 5 pixels takes
            // 15 bytes, padded to 16, so 5 x 20 gives 54 + 320 = 374.
            ASSERT_EQ(bytes.size(), 54 + DibStride(width) * static_cast<std::size_t>(height));
            EXPECT_EQ(CheckDibFile(bytes, width, height), DibFault::Fine);
            EXPECT_EQ(DecodeDibFile(bytes, width, height), picture);
        }
}

TEST(CacheBitmapFile, IsWrittenBottomUpInBlueGreenRedWithPaddedRows) {
    const DibPixels picture{2, 2, {0x112233, 0x445566, 0x778899, 0xAABBCC}};
    const std::string bytes = EncodeDibFile(picture);
    ASSERT_EQ(bytes.size(), 54u + 2 * 8);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(Get32(bytes, kFileSize), bytes.size());
    EXPECT_EQ(Get32(bytes, kPixelOffset), 54u);
    EXPECT_EQ(Get32(bytes, kInfoSize), 40u);
    EXPECT_EQ(Get32(bytes, kWidth), 2u);
    EXPECT_EQ(Get32(bytes, kHeight), 2u) << "positive: bottom-up";
    // The four bytes read here include the compression field's first two, so the mask keeps just
    // the bit count.
    EXPECT_EQ(Get32(bytes, kBitCount) & 0xFFFF, 24u);
    EXPECT_EQ(Get32(bytes, kImageSize), 16u);
    // The bottom row first, each pixel blue, green, red, each row padded to 8 bytes.
    const std::string rows("\x99\x88\x77\xCC\xBB\xAA\0\0\x33\x22\x11\x66\x55\x44\0\0", 16);
    // The explicit length of 16 keeps the zero padding, at which a string made from the bare
    // literal would end.
    EXPECT_EQ(bytes.substr(54), rows);
}

// One way to spoil a good file in place, with the fault the checker must then report.
struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
    DibFault fault;
};

TEST(CacheBitmapFile, DamagedOrForeignFilesAreRefusedForTheirReason) {
    constexpr int kW = 5, kH = 3;
    // 5 x 3 gives rows of 16 bytes, 48 bytes of pixels and 102 in all. An offset of 55 therefore
    // needs 103 bytes, and an offset of 0xFFFFFFF0 plus 48 would wrap to 32 in 32 bits. Some cases
    // break several rules at once and so fix the order of the checks: a height of -3 is top-down
    // before it is another height, and a width of 6 is another width before its 60 bytes of pixels
    // are too many.
    const std::string good = EncodeDibFile(Pattern(kW, kH));
    const Damage cases[] = {
        {"wrong magic", [](std::string& b) { b[1] = 'A'; }, DibFault::NotABitmap},
        {"an OS/2 core header", [](std::string& b) { Set32(b, kInfoSize, 12); }, DibFault::NotABitmap},
        {"an absurd info header size", [](std::string& b) { Set32(b, kInfoSize, 0xFFFFFFF0); },
         DibFault::NotABitmap},
        {"32 bits per pixel", [](std::string& b) { Set16(b, kBitCount, 32); }, DibFault::OtherFormat},
        {"8 bits per pixel", [](std::string& b) { Set16(b, kBitCount, 8); }, DibFault::OtherFormat},
        {"compressed", [](std::string& b) { Set32(b, kCompression, 1); }, DibFault::OtherFormat},
        {"two planes", [](std::string& b) { Set16(b, kPlanes, 2); }, DibFault::OtherFormat},
        {"top-down", [](std::string& b) { Set32(b, kHeight, static_cast<std::uint32_t>(-kH)); },
         DibFault::TopDown},
        {"top-down at the lowest height", [](std::string& b) { Set32(b, kHeight, 0x80000000); },
         DibFault::TopDown},
        {"zero width", [](std::string& b) { Set32(b, kWidth, 0); }, DibFault::BadDimensions},
        {"negative width", [](std::string& b) { Set32(b, kWidth, static_cast<std::uint32_t>(-kW)); },
         DibFault::BadDimensions},
        {"zero height", [](std::string& b) { Set32(b, kHeight, 0); }, DibFault::BadDimensions},
        {"absurd width", [](std::string& b) { Set32(b, kWidth, 0x7FFFFFFF); }, DibFault::BadDimensions},
        {"absurd height", [](std::string& b) { Set32(b, kHeight, kMaxDibSide + 1); },
         DibFault::BadDimensions},
        {"another width", [](std::string& b) { Set32(b, kWidth, kW + 1); }, DibFault::OtherDimensions},
        {"another height", [](std::string& b) { Set32(b, kHeight, kH - 1); }, DibFault::OtherDimensions},
        {"pixels inside the headers", [](std::string& b) { Set32(b, kPixelOffset, 20); },
         DibFault::PixelsOutside},
        {"pixel offset past the end", [](std::string& b) { Set32(b, kPixelOffset, 0xFFFFFFF0); },
         DibFault::Truncated},
        {"pixel offset a byte late", [](std::string& b) { Set32(b, kPixelOffset, 55); }, DibFault::Truncated},
        {"stated file size beyond the file", [](std::string& b) { Set32(b, kFileSize, 0xFFFFFFFF); },
         DibFault::Truncated},
        {"stated file size ending inside the pixels",
         [](std::string& b) { Set32(b, kFileSize, static_cast<std::uint32_t>(b.size() - 1)); },
         DibFault::Truncated},
        {"stated image size too small", [](std::string& b) { Set32(b, kImageSize, 1); }, DibFault::Truncated},
        {"no stated sizes",
         [](std::string& b) {
             // Zero in these two fields counts as not stated, which leaves the string's real
             // length to decide.
             Set32(b, kFileSize, 0);
             Set32(b, kImageSize, 0);
         },
         DibFault::Fine},
        {"bytes after the pixels", [](std::string& b) { b += "trailing"; }, DibFault::Fine},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a fresh copy, so damages do not add up.
        std::string bytes = good;
        c.apply(bytes);
        EXPECT_EQ(CheckDibFile(bytes, kW, kH), c.fault);
        EXPECT_EQ(DecodeDibFile(bytes, kW, kH).has_value(), c.fault == DibFault::Fine);
    }
}

TEST(CacheBitmapFile, ACutShortFileIsRefusedWhereverItEnds) {
    const std::string good = EncodeDibFile(Pattern(5, 3));
    // Runs from the empty string to one byte short. Even with no magic to read the answer is
    // Truncated, so the length has to be tested before the header fields are.
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        const std::string cut = good.substr(0, length);
        EXPECT_EQ(CheckDibFile(cut, 5, 3), DibFault::Truncated);
        EXPECT_FALSE(DecodeDibFile(cut, 5, 3));
    }
}

TEST(CacheBitmapFile, SizesThatOverflowThirtyTwoBitsAreRefusedAsTooShort) {
    // 65536 rows of 196608 bytes would wrap a 32-bit product to 0.
    std::string bytes = EncodeDibFile(Pattern(4, 4));
    Set32(bytes, kWidth, kMaxDibSide);
    Set32(bytes, kHeight, kMaxDibSide);
    // With the stated sizes cleared, only the computed size can refuse the file. The old image
    // size of 48 would be too small by itself and hide a product wrapped to 0.
    Set32(bytes, kFileSize, 0);
    Set32(bytes, kImageSize, 0);
    EXPECT_EQ(CheckDibFile(bytes, kMaxDibSide, kMaxDibSide), DibFault::Truncated);
}

TEST(CacheBitmapFile, ALongerInfoHeaderIsSkippedByThePixelOffset) {
    const DibPixels picture = Pattern(3, 2);
    std::string bytes = EncodeDibFile(picture);
    // The 84 filler bytes move the pixels from 54 to 138. They are not zero, so a decoder that
    // assumed 54 would return other colours.
    bytes.insert(54, std::string(124 - 40, '\x5A'));
    Set32(bytes, kInfoSize, 124);
    Set32(bytes, kPixelOffset, 14 + 124);
    // Set after the insertion, so that it states the new length: 78 + 84 = 162.
    Set32(bytes, kFileSize, static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(DecodeDibFile(bytes, 3, 2), picture);
}

TEST(CacheBitmapFile, PicturesOfNoSizeOrTheWrongPixelCountAreNotWritten) {
    // An empty string is the refusal. No pixels is the right count for 0 x 1, so here the width
    // alone is at fault, while the next picture has 3 pixels where 2 x 2 needs 4.
    EXPECT_TRUE(EncodeDibFile(DibPixels{0, 1, {}}).empty());
    EXPECT_TRUE(EncodeDibFile(DibPixels{2, 2, {1, 2, 3}}).empty());
    EXPECT_TRUE(EncodeDibFile(DibPixels{kMaxDibSide + 1, 1, {}}).empty());
}

// Every alpha with colours from 0 to it: transparent, half covered and opaque pixels.
ArgbPicture AlphaPattern(int width, int height) {
    ArgbPicture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t alpha = static_cast<std::uint32_t>((x * 41 + y * 13) % 256);
            const auto part = [&](int k) { return alpha == 0 ? 0u : static_cast<std::uint32_t>((x * k + y) % (alpha + 1)); };
            p.pixels.push_back(alpha << 24 | part(7) << 16 | part(3) << 8 | part(11));
        }
    return p;
}

TEST(AlphaBitmapFile, EveryPremultipliedPixelComesBackExactly) {
    // All 256 alphas with every colour value a premultiplied pixel can have.
    ArgbPicture all{256, 256, {}};
    for (std::uint32_t c = 0; c < 256; ++c)
        for (std::uint32_t a = 0; a < 256; ++a) {
            const std::uint32_t v = std::min(c, a);
            all.pixels.push_back(a << 24 | v << 16 | (a - v) << 8 | v / 2);
        }
    const auto back = DecodeArgbDibFile(EncodeArgbDibFile(all), 256, 256);
    ASSERT_TRUE(back);
    for (std::size_t i = 0; i < all.pixels.size(); ++i)
        ASSERT_EQ(back->pixels[i], all.pixels[i]) << "pixel " << i;
    for (int width : {1, 3, 32}) {
        SCOPED_TRACE(width);
        const ArgbPicture picture = AlphaPattern(width, 5);
        const std::string bytes = EncodeArgbDibFile(picture);
        ASSERT_EQ(bytes.size(), 14 + 124 + 4u * static_cast<std::size_t>(width) * 5);
        EXPECT_EQ(CheckArgbDibFile(bytes, width, 5), DibFault::Fine);
        const auto again = DecodeArgbDibFile(bytes, width, 5);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->pixels, picture.pixels);
    }
}

TEST(AlphaBitmapFile, IsAVersionFiveBitfieldsFileBottomUpWithStraightAlpha) {
    // Top row: opaque red, half covered white; bottom row: transparent, a quarter covered blue.
    const ArgbPicture picture{2, 2, {0xFFFF0000, 0x80808080, 0x00000000, 0x40000040}};
    const std::string bytes = EncodeArgbDibFile(picture);
    ASSERT_EQ(bytes.size(), 14 + 124 + 16u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(Get32(bytes, kFileSize), bytes.size());
    EXPECT_EQ(Get32(bytes, kPixelOffset), 14u + 124);
    EXPECT_EQ(Get32(bytes, kInfoSize), 124u);
    EXPECT_EQ(Get32(bytes, kHeight), 2u);  // positive: bottom-up
    EXPECT_EQ(bytes[kBitCount], 32);
    EXPECT_EQ(Get32(bytes, kCompression), 3u);  // BI_BITFIELDS
    EXPECT_EQ(Get32(bytes, 54), 0x00FF0000u);
    EXPECT_EQ(Get32(bytes, 58), 0x0000FF00u);
    EXPECT_EQ(Get32(bytes, 62), 0x000000FFu);
    EXPECT_EQ(Get32(bytes, 66), 0xFF000000u);
    // The file's first row is the picture's last; colours are not multiplied by their alpha.
    EXPECT_EQ(Get32(bytes, 138), 0x00000000u);
    EXPECT_EQ(Get32(bytes, 142), 0x400000FFu);
    EXPECT_EQ(Get32(bytes, 146), 0xFFFF0000u);
    EXPECT_EQ(Get32(bytes, 150), 0x80FFFFFFu);
}

TEST(AlphaBitmapFile, OtherLayoutsDamagedAndCutShortFilesAreRefused) {
    const std::string good = EncodeArgbDibFile(AlphaPattern(4, 3));
    ASSERT_EQ(CheckArgbDibFile(good, 4, 3), DibFault::Fine);
    for (std::size_t length = 0; length < good.size(); ++length) {
        const std::string cut = good.substr(0, length);
        ASSERT_EQ(CheckArgbDibFile(cut, 4, 3), DibFault::Truncated) << length;
        ASSERT_FALSE(DecodeArgbDibFile(cut, 4, 3)) << length;
    }
    const struct {
        const char* what;
        std::function<void(std::string&)> change;
        DibFault fault;
    } cases[] = {
        {"24 bits", [](std::string& b) { Set16(b, kBitCount, 24); }, DibFault::OtherFormat},
        {"no bitfields", [](std::string& b) { Set32(b, kCompression, 0); }, DibFault::OtherFormat},
        {"swapped red and blue", [](std::string& b) { Set32(b, 54, 0xFF); Set32(b, 62, 0xFF0000); }, DibFault::OtherFormat},
        {"no alpha mask", [](std::string& b) { Set32(b, 66, 0); }, DibFault::OtherFormat},
        {"an info header without masks", [](std::string& b) { Set32(b, kInfoSize, 40); }, DibFault::OtherFormat},
        {"top-down", [](std::string& b) { Set32(b, kHeight, static_cast<std::uint32_t>(-3)); }, DibFault::TopDown},
        {"pixels inside the headers", [](std::string& b) { Set32(b, kPixelOffset, 100); }, DibFault::PixelsOutside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.change(bytes);
        EXPECT_EQ(CheckArgbDibFile(bytes, 4, 3), c.fault);
        EXPECT_FALSE(DecodeArgbDibFile(bytes, 4, 3));
    }
    EXPECT_EQ(CheckArgbDibFile(good, 3, 4), DibFault::OtherDimensions);
    // Neither reader takes the other's files.
    EXPECT_EQ(CheckDibFile(good, 4, 3), DibFault::OtherFormat);
    EXPECT_EQ(CheckArgbDibFile(EncodeDibFile(Pattern(4, 3)), 4, 3), DibFault::OtherFormat);
    EXPECT_TRUE(EncodeArgbDibFile(ArgbPicture{2, 2, {1, 2, 3}}).empty());
}

}  // namespace
