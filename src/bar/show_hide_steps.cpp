/*
 * Works out the window tops, opacities and ellipse sizes of an animation in advance, as lists for
 * the caller to play in order. HoleTick instead runs once per timer tick: it compares the pointer
 * with the position kept in HoleState and returns what to do. RoundHalfEven settles the ties for
 * both the fades and the hole's box.
 */
#include "bar/show_hide_steps.h"

#include "core/dpi_scale.h"

#include <algorithm>

#include "core/options.h"

std::vector<std::int32_t> SoftReduceTops(std::int32_t barHeight) {
    std::vector<std::int32_t> tops;
    // A barHeight of 20 gives -1 to -18; 2 or less gives an empty list.
    for (std::int32_t t = -1; t >= -(barHeight - 2); --t) tops.push_back(t);
    return tops;
}

std::vector<std::int32_t> SoftRestoreTops(std::int32_t fromTop) {
    std::vector<std::int32_t> tops;
    if (fromTop >= 0) return tops;
    for (std::int32_t t = fromTop; t <= 0; ++t) tops.push_back(t);
    return tops;
}

std::int32_t FadedOpacity(std::int32_t transparencyIdx) {
    return kAlphaOfTransparency[std::clamp(transparencyIdx, 0, 3)];
}

std::int32_t RoundHalfEven(std::int32_t p, std::int32_t q) {
    // Floor division first, so that negative values round the same way as positive ones.
    std::int32_t f = p / q;
    std::int32_t r = p % q;
    // Division truncates towards zero: -3 / 2 gives f = -1 and r = -1, corrected here to -2 and 1,
    // and the tie then stays at the even -2.
    if (r < 0) {
        --f;
        r += q;
    }
    if (2 * r > q || (2 * r == q && (f % 2 != 0))) ++f;
    return f;
}

namespace {

std::int32_t FloorDiv(std::int32_t p, std::int32_t q) {
    std::int32_t f = p / q;
    if ((p % q != 0) && ((p < 0) != (q < 0))) --f;
    return f;
}

}  // namespace

std::vector<std::int32_t> FadeSteps(std::int32_t start, std::int32_t target) {
    std::vector<std::int32_t> out;
    const std::int32_t diff = target - start;
    // Floored, so a fade down by 5 still has step -1, while a fade up by less than 15 has step 0
    // and goes straight to target.
    const std::int32_t step = FloorDiv(diff, 15);
    if (step != 0) {
        // (diff / step) - 1 = (diff - step) / step; make the divisor positive for the rounding.
        std::int32_t p = diff - step, q = step;
        if (q < 0) {
            p = -p;
            q = -q;
        }
        const std::int32_t n = RoundHalfEven(p, q);
        const std::int32_t last = target - step;
        // From 0 to 100 the step is 6 and n is 16, giving 4, 10 ... 94 before the target; counting
        // back from target puts the uneven remainder at the start.
        for (std::int32_t a = target - n * step; step > 0 ? a <= last : a >= last; a += step) out.push_back(a);
    }
    out.push_back(target);
    return out;
}

HoleBox HoleEllipseBox(std::int32_t x, std::int32_t y, std::int32_t h) {
    // Offsets 1.5h - 1 and h/2 - 1, computed in halves so that they round like the rest.
    const std::int32_t dx = RoundHalfEven(3 * h - 2, 2);
    const std::int32_t dy = RoundHalfEven(h - 2, 2);
    // For h = 29, dx is 42 and dy is 14, so the box runs from x - 42 to x + 45 and from y - 14 to
    // y + 15.
    const HoleBox box{x - dx, y - dy, x - dx + 3 * h, y - dy + h};
    return box;
}

std::int32_t HoleFullHeight(std::int32_t dpi) {
    return Scale(kHoleFullHeight, dpi);
}

std::vector<std::int32_t> HoleHeights(bool holeWasOpen, std::int32_t dpi) {
    if (holeWasOpen) return {HoleFullHeight(dpi)};
    std::vector<std::int32_t> heights;
    for (std::int32_t h = 1; 3 * h < Scale(88, dpi); ++h) heights.push_back(h);
    return heights;
}

HoleTickAction HoleTick(HoleState& s, const HoleTickInput& in) {
    HoleTickAction act;
    if (in.otherWindowActive) {
        act.stopTimer = true;
        if (s.open) {
            act.removeHole = true;
            s.open = false;
            s.havePosition = false;
        }
        return act;
    }
    std::uint32_t interval = in.intervalMs;
    if (!in.shiftHeld) {
        if (s.open) {
            act.removeHole = true;
            act.newIntervalMs = interval = kHoleIdleIntervalMs;
            s.open = false;
            s.havePosition = false;
        }
        // Closing a hole forgets the position, so the count restarts at 0; at 100 ms the 20th
        // still tick after that reaches 2000.
        if (s.havePosition && s.x == in.x && s.y == in.y)
            ++s.stillTicks;
        else
            s.stillTicks = 0;
        // A pointer resting anywhere for two seconds without Shift ends the watch.
        if (static_cast<std::uint64_t>(s.stillTicks) * interval >= 2000) act.stopTimer = true;
    } else if (!(s.open && s.havePosition && s.x == in.x && s.y == in.y)) {
        // Also reached with a hole already open, once the pointer has moved; a still pointer asks
        // for nothing.
        act.createHole = true;
        act.newIntervalMs = kHoleOpenIntervalMs;
        s.open = true;
    }
    s.havePosition = true;
    s.x = in.x;
    s.y = in.y;
    if (in.x < -Scale(55, in.dpi) || in.y >= Scale(56, in.dpi)) act.stopTimer = true;
    return act;
}
