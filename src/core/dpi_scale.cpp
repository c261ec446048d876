/*
 * Builds premultiplied pictures from masked ones and resizes them by averaging areas. The
 * resampler works out the covered source pixels once per axis and multiplies the two weights for
 * each pixel pair. Sheets are cut into cells that go through the same resampler one by one, so an
 * average never reaches into a neighbouring cell. The four channels are averaged independently,
 * which gives correct edges only because the colour is already multiplied by alpha.
 */
#include "core/dpi_scale.h"

#include <algorithm>
#include <cmath>

// Transparent pixels become 0 as a whole, since premultiplied colour at alpha 0 has to be 0, while
// opaque ones keep their colour. A mask shorter than the picture leaves the remaining pixels
// opaque; too few colours give an empty picture.
ArgbPicture MaskedToArgb(int width, int height, const std::vector<std::uint32_t>& colours,
                         const std::vector<bool>& transparent) {
    ArgbPicture out{width, height, {}};
    const std::size_t n =
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    if (colours.size() < n) return {};
    out.pixels.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        out.pixels[i] = (!transparent.empty() && i < transparent.size() && transparent[i])
                            ? 0u
                            : (0xFF000000u | (colours[i] & 0x00FFFFFFu));
    return out;
}

namespace {

// The source pixels a target pixel covers along one axis, with their weights (summing to 1).
struct Cover {
    int first = 0;
    std::vector<double> weights;
};

// From 3 to 2 the step is 1.5: target 0 covers source 0 fully and half of 1, weights 2/3 and 1/3;
// target 1 starts at source 1 with 1/3 and 2/3. When enlarging from 2 to 4, each target lies
// within one source pixel and gets the single weight 1. to must be positive.
std::vector<Cover> Covers(int from, int to) {
    std::vector<Cover> covers(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        const double begin = t * step, end = (t + 1) * step;
        Cover& c = covers[static_cast<std::size_t>(t)];
        c.first = static_cast<int>(std::floor(begin));
        // The test against from keeps a rounding error in end from adding a pixel beyond the
        // source's edge.
        for (int s = c.first; s < from && s < end; ++s) {
            const double part = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            if (part > 0) c.weights.push_back(part / step);
        }
    }
    return covers;
}

}  // namespace

ArgbPicture ResampleArgb(const ArgbPicture& source, int width, int height) {
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0 ||
        source.pixels.size() < static_cast<std::size_t>(source.width) * source.height)
        return {};
    ArgbPicture out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    const std::vector<Cover> across = Covers(source.width, width), down = Covers(source.height, height);
    for (int y = 0; y < height; ++y) {
        const Cover& cy = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Cover& cx = across[static_cast<std::size_t>(x)];
            double sum[4] = {0, 0, 0, 0};
            for (std::size_t j = 0; j < cy.weights.size(); ++j)
                for (std::size_t i = 0; i < cx.weights.size(); ++i) {
                    const double w = cy.weights[j] * cx.weights[i];
                    const std::uint32_t p =
                        source.At(cx.first + static_cast<int>(i), cy.first + static_cast<int>(j));
                    for (int k = 0; k < 4; ++k) sum[k] += w * ((p >> (8 * k)) & 0xFF);
                }
            std::uint32_t p = 0;
            // Rounds to nearest, so half of 255 gives 128. The clamp keeps a sum from spilling
            // into the next channel's bits.
            for (int k = 0; k < 4; ++k)
                p |= static_cast<std::uint32_t>(std::clamp(std::lround(sum[k]), 0L, 255L)) << (8 * k);
            out.pixels[static_cast<std::size_t>(y) * width + x] = p;
        }
    }
    return out;
}

ArgbPicture ResampleCells(const ArgbPicture& sheet, int cell, int size) {
    if (cell <= 0 || size <= 0 || sheet.pixels.size() < static_cast<std::size_t>(sheet.width) * sheet.height)
        return {};
    // Whole cells only: a sheet 50 wide with cells of 16 has 3 columns, and the last 2 pixels are
    // ignored.
    const int cols = sheet.width / cell, rows = sheet.height / cell;
    if (cols <= 0 || rows <= 0) return {};
    ArgbPicture out{cols * size, rows * size,
                    std::vector<std::uint32_t>(static_cast<std::size_t>(cols) * size * rows * size, 0)};
    // One buffer serves all cells, as each pass overwrites every pixel of it.
    ArgbPicture one{cell, cell, std::vector<std::uint32_t>(static_cast<std::size_t>(cell) * cell)};
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            bool empty = true;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) {
                    const std::uint32_t p = sheet.At(col * cell + x, row * cell + y);
                    one.pixels[static_cast<std::size_t>(y) * cell + x] = p;
                    empty = empty && (p >> 24) == 0;
                }
            // The output was created filled with zeros, so a skipped cell is already fully
            // transparent.
            if (empty) continue;
            const ArgbPicture scaled = ResampleArgb(one, size, size);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    out.pixels[static_cast<std::size_t>(row * size + y) * out.width + col * size + x] =
                        scaled.At(x, y);
        }
    return out;
}
