/*
 * Describes the bar's template cells as a list of paint steps, turns such a list into a grid of
 * paint kinds, and works out how a cell is cut up to be drawn at another size. Later steps paint
 * over earlier ones, so the order in TemplateStripSteps is part of the picture. The slicing does
 * not depend on the steps: three small functions supply the parts of one axis, and SliceAxis maps
 * them onto a target length.
 */
#include "bar/template_strip.h"

#include <algorithm>

std::vector<StripStep> TemplateStripSteps(std::int32_t butWidth, bool etchedSeparators) {
    using P = StripPaint;
    // Only three light columns follow butWidth: at 22 they stand at 43, 87 and 131. The other
    // coordinates are fixed.
    const std::int32_t w = butWidth;
    // Both corners belong to a box, while a line stops one pixel short of its end point: a line
    // from 0 to 21 covers 0 to 20.
    auto box = [](P p, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        return StripStep{true, p, x1, y1, x2, y2};
    };
    auto line = [](P p, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        return StripStep{false, p, x1, y1, x2, y2};
    };
    // clang-format off
    std::vector<StripStep> steps = {
        // The six button cells in shadow, then their faces.
        box(P::Shadow, 0, 0, 131, 20),
        box(P::Face, 1, 1, 19, 18),
        box(P::Face, 23, 1, 42, 18),
        box(P::Face, 45, 1, 63, 18),
        box(P::Face, 68, 2, 86, 19),
        box(P::Face, 89, 0, 107, 17),
        box(P::Face, 111, 1, 130, 17),
        // Light edges: top and left of the raised cells, right and bottom of the pressed ones.
        line(P::Highlight, 0, 0, 21, 0),
        line(P::Highlight, 0, 0, 0, 19),
        line(P::Highlight, 0, 20, 44, 20),
        line(P::Highlight, 23, 19, 43, 19),
        line(P::Highlight, w + 21, 1, w + 21, 19),
        line(P::Highlight, 44, 0, 44, 20),
        line(P::Highlight, 44, 0, 64, 0),
        line(P::Highlight, 67, 20, 131, 20),
        line(P::Highlight, 87, 19, 131, 19),
        line(P::Highlight, 111, 18, 131, 18),
        line(P::Highlight, w + 65, 1, w + 65, 19),
        line(P::Highlight, 88, 0, 88, 18),
        line(P::Highlight, w + 109, 1, w + 109, 19),
        // Dark edges.
        line(P::DarkShadow, 0, 19, 21, 19),
        line(P::DarkShadow, 21, 19, 21, -1),
        line(P::DarkShadow, 44, 20, 65, 20),
        line(P::DarkShadow, 65, 0, 65, 21),
        line(P::DarkShadow, 66, 0, 66, 21),
        line(P::DarkShadow, 67, 0, 88, 0),
        line(P::DarkShadow, 109, 0, 109, 19),
        // The three separator cells, past the strip's end on purpose: clipped.
        box(P::Separator, 132, 0, 168, 21),
    };
    // clang-format on
    if (etchedSeparators) {
        for (std::int32_t k = 0; k < 3; ++k) {
            // The grooves stand at 137, 149 and 161, five pixels into their 12-pixel cells, and
            // reach down to rows 16, 17 and 18.
            const std::int32_t x = 137 + 12 * k, b = 16 + k;
            steps.push_back(line(P::Shadow, x, 3, x, b));
            steps.push_back(line(P::Shadow, x, b, x + 2, b));
            steps.push_back(line(P::Highlight, x, 2, x + 1, 2));
            steps.push_back(line(P::Highlight, x + 1, 2, x + 1, b));
        }
    }
    return steps;
}

std::vector<StripPaint> PaintStrip(const std::vector<StripStep>& steps) {
    std::vector<StripPaint> pixels(static_cast<std::size_t>(kStripWidth * kStripHeight), StripPaint::None);
    auto put = [&](std::int32_t x, std::int32_t y, StripPaint p) {
        // Steps may reach outside the strip; without this test such a pixel would land in a
        // neighbouring row or outside the vector.
        if (x >= 0 && x < kStripWidth && y >= 0 && y < kStripHeight)
            pixels[static_cast<std::size_t>(y * kStripWidth + x)] = p;
    };
    for (const StripStep& s : steps) {
        if (s.box) {
            for (std::int32_t y = std::min(s.y1, s.y2); y <= std::max(s.y1, s.y2); ++y)
                for (std::int32_t x = std::min(s.x1, s.x2); x <= std::max(s.x1, s.x2); ++x)
                    put(x, y, s.paint);
            continue;
        }
        const std::int32_t dx = s.x2 > s.x1 ? 1 : (s.x2 < s.x1 ? -1 : 0);
        const std::int32_t dy = s.y2 > s.y1 ? 1 : (s.y2 < s.y1 ? -1 : 0);
        // A diagonal could step past its end point without ever meeting it, and the loop below
        // would not stop.
        if (dx != 0 && dy != 0) continue;  // not a line the strip has
        for (std::int32_t x = s.x1, y = s.y1; x != s.x2 || y != s.y2; x += dx, y += dy) put(x, y, s.paint);
    }
    return pixels;
}

std::vector<SliceSpan> SliceAxis(const std::vector<SlicePart>& parts, std::int32_t targetLength) {
    std::int32_t kept = 0, stretched = 0;
    for (const SlicePart& p : parts) (p.stretch ? stretched : kept) += std::max(p.length, 0);
    // When the fixed parts alone are too long, or nothing is marked to stretch, all parts share
    // the length in proportion: 2, 18, 2 onto 3 becomes 0, 2, 1.
    const bool allStretch = kept > targetLength || stretched == 0;
    if (allStretch) {
        stretched += kept;
        kept = 0;
    }
    const std::int32_t room = std::max(targetLength - kept, 0);
    std::vector<SliceSpan> spans;
    std::int32_t source = 0, target = 0, seen = 0;
    for (const SlicePart& p : parts) {
        const std::int32_t length = std::max(p.length, 0);
        std::int32_t out = length;
        if (p.stretch || allStretch) {
            // Shared by running totals, so that the rounding never loses or adds a pixel.
            const auto before = stretched > 0 ? static_cast<std::int64_t>(seen) * room / stretched : 0;
            seen += length;
            const auto after = stretched > 0 ? static_cast<std::int64_t>(seen) * room / stretched : 0;
            // Parts 5, 3 and 4 with the 3 fixed, onto 18: room is 15 and stretched 9, so the first
            // gets 5 * 15 / 9 = 8 and the last 15 - 8 = 7.
            out = static_cast<std::int32_t>(after - before);
        }
        spans.push_back({source, length, target, out});
        source += length;
        target += out;
    }
    return spans;
}

std::vector<SlicePart> ButtonSlices(std::int32_t length) {
    // A length under 4 makes the middle negative, which SliceAxis counts as 0.
    return {{2, false}, {length - 4, true}, {2, false}};
}

std::vector<SlicePart> SeparatorSlicesX(std::int32_t width) {
    // The fixed columns 5 to 7 contain the etched groove, so a wider separator gets more blank
    // space at both sides and not a thicker groove.
    return {{5, true}, {3, false}, {width - 8, true}};
}

std::vector<SlicePart> SeparatorSlicesY(std::int32_t height) {
    // The groove's top end lies in the first three rows and keeps its shape; the middle takes up
    // the change in height.
    return {{3, false}, {height - 6, true}, {3, false}};
}
