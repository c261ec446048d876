#pragma once
// The colours the owner-drawn menus take in the dark mode, and the contrast rule they were
// chosen by. The light menus take the system's colours and are not described here.
#include <cstdint>

struct MenuColour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(MenuColour, MenuColour) = default;
};

struct MenuPalette {
    MenuColour background;     // the menu and the icon column
    MenuColour text;           // captions on the background
    MenuColour highlight;      // the entry under the pointer
    MenuColour highlightText;  // its caption
    MenuColour disabledText;   // a caption that cannot be chosen, on the background
    MenuColour separatorDark;  // the separator's upper line
    MenuColour separatorLight; // the separator's lower line
    MenuColour frameLight;     // the raised frame round a lit entry's icon: left and top
    MenuColour frameDark;      // its right and bottom
};

// Text of at least this contrast with what lies below reads for most eyes (WCAG level AA).
inline constexpr double kMinTextContrast = 4.5;

const MenuPalette& DarkMenuPalette() noexcept;

// WCAG 2 relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(MenuColour colour) noexcept;
// WCAG 2 contrast ratio of two colours, 1 (the same luminance) to 21 (black and white), in
// either order.
double ContrastRatio(MenuColour a, MenuColour b) noexcept;
