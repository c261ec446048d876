#pragma once
// The arithmetic of the bar's slides, fades and hole: which tops, opacities and ellipses the
// animations go through, and what each tick of the hole timer decides. Pure; the window side
// lives in frm_buttons_show_hide.
#include <cstdint>
#include <vector>

// Tops of the window while it slides up from 0: -1, -2, ... -(barHeight - 2). The last step,
// to the reduced position, is a jump.
std::vector<std::int32_t> SoftReduceTops(std::int32_t barHeight);
// Tops while it slides down from fromTop to 0 inclusive; empty when it is not above the screen.
std::vector<std::int32_t> SoftRestoreTops(std::int32_t fromTop);

// The faded opacity of a transparency choice; choices outside 0 ... 3 are taken as the nearest.
std::int32_t FadedOpacity(std::int32_t transparencyIdx);
// The opacities a fade from start towards target sets, in order, the last being target: about
// 15 equal steps on target's grid, ending exactly one step before target.
// Only target when the two are too close for a step.
std::vector<std::int32_t> FadeSteps(std::int32_t start, std::int32_t target);

// Rounding of x.5 to the even neighbour, for p / q with q > 0.
std::int32_t RoundHalfEven(std::int32_t p, std::int32_t q);

struct HoleBox {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const HoleBox&) const = default;
};
// The bounding box of the hole's ellipse of height h (width 3h) around the pointer at (x, y).
HoleBox HoleEllipseBox(std::int32_t x, std::int32_t y, std::int32_t h);
// Ellipse heights a hole is drawn at: growing from 1 while the width stays below 88 when no
// hole was open, else the full size at once. Both sizes are 96-DPI pixels, scaled to dpi.
std::vector<std::int32_t> HoleHeights(bool holeWasOpen, std::int32_t dpi = 96);
inline constexpr std::int32_t kHoleFullHeight = 29;
// The full hole's ellipse height at dpi.
std::int32_t HoleFullHeight(std::int32_t dpi);

inline constexpr std::uint32_t kHoleIdleIntervalMs = 100;
inline constexpr std::uint32_t kHoleOpenIntervalMs = 10;

// What the hole timer remembers between ticks.
struct HoleState {
    bool open = false;
    bool havePosition = false;
    std::int32_t x = 0, y = 0;
    std::int32_t stillTicks = 0;
};
struct HoleTickInput {
    bool otherWindowActive = false;  // a dialog of the program has the activation
    bool shiftHeld = false;
    std::int32_t x = 0, y = 0;        // the pointer in window coordinates
    std::uint32_t intervalMs = kHoleIdleIntervalMs;
    std::int32_t dpi = 96;  // the pointer's limits around the bar scale with it
};
struct HoleTickAction {
    bool removeHole = false;
    bool createHole = false;       // at the input's position
    bool stopTimer = false;
    std::uint32_t newIntervalMs = 0;  // 0: unchanged
    bool operator==(const HoleTickAction&) const = default;
};
// One tick: updates the state and says what the window must do.
HoleTickAction HoleTick(HoleState& state, const HoleTickInput& in);
