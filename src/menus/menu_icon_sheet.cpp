#include "menus/menu_icon_sheet.h"

#include <algorithm>

#include "core/icon_field.h"
#include "menus/menu_layout.h"

namespace {

// The width x height rectangle of picture at (x, y); where it lies outside, transparent.
ArgbPicture Crop(const ArgbPicture& picture, int x, int y, int width, int height) {
    ArgbPicture out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            if (x + col < picture.width && y + row < picture.height)
                out.pixels[static_cast<std::size_t>(row) * width + col] = picture.At(x + col, y + row);
    return out;
}

// Puts picture onto sheet at (x, y), every pixel of it, clipped to the sheet.
void Paste(ArgbPicture& sheet, const ArgbPicture& picture, int x, int y) {
    const int width = std::min(picture.width, sheet.width - x),
              height = std::min(picture.height, sheet.height - y);
    // A negative position is refused whole rather than clipped; a start past the right or bottom
    // edge gives a width or height of zero or less.
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return;
    for (int row = 0; row < height; ++row)
        std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(row) * picture.width, width,
                    sheet.pixels.begin() + static_cast<std::ptrdiff_t>(y + row) * sheet.width + x);
}

// Relies on Paste overwriting instead of blending: zero pixels erase what was there.
void Clear(ArgbPicture& sheet, int x, int y, int width, int height) {
    Paste(sheet,
          ArgbPicture{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)},
          x, y);
}

}  // namespace

ArgbPicture ComposeMenuIcons(ArgbPicture icons, int size, const IconArtwork& smallIcons,
                             const IconArtwork& builtInIcons, const std::vector<BuiltInIconSlot>& slots,
                             const std::vector<LargeIconSlot>& largeIcons) {
    constexpr int cell = kMenuIconSize;
    const int rows = icons.height / cell;
    if (size <= 0 || rows <= 0 || icons.width < cell) return {};
    icons.height = rows * cell;
    icons.pixels.resize(static_cast<std::size_t>(icons.width) * icons.height);

    // What the artwork gives is taken from there alone; cleared, its 16-pixel pictures cost no
    // resampling.
    struct Placed {
        int index;
        CellPos from;
    };
    std::vector<Placed> placed;
    if (builtInIcons.Usable())
        for (const BuiltInIconSlot& slot : slots) {
            const MenuIconPlace at = MenuIconPosition(slot.index);
            const auto from = BuiltInIconCell(slot.number, builtInIcons.cell);
            if (at.x < 0 || at.x + cell > icons.width || at.y + cell > icons.height || !from) continue;
            placed.push_back({slot.index, *from});
            Clear(icons, at.x, at.y, cell, cell);
        }
    std::vector<LargeIconSlot> large;
    if (size > cell)
        for (const LargeIconSlot& slot : largeIcons) {
            const MenuIconPlace at = MenuIconPosition(slot.index);
            if (!slot.picture || slot.picture->width <= 0 || slot.picture->height <= 0 || at.x < 0 ||
                at.x + cell > icons.width || at.y + cell > icons.height)
                continue;
            large.push_back(slot);
            Clear(icons, at.x, at.y, cell, cell);
        }
    const int smallCount =
        smallIcons.Usable()
            ? std::min({kMenuSmallIconCount, smallIcons.sheet->width / smallIcons.cell, icons.width / cell})
            : 0;
    if (smallCount > 0) Clear(icons, 0, 0, smallCount * cell, cell);

    ArgbPicture out = ResampleCells(icons, cell, size);
    if (out.pixels.empty()) return out;
    if (smallCount > 0) {
        const int from = smallIcons.cell;
        Paste(out, ResampleCells(Crop(*smallIcons.sheet, 0, 0, smallCount * from, from), from, size), 0, 0);
    }
    for (const Placed& p : placed) {
        const int from = builtInIcons.cell;
        const MenuIconPlace at = MenuIconPosition(p.index);
        Paste(out, ResampleArgb(Crop(*builtInIcons.sheet, p.from.x, p.from.y, from, from), size, size),
              at.x / cell * size, at.y / cell * size);
    }
    for (const LargeIconSlot& slot : large) {
        const MenuIconPlace at = MenuIconPosition(slot.index);
        Paste(out, ResampleArgb(*slot.picture, size, size), at.x / cell * size, at.y / cell * size);
    }
    return out;
}
