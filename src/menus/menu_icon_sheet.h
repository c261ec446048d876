#pragma once
// The menu icons for a screen of another DPI than 96: which picture each icon slot is drawn
// from and how the sheet at the entries' icon size is put together.
#include <cstdint>
#include <vector>

#include "core/dpi_scale.h"

// Row 0 of the menu icons starts with the program's 16 small icons.
inline constexpr int kMenuSmallIconCount = 16;

// Built-in artwork as stored at one cell size: icons of cell x cell pixels, 100 a row, read with
// their masks. An empty sheet: not at hand.
struct IconArtwork {
    const ArgbPicture* sheet = nullptr;
    int cell = 0;
    bool Usable() const { return sheet && cell > 0 && sheet->width >= cell && sheet->height >= cell; }
};

// An item icon slot that holds a built-in icon, by its 1-based number.
struct BuiltInIconSlot {
    std::int32_t index = 0;
    std::int32_t number = 0;
    bool operator==(const BuiltInIconSlot&) const = default;
};

// An item icon slot whose icon file has a larger picture beside it (its companion).
struct LargeIconSlot {
    std::int32_t index = 0;
    const ArgbPicture* picture = nullptr;
};

// The menus' icon sheet with size x size cells, as many rows as `icons` (the 16-pixel surfaces
// read with their masks) holds. The built-in small icons of row 0 come from `smallIcons` and the
// slots of built-in numbers from `builtInIcons`, each resampled from the size stored, so that
// they keep the detail of the larger artwork; every other slot (files, empty slots) is its
// 16-pixel picture resampled. Artwork that is not usable leaves its slots to their 16-pixel
// pictures, as does a number without a cell. For cells larger than 16 pixels the slots of
// `largeIcons` are their larger pictures resampled instead; at 16 or less their 16-pixel ones
// stay. Empty when `icons` holds no whole row.
ArgbPicture ComposeMenuIcons(ArgbPicture icons, int size, const IconArtwork& smallIcons,
                             const IconArtwork& builtInIcons, const std::vector<BuiltInIconSlot>& slots,
                             const std::vector<LargeIconSlot>& largeIcons = {});
