#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/lists.h"
#include "menus/clsDIPMenu.h"
#include "menus/menu_icon_sheet.h"

// The program's built-in icon strips the menus copy from: "II"/"IM" (200 icons and their masks,
// 100 a row) and "SI"/"SM" (the menus' own 16 icons). Owned by whoever loaded them. The larger
// artwork of the same strips, for screens of other DPIs, is read from `artwork` (the program
// itself when null) when a menu there first draws.
struct IconStrips {
    HDC intIcons = nullptr;
    HDC intMasks = nullptr;
    HDC smallIcons = nullptr;
    HDC smallMasks = nullptr;
    HMODULE artwork = nullptr;
};

// The menu icon surfaces: 16 x 16 icons, 100 a row, images and masks (white = transparent) in
// two surfaces of the surface table. Row 0 holds the small icons; item icons start at index 100.
class MenuIcons : public ScaledIconSource {
public:
    MenuIcons() = default;
    // Frees the surfaces.
    ~MenuIcons();
    MenuIcons(const MenuIcons&) = delete;
    MenuIcons& operator=(const MenuIcons&) = delete;

    // Builds the surfaces anew for the lists. With useCache the item icons come from the cache
    // image beside the settings file when it was written with that file; otherwise from the
    // items' files and the built-in strip. True when item icons were loaded from the files (the
    // caller then asks for a save, which writes a fresh cache image).
    bool Rebuild(const ItemLists& lists, bool showAItems, const std::wstring& appPath, const IconStrips& strips,
                 const std::wstring& settingsPath, bool useCache);
    // Writes the item icons as the cache image (images above masks, 32 pixels a row); a failure
    // leaves no half file. Nothing without item icons.
    void WriteCache(const std::wstring& menuCachePath) const;

    HDC Image() const noexcept { return m_image; }
    HDC Mask() const noexcept { return m_mask; }
    // Item icons of the last rebuild.
    std::int32_t ItemIconCount() const noexcept { return m_itemIcons; }
    // The first `rows` rows of icons at size x size: the built-in ones (small icons and item icons
    // of built-in numbers) from the stored artwork for that size, whether they came from the
    // strips or the cache image; icon files from their larger companions when they have one and
    // the size is above 16, else from their 16-pixel pictures, resampled smoothly.
    // The artwork is not kept. An ARGB surface of the surface table the caller frees; null when
    // none can be made.
    HDC ScaledIcons(int size, int rows) const noexcept override;

private:
    void Free() noexcept;

    HDC m_image = nullptr;
    HDC m_mask = nullptr;
    std::int32_t m_rows = 0;
    std::int32_t m_itemIcons = 0;
    std::vector<BuiltInIconSlot> m_builtIn;  // the item slots of built-in icons
    struct FileSlot {
        std::int32_t index;
        std::wstring file;
    };
    std::vector<FileSlot> m_files;  // the item slots of icon files, for their companions
    std::wstring m_appPath;
    HMODULE m_artwork = nullptr;
};
