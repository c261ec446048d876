#include "menus/menu_palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Near the dark menus of the system's own programs: a grey that is not black, so that the
// separator and the icons' frames show on it, and a blue highlight deep enough for white text.
constexpr MenuPalette kDark{
    .background = {0x2B, 0x2B, 0x2B},
    .text = {0xF2, 0xF2, 0xF2},
    .highlight = {0x00, 0x5A, 0x9E},
    .highlightText = {0xFF, 0xFF, 0xFF},
    .disabledText = {0x9A, 0x9A, 0x9A},
    .separatorDark = {0x1A, 0x1A, 0x1A},
    .separatorLight = {0x55, 0x55, 0x55},
    .frameLight = {0x6E, 0x6E, 0x6E},
    .frameDark = {0x12, 0x12, 0x12},
};

double Linear(std::uint8_t channel) noexcept {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

const MenuPalette& DarkMenuPalette() noexcept { return kDark; }

double RelativeLuminance(MenuColour colour) noexcept {
    return 0.2126 * Linear(colour.r) + 0.7152 * Linear(colour.g) + 0.0722 * Linear(colour.b);
}

double ContrastRatio(MenuColour a, MenuColour b) noexcept {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
