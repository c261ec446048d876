/*
 * Turns pictures into the bytes of uncompressed 24-bit bitmap files and back, entirely in memory.
 * Decoding runs the check first and then indexes the bytes with no bounds tests of its own, so
 * each position it reads has to be covered by a condition there. Encoding only appends, which
 * makes the order of its Put calls the layout of the headers. The check, the decoder and the
 * encoder take the padded row length from one function and so agree on where a row begins.
 */
#include "core/dib_file.h"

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

DibFault CheckDibFile(std::string_view bytes, int expectedWidth, int expectedHeight) {
    if (bytes.size() < 2) return DibFault::Truncated;
    if (bytes[0] != 'B' || bytes[1] != 'M') return DibFault::NotABitmap;
    // The info header's own size, in its first four bytes, can only be read once 18 bytes are
    // there.
    if (bytes.size() < kOffInfo + 4) return DibFault::Truncated;
    const std::uint32_t infoSize = U32(bytes, kOffInfo);
    if (!KnownInfoSize(infoSize)) return DibFault::NotABitmap;
    // Even the smallest known header, 40 bytes, holds all the fields read below, so this one
    // length test covers them.
    const std::size_t headersEnd = kOffInfo + infoSize;
    if (bytes.size() < headersEnd) return DibFault::Truncated;

    if (U16(bytes, kOffInfo + kInfoPlanes) != 1 || U16(bytes, kOffInfo + kInfoBitCount) != 24 ||
        U32(bytes, kOffInfo + kInfoCompression) != kNoCompression)
        return DibFault::OtherFormat;
    const std::int32_t width = I32(bytes, kOffInfo + kInfoWidth);
    const std::int32_t height = I32(bytes, kOffInfo + kInfoHeight);
    if (height < 0) return DibFault::TopDown;
    // Must come before the size computation: with both sides at most 65536, stride times height
    // stays far inside 64 bits.
    if (width <= 0 || height == 0 || width > kMaxDibSide || height > kMaxDibSide)
        return DibFault::BadDimensions;
    if (width != expectedWidth || height != expectedHeight) return DibFault::OtherDimensions;

    // Held in 64 bits so that adding the image size cannot wrap round and pass the length test.
    const std::uint64_t offset = U32(bytes, kOffBits);
    if (offset < headersEnd) return DibFault::PixelsOutside;
    const std::uint64_t imageSize =
        static_cast<std::uint64_t>(DibStride(width)) * static_cast<std::uint64_t>(height);
    const std::uint64_t pixelsEnd = offset + imageSize;
    if (pixelsEnd > bytes.size()) return DibFault::Truncated;
    // The stated sizes, where given (0 is allowed for both), must cover the rows and fit the file.
    const std::uint64_t statedFile = U32(bytes, kOffSize);
    // The stated size may be smaller than the data, which allows extra bytes after the picture,
    // but not so small that it cuts into the rows.
    if (statedFile != 0 && (statedFile > bytes.size() || statedFile < pixelsEnd)) return DibFault::Truncated;
    const std::uint64_t statedImage = U32(bytes, kOffInfo + kInfoImageSize);
    if (statedImage != 0 && statedImage < imageSize) return DibFault::Truncated;
    return DibFault::Fine;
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
    // The pixel count must match the sides exactly, as the loops below index by width and height
    // alone.
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide ||
        picture.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    const std::size_t stride = DibStride(width);
    const std::size_t imageSize = stride * static_cast<std::size_t>(height);
    const std::size_t offset = kDibFileHeaderSize + kDibInfoHeaderSize;
    std::string out;
    out.reserve(offset + imageSize);
    out += "BM";
    Put32(out, static_cast<std::uint32_t>(offset + imageSize));
    Put32(out, 0);  // reserved
    Put32(out, static_cast<std::uint32_t>(offset));
    Put32(out, static_cast<std::uint32_t>(kDibInfoHeaderSize));
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
    Put16(out, 1);                                   // planes
    Put16(out, 24);                                  // bits per pixel
    Put32(out, kNoCompression);
    Put32(out, static_cast<std::uint32_t>(imageSize));
    Put32(out, 0);  // horizontal resolution
    Put32(out, 0);  // vertical resolution
    Put32(out, 0);  // colours used
    Put32(out, 0);  // important colours
    // Starts with the picture's last row, since the positive height written above promises
    // bottom-up rows.
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p =
                picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)];
            // Blue, green, red is the stored order; the top byte of the pixel is dropped.
            out.push_back(static_cast<char>(p & 0xFF));
            out.push_back(static_cast<char>((p >> 8) & 0xFF));
            out.push_back(static_cast<char>((p >> 16) & 0xFF));
        }
        // Fills the row with zeros up to the stride: 3 bytes after a row of 3 pixels, none after a
        // row of 4.
        out.append(stride - (out.size() - rowStart), '\0');
    }
    return out;
}
