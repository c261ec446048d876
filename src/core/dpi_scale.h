#pragma once
// Sizes of the program are given in pixels of a 96-DPI screen; this is the one rule by which
// they become pixels of a screen of another DPI, and the smooth resampling of its small
// pictures to the sizes that follow.
#include <cstdint>
#include <vector>

inline constexpr int kBaseDpi = 96;

// px at 96 DPI as pixels at dpi: px * dpi / 96 with halves away from zero, as MulDiv rounds.
// A dpi below 1 (not known) is taken as 96.
constexpr int Scale(int px, int dpi) noexcept {
    if (dpi < 1) dpi = kBaseDpi;
    const long long product = static_cast<long long>(px) * dpi;
    const long long half = kBaseDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / kBaseDpi : -((-product + half) / kBaseDpi));
}

// Pixels as 0xAARRGGBB words with the colour premultiplied by alpha (the layout GDI blends
// from), rows top first.
struct ArgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An opaque colour picture (0x00RRGGBB words) with its mask (non-zero = transparent; empty:
// all opaque) as a premultiplied picture.
ArgbPicture MaskedToArgb(int width, int height, const std::vector<std::uint32_t>& colours,
                         const std::vector<bool>& transparent);

// The picture resampled to width x height by area: every target pixel is the average of the
// source area it covers, weighted by how much of each source pixel lies inside. Smooth at
// any factor, exact at 1, and a uniform picture stays uniform. An empty source or size gives
// an empty picture.
ArgbPicture ResampleArgb(const ArgbPicture& source, int width, int height);

// A sheet of cell x cell icons, each resampled on its own to size x size, so that no icon bleeds
// into its neighbour; the columns and rows of whole cells are kept, fully transparent cells
// stay so without being resampled.
ArgbPicture ResampleCells(const ArgbPicture& sheet, int cell, int size);
