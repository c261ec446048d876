#pragma once
// The bitmap files the program caches its pictures in (the bar image, the menus' icon strip) and
// stores icons in: 24 bits per pixel, uncompressed, stored bottom-up, as the program writes them;
// and pictures with an alpha channel (the icon files' larger companions): 32 bits per pixel with
// the channel masks of a version 5 header, bottom-up, the alpha straight (not premultiplied), as
// other programs read such files. Reading checks every byte it relies on, so a cut-short or
// foreign file is refused instead of being shown.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dpi_scale.h"

// A picture as 0x00RRGGBB values, top row first.
struct DibPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool operator==(const DibPixels&) const = default;
};

// Why a file was refused; Fine for one that can be used.
enum class DibFault {
    Fine,
    Truncated,        // shorter than its headers, its stated size or its pixel rows
    NotABitmap,       // no "BM" or no known info header
    OtherFormat,      // another bit depth, compression or plane count than written
    TopDown,          // rows stored top row first
    BadDimensions,    // zero, negative or absurd width or height
    OtherDimensions,  // a sound file, but not of the size the caller expects
    PixelsOutside,    // the pixel offset lies inside the headers
};

// No side of a cached picture is longer; keeps every size computation far from overflow.
inline constexpr int kMaxDibSide = 1 << 16;
// Bytes of the file header and of the info header the program writes.
inline constexpr std::size_t kDibFileHeaderSize = 14;
inline constexpr std::size_t kDibInfoHeaderSize = 40;

// Bytes of one stored row of 24-bit pixels (padded to four bytes).
std::size_t DibStride(int width);

// Checks a whole file's bytes against the layout as written and the expected size.
DibFault CheckDibFile(std::string_view bytes, int expectedWidth, int expectedHeight);
// The pixels of a file that passes CheckDibFile; nullopt otherwise.
std::optional<DibPixels> DecodeDibFile(std::string_view bytes, int expectedWidth, int expectedHeight);
// The file bytes of a picture (empty for a picture whose size is out of range).
std::string EncodeDibFile(const DibPixels& picture);

// Bytes of the version 5 info header the pictures with alpha are written with.
inline constexpr std::size_t kDibV5HeaderSize = 124;

// The same for pictures with alpha: 32 bits per pixel, BI_BITFIELDS with the masks red
// 0x00FF0000, green 0x0000FF00, blue 0x000000FF, alpha 0xFF000000, in a version 3, 4 or 5 header.
DibFault CheckArgbDibFile(std::string_view bytes, int expectedWidth, int expectedHeight);
// The picture (premultiplied, as ArgbPicture is) of a file that passes CheckArgbDibFile.
std::optional<ArgbPicture> DecodeArgbDibFile(std::string_view bytes, int expectedWidth, int expectedHeight);
// The file bytes of a premultiplied picture (empty for one whose size is out of range). A picture
// read back is the picture written, pixel for pixel.
std::string EncodeArgbDibFile(const ArgbPicture& picture);
