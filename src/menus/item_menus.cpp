#include "menus/item_menus.h"

#include <vector>

#include "menus/main_menu_model.h"

namespace {

void Fill(clsDIPMenu& menu, const std::vector<MenuEntrySpec>& entries) {
    for (const MenuEntrySpec& entry : entries) menu.AddMenuItem(entry.text, entry.value, entry.icon);
}

}  // namespace

void ItemMenus::BuildMainMenu(const ItemLists& lists, const Options& options, bool english, HWND owner) {
    m_main.Clear();
    Fill(m_main, MainMenuEntries(lists, options.ShowAItems, english));
    // Destroys the menus built earlier, so it has to come before CreateMenu.
    m_main.SetWindowHandleAndProc(owner);
    m_main.SetSurfaces(m_icons.Image(), m_icons.Mask(), &m_icons);
    m_main.CreateMenu();
    m_main.SetFlat(options.MnuFlat);
    // Works on the finished root menu, so it has to follow CreateMenu; SetFlat only stores a flag.
    m_main.SetWraps();
}

void ItemMenus::BuildButtonMenu(const Options& options, bool english, HWND owner,
                                const std::optional<std::wstring>& restorable) {
    m_button.Clear();
    m_button.DestroyAll();
    m_restorable = restorable;
    Fill(m_button, ButtonMenuEntries(english, restorable));
    m_button.SetWindowHandleAndProc(owner);
    m_button.SetSurfaces(m_icons.Image(), m_icons.Mask(), &m_icons);
    m_button.CreateMenu();
    m_button.SetFlat(options.MnuFlat);
}

bool ItemMenus::RebuildMenuIcons(const ItemLists& lists, const Options& options, const std::wstring& appPath,
                                 const IconStrips& strips, const std::wstring& settingsPath, bool useCache) {
    const bool fromFiles = m_icons.Rebuild(lists, options.ShowAItems, appPath, strips, settingsPath, useCache);
    // The old surfaces are gone: neither menu may draw from them any more.
    m_main.SetSurfaces(m_icons.Image(), m_icons.Mask(), &m_icons);
    m_button.SetSurfaces(m_icons.Image(), m_icons.Mask(), &m_icons);
    return fromFiles;
}

std::uint32_t ItemMenus::ShowMainMenu(int x, int y, UINT flags) { return m_main.Show(x, y, flags); }

std::uint32_t ItemMenus::ShowButtonMenu(int x, int y, UINT flags) { return m_button.Show(x, y, flags); }

void ItemMenus::DestroyAll() {
    m_main.DestroyAll();
    m_button.DestroyAll();
}
