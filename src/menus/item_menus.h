#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/lists.h"
#include "core/options.h"
#include "menus/clsDIPMenu.h"
#include "menus/menu_icons.h"

// The program's two menus for its whole run, the main menu and the bar button's context menu,
// and the icon surfaces both draw from. They show and return a command value; carrying it out is
// the caller's.
class ItemMenus {
public:
    ItemMenus() = default;
    ItemMenus(const ItemMenus&) = delete;
    ItemMenus& operator=(const ItemMenus&) = delete;

    // The main menu's entries from the lists, owned by owner (the bar's hidden child window),
    // split in two columns when taller than the screen.
    void BuildMainMenu(const ItemLists& lists, const Options& options, bool english, HWND owner);
    // "Add Button", "Edit Button", "Remove Button", and "Restore <description>" for a removed
    // button that can be brought back.
    void BuildButtonMenu(const Options& options, bool english, HWND owner,
                         const std::optional<std::wstring>& restorable = {});
    // The description the button menu was last built to restore, nothing when built without.
    const std::optional<std::wstring>& ButtonMenuRestorable() const noexcept { return m_restorable; }
    // The icon surfaces anew (MenuIcons::Rebuild); both menus draw from them. True when the icons
    // were loaded from their files.
    bool RebuildMenuIcons(const ItemLists& lists, const Options& options, const std::wstring& appPath,
                          const IconStrips& strips, const std::wstring& settingsPath, bool useCache);

    // Shows the menu at (x, y) (the pointer when either is negative) with TrackPopupMenuEx flags;
    // the chosen command value, 0 when dismissed.
    std::uint32_t ShowMainMenu(int x, int y, UINT flags);
    std::uint32_t ShowButtonMenu(int x, int y, UINT flags);

    // Removes both menus and their owner's subclassing (at shutdown).
    void DestroyAll();

    const MenuIcons& Icons() const noexcept { return m_icons; }
    clsDIPMenu& MainMenu() noexcept { return m_main; }
    clsDIPMenu& ButtonMenu() noexcept { return m_button; }

private:
    MenuIcons m_icons;
    clsDIPMenu m_main;
    clsDIPMenu m_button;
    std::optional<std::wstring> m_restorable;
};
