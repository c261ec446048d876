#include "core/dib_file.h"

#include <algorithm>

namespace {

constexpr std::size_t kOffSize = 2;   // file header: whole file size
constexpr std::size_t kOffBits = 10;  // file header: where the pixel rows start
constexpr std::size_t kOffInfo = kDibFileHeaderSize;
// Counted from the start of the info header, so each use adds kOffInfo: the width lies at 14 + 4 =
// 18 in the file.
constexpr std::size_t kInfoWidth = 4, kInfoHeight = 8, kInfoPlanes = 12, kInfoBitCount = 14,
                      kInfoCompression = 16, kInfoImageSize = 20;
constexpr std::uint32_t kNoCompression = 0;

// Low byte first: the bytes 18 00 (hex) give 24. Going through unsigned char keeps a byte of 0x80
// or more from being sign-extended into the upper bits. The caller makes sure that at + 1 lies
// inside b.
std::uint32_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t U32(std::string_view b, std::size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

// The same four bytes taken as signed, so that a negative height is seen as one: FF FF FF FF reads
// as -1.
std::int32_t I32(std::string_view b, std::size_t at) {
    return static_cast<std::int32_t>(U32(b, at));
}

// The info header sizes of the bitmap file versions; the fields read here are common to all.
bool KnownInfoSize(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

void Put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

// Rounds the row up to a multiple of four: width 3 has 9 bytes and gives 12, width 4 has 12 and
// stays at 12. A negative width would wrap in the cast, so callers check it first.
std::size_t DibStride(int width) {
    return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
}

namespace {

// What a file must say of itself to be read as one of the two layouts written.
struct DibLayout {
    std::uint32_t bitCount;
    std::uint32_t compression;
    bool (*infoSizeKnown)(std::uint32_t);
    std::size_t (*stride)(int);
    bool masksChecked;
};

constexpr std::uint32_t kBitFields = 3;
constexpr std::size_t kInfoMasks = 40;  // red, green, blue, alpha masks of a version 4 or 5 header
constexpr std::uint32_t kMasks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
constexpr std::uint32_t kSrgb = 0x73524742;  // 'sRGB'

// The headers that carry an alpha mask (version 3, 4 and 5).
bool WithAlphaMask(std::uint32_t size) {
    return size == 56 || size == 108 || size == kDibV5HeaderSize;
}

std::size_t ArgbStride(int width) {
    return static_cast<std::size_t>(width) * 4;
}

constexpr DibLayout kRgb24{24, kNoCompression, KnownInfoSize, DibStride, false};
constexpr DibLayout kArgb32{32, kBitFields, WithAlphaMask, ArgbStride, true};

DibFault CheckLayout(std::string_view bytes, int expectedWidth, int expectedHeight, const DibLayout& layout) {
    if (bytes.size() < 2) return DibFault::Truncated;
    if (bytes[0] != 'B' || bytes[1] != 'M') return DibFault::NotABitmap;
    if (bytes.size() < kOffInfo + 4) return DibFault::Truncated;
    const std::uint32_t infoSize = U32(bytes, kOffInfo);
    if (!KnownInfoSize(infoSize)) return DibFault::NotABitmap;
    const std::size_t headersEnd = kOffInfo + infoSize;
    if (bytes.size() < headersEnd) return DibFault::Truncated;

    if (!layout.infoSizeKnown(infoSize) || U16(bytes, kOffInfo + kInfoPlanes) != 1 ||
        U16(bytes, kOffInfo + kInfoBitCount) != layout.bitCount ||
        U32(bytes, kOffInfo + kInfoCompression) != layout.compression)
        return DibFault::OtherFormat;
    if (layout.masksChecked)
        for (std::size_t k = 0; k < 4; ++k)
            if (U32(bytes, kOffInfo + kInfoMasks + 4 * k) != kMasks[k]) return DibFault::OtherFormat;
    const std::int32_t width = I32(bytes, kOffInfo + kInfoWidth);
    const std::int32_t height = I32(bytes, kOffInfo + kInfoHeight);
    if (height < 0) return DibFault::TopDown;
    if (width <= 0 || height == 0 || width > kMaxDibSide || height > kMaxDibSide)
        return DibFault::BadDimensions;
    if (width != expectedWidth || height != expectedHeight) return DibFault::OtherDimensions;

    const std::uint64_t offset = U32(bytes, kOffBits);
    if (offset < headersEnd) return DibFault::PixelsOutside;
    const std::uint64_t imageSize =
        static_cast<std::uint64_t>(layout.stride(width)) * static_cast<std::uint64_t>(height);
    const std::uint64_t pixelsEnd = offset + imageSize;
    if (pixelsEnd > bytes.size()) return DibFault::Truncated;
    // The stated sizes, where given (0 is allowed for both), must cover the rows and fit the file.
    const std::uint64_t statedFile = U32(bytes, kOffSize);
    if (statedFile != 0 && (statedFile > bytes.size() || statedFile < pixelsEnd)) return DibFault::Truncated;
    const std::uint64_t statedImage = U32(bytes, kOffInfo + kInfoImageSize);
    if (statedImage != 0 && statedImage < imageSize) return DibFault::Truncated;
    return DibFault::Fine;
}

void PutFileAndInfoStart(std::string& out, std::size_t infoSize, int width, int height, std::uint32_t bitCount,
                         std::uint32_t compression, std::size_t imageSize) {
    const std::size_t offset = kDibFileHeaderSize + infoSize;
    out.reserve(offset + imageSize);
    out += "BM";
    Put32(out, static_cast<std::uint32_t>(offset + imageSize));
    Put32(out, 0);  // reserved
    Put32(out, static_cast<std::uint32_t>(offset));
    Put32(out, static_cast<std::uint32_t>(infoSize));
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
    Put16(out, 1);                                   // planes
    Put16(out, bitCount);
    Put32(out, compression);
    Put32(out, static_cast<std::uint32_t>(imageSize));
    Put32(out, 0);  // horizontal resolution
    Put32(out, 0);  // vertical resolution
    Put32(out, 0);  // colours used
    Put32(out, 0);  // important colours
}

bool SizeInRange(int width, int height, std::size_t pixels) {
    return width > 0 && height > 0 && width <= kMaxDibSide && height <= kMaxDibSide &&
           pixels == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

DibFault CheckDibFile(std::string_view bytes, int expectedWidth, int expectedHeight) {
    return CheckLayout(bytes, expectedWidth, expectedHeight, kRgb24);
}

std::optional<DibPixels> DecodeDibFile(std::string_view bytes, int expectedWidth, int expectedHeight) {
    if (CheckDibFile(bytes, expectedWidth, expectedHeight) != DibFault::Fine) return std::nullopt;
    DibPixels picture{expectedWidth, expectedHeight, {}};
    picture.pixels.reserve(static_cast<std::size_t>(expectedWidth) *
                           static_cast<std::size_t>(expectedHeight));
    const std::size_t offset = U32(bytes, kOffBits);
    const std::size_t stride = DibStride(expectedWidth);
    // y counts from the top of the picture: with a height of 3, y = 0 reads the stored row 2,
    // which begins 2 * stride after the offset.
    for (int y = 0; y < expectedHeight; ++y) {
        // Bottom-up: the file's first row is the picture's last.
        const std::size_t row = offset + static_cast<std::size_t>(expectedHeight - 1 - y) * stride;
        for (int x = 0; x < expectedWidth; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            const auto blue = static_cast<unsigned char>(bytes[at]);
            const auto green = static_cast<unsigned char>(bytes[at + 1]);
            const auto red = static_cast<unsigned char>(bytes[at + 2]);
            picture.pixels.push_back(static_cast<std::uint32_t>(red) << 16 |
                                     static_cast<std::uint32_t>(green) << 8 | blue);
        }
    }
    return picture;
}

std::string EncodeDibFile(const DibPixels& picture) {
    const int width = picture.width, height = picture.height;
    if (!SizeInRange(width, height, picture.pixels.size())) return {};
    const std::size_t stride = DibStride(width);
    const std::size_t imageSize = stride * static_cast<std::size_t>(height);
    std::string out;
    PutFileAndInfoStart(out, kDibInfoHeaderSize, width, height, 24, kNoCompression, imageSize);
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p =
                picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)];
            out.push_back(static_cast<char>(p & 0xFF));
            out.push_back(static_cast<char>((p >> 8) & 0xFF));
            out.push_back(static_cast<char>((p >> 16) & 0xFF));
        }
        out.append(stride - (out.size() - rowStart), '\0');
    }
    return out;
}

DibFault CheckArgbDibFile(std::string_view bytes, int expectedWidth, int expectedHeight) {
    return CheckLayout(bytes, expectedWidth, expectedHeight, kArgb32);
}

std::optional<ArgbPicture> DecodeArgbDibFile(std::string_view bytes, int expectedWidth, int expectedHeight) {
    if (CheckArgbDibFile(bytes, expectedWidth, expectedHeight) != DibFault::Fine) return std::nullopt;
    ArgbPicture picture{expectedWidth, expectedHeight, {}};
    picture.pixels.reserve(static_cast<std::size_t>(expectedWidth) *
                           static_cast<std::size_t>(expectedHeight));
    const std::size_t offset = U32(bytes, kOffBits);
    const std::size_t stride = ArgbStride(expectedWidth);
    for (int y = 0; y < expectedHeight; ++y) {
        const std::size_t row = offset + static_cast<std::size_t>(expectedHeight - 1 - y) * stride;
        for (int x = 0; x < expectedWidth; ++x) {
            const std::uint32_t p = U32(bytes, row + static_cast<std::size_t>(x) * 4);
            const std::uint32_t alpha = p >> 24;
            // Rounded to the nearest, so that what EncodeArgbDibFile made of a picture comes back exact.
            const auto times = [&](int shift) { return (((p >> shift) & 0xFF) * alpha + 127) / 255 << shift; };
            picture.pixels.push_back(alpha << 24 | times(16) | times(8) | times(0));
        }
    }
    return picture;
}

std::string EncodeArgbDibFile(const ArgbPicture& picture) {
    const int width = picture.width, height = picture.height;
    if (!SizeInRange(width, height, picture.pixels.size())) return {};
    const std::size_t imageSize = ArgbStride(width) * static_cast<std::size_t>(height);
    std::string out;
    PutFileAndInfoStart(out, kDibV5HeaderSize, width, height, 32, kBitFields, imageSize);
    for (const std::uint32_t mask : kMasks) Put32(out, mask);
    Put32(out, kSrgb);
    out.append(36, '\0');  // end points, unused for sRGB
    for (int k = 0; k < 3; ++k) Put32(out, 0);  // gamma, unused for sRGB
    Put32(out, 4);  // intent: LCS_GM_IMAGES
    for (int k = 0; k < 3; ++k) Put32(out, 0);  // no profile, reserved
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = picture.At(x, y);
            const std::uint32_t alpha = p >> 24;
            // The file holds straight colours; a colour above its alpha (no valid premultiplied
            // pixel) is taken as full.
            const auto undo = [&](int shift) -> std::uint32_t {
                if (alpha == 0) return 0;
                const std::uint32_t c = std::min<std::uint32_t>((p >> shift) & 0xFF, alpha);
                return (c * 255 + alpha / 2) / alpha << shift;
            };
            Put32(out, alpha << 24 | undo(16) | undo(8) | undo(0));
        }
    return out;
}
