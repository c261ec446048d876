#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menus/menu_layout.h"
#include "win/win_handles.h"

// Where a menu on a screen of another DPI than 96 gets its entries' icons at their size.
class ScaledIconSource {
public:
    // The first `rows` rows of icons (100 a row, as on the 16-pixel surfaces) at size x size, as
    // an ARGB surface of the surface table that the caller frees; null when it cannot be made.
    virtual HDC ScaledIcons(int size, int rows) const noexcept = 0;

protected:
    ~ScaledIconSource() = default;
};

// A popup menu built from a flat list of depth-prefixed entries, each with a 16 x 16 icon and
// a command value. While its menus exist the object subclasses its owner window to measure and
// draw every entry and to answer typed mnemonics. User-interface thread only.
class clsDIPMenu {
public:
    clsDIPMenu() = default;
    // Removes the subclassing and destroys the menus.
    ~clsDIPMenu();
    clsDIPMenu(const clsDIPMenu&) = delete;
    clsDIPMenu& operator=(const clsDIPMenu&) = delete;

    // Appends an entry ("--->" per level before the caption, "-" a separator, a negative icon
    // index no icon); its entry number.
    int AddMenuItem(std::wstring_view text, std::uint32_t value, int iconIndex);
    // Forgets the entries; the menus already built stay until the next CreateMenu.
    void Clear() { m_entries.Clear(); }
    // Builds the system menus from the entries, at the sizes of the owner's screen; with an owner
    // window the entries are owner-drawn and the owner is subclassed. False when a menu could not
    // be made (then there is none).
    bool CreateMenu();
    // The same at the sizes of a screen of dpi.
    bool CreateMenu(int dpi);
    // Restores the owner window's procedure, deletes the menu font and destroys the menus.
    void DestroyAll();
    // Destroys what was built and takes the window that will own the next menus.
    void SetWindowHandleAndProc(HWND owner);
    // Splits a root menu taller than the screen into two columns, or joins it again.
    void SetWraps();
    // Shows the menu at (x, y), the pointer when either is negative; the chosen entry's command
    // value, 0 when dismissed.
    std::uint32_t Show(int x, int y, UINT flags);
    // The owner window's messages while subclassed; empty for what is not this menu's.
    std::optional<LRESULT> WindowProcMnu(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;

    // The icon surfaces the entries draw from, and what gives them at other sizes than 16 (null:
    // the surfaces resampled); the caller owns them and keeps them alive.
    void SetSurfaces(HDC image, HDC mask, const ScaledIconSource* scaled = nullptr) noexcept {
        FreeDerivedIcons();
        m_image = image;
        m_mask = mask;
        m_scaledSource = scaled;
    }
    // Whether the menus built last took the dark palette: each build reads the user's apps
    // setting, so a rebuild follows a change of it.
    bool Dark() const noexcept { return m_dark; }
    // Flat: the highlight covers the whole entry and the selected icon gets no raised frame.
    void SetFlat(bool flat) noexcept { m_flat = flat; }
    bool Flat() const noexcept { return m_flat; }

    HMENU RootMenu() const noexcept { return m_root.get(); }
    HWND OwnerWindow() const noexcept { return m_owner; }
    int ItemHeight() const noexcept { return m_itemHeight; }
    // The DPI the menus were built for.
    int Dpi() const noexcept { return m_dpi; }
    const MenuEntryList& Entries() const noexcept { return m_entries; }

private:
    friend struct MenuOwnerHook;

    LRESULT OnMeasureItem(MEASUREITEMSTRUCT& item) noexcept;
    LRESULT OnDrawItem(const DRAWITEMSTRUCT& item) noexcept;
    std::optional<LRESULT> OnMenuChar(WPARAM wp, HMENU menu) noexcept;
    bool IsOwnItem(UINT id, ULONG_PTR data) const noexcept;
    HFONT MenuFont() const noexcept;
    ULONG_PTR Tag() const noexcept { return reinterpret_cast<ULONG_PTR>(this); }
    void OwnerGone() noexcept;

    // 96-DPI pixels on the owner's screen.
    int S(int px) const noexcept;
    // Away from 96 DPI the entries' icons at their size, made at the first drawing.
    HDC ScaledIcons() noexcept;
    // Rows of icons the entries draw from.
    int IconRowsUsed() const noexcept;
    // At 96 DPI the icons already cut out of their mask (black where it is white), made at the
    // first drawing, so that an entry's icon costs two copies and no surface of its own.
    HDC CutIcons() noexcept;
    void FreeDerivedIcons() noexcept;

    // The colours of an entry as drawn now.
    struct EntryColours;
    EntryColours ColoursFor(bool selected, bool disabled) const noexcept;
    // In the dark mode the menus' own background behind and around the entries.
    void PaintMenuBackgrounds() noexcept;

    MenuEntryList m_entries;
    bool m_dark = false;
    // The dark palette's fills, made with a dark build; they outlive the menus that paint with them.
    UniqueBrush m_darkBackground;
    UniqueBrush m_darkHighlight;
    UniqueMenu m_root;
    int m_dpi = 96;  // of the owner's screen when the menus were built
    HDC m_scaledIcons = nullptr;
    bool m_scaledTried = false;
    HDC m_cutIcons = nullptr;
    bool m_cutTried = false;
    std::vector<HMENU> m_popups;  // every popup of the tree, the root first; owned through m_root
    UniqueFont m_font;
    HWND m_owner = nullptr;
    bool m_subclassed = false;
    HDC m_image = nullptr;
    HDC m_mask = nullptr;
    const ScaledIconSource* m_scaledSource = nullptr;
    bool m_flat = false;
    int m_itemHeight = 0;
    int m_lastDrawn = 0;
    bool m_lastSelected = false;
};

// Inserts an entry at position (negative: at the end) with its caption kept as the item's text
// ("" or "-" a separator), owner-drawn when asked (the text stays, for GetMenuStringW and screen
// readers); the position used, empty when the system refused.
std::optional<int> InsertMenuEntry(HMENU menu, UINT id, int position, const std::wstring& text,
                                   ULONG_PTR data = 0, bool ownerDrawn = false);
// The entry at this position of the parent becomes the parent of the submenu.
bool AttachSubmenu(HMENU parent, HMENU submenu, int position);
// TrackPopupMenuEx at (x, y), at the pointer when either is negative; what it answers.
int TrackMenu(HMENU menu, HWND owner, UINT flags, int x, int y);
