#pragma once
// The bitmap files the program caches its pictures in (the bar image, the menus' icon strip):
// 24 bits per pixel, uncompressed, stored bottom-up, as the program writes them. Reading checks
// every byte it relies on, so a cut-short or foreign file is refused instead of being shown.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
