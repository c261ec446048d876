#include "menus/clsDIPMenu.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/apps_theme.h"
#include "menus/menu_palette.h"
#include "win/callback_guard.h"
#include "win/clsBmpDC.h"
#include "win/dpi.h"
#include "win/scaled_picture.h"
#include "win/gdi_draw.h"
#include "win/registry.h"
#include "win/window_utils.h"

namespace {

// The property on an owner window that leads to its menu hook.
constexpr wchar_t kOwnerProperty[] = L"Qiko.MenuOwnerHook";
// Caption offset inside an entry.
constexpr int kCaptionLeft = 25;
constexpr int kCaptionTop = 2;
// The icon column: filled up to x 23, the icon at x 4, its raised frame from x 1 to 22.
constexpr int kIconColumnRight = 23;
constexpr int kIconColumnHighlight = 24;
constexpr int kIconLeft = 4;
constexpr int kIconFrameLeft = 1;
constexpr int kIconFrameRight = 22;
// Menus of one owner window asked without a copy on the heap.
constexpr std::size_t kInlineMenus = 8;
// Raster operation "destination AND NOT source".
constexpr DWORD kAndNotSource = 0x00220326;

COLORREF ColourRef(MenuColour colour) noexcept { return RGB(colour.r, colour.g, colour.b); }

bool AppsAreDark() {
    return AppsUseDarkTheme(ReadUserRegDword(kPersonalizeKey, kAppsUseLightThemeValue));
}

}  // namespace

// Several menu objects may own menus of one window (the main menu and the button menu share
// theirs), built and destroyed in any order. One procedure is installed for all of them and
// asks each in turn; the window's own procedure comes back when the last one leaves.
struct MenuOwnerHook {
    WNDPROC original = nullptr;
    std::vector<clsDIPMenu*> menus;

    // The window whose hook was looked up last: an open menu sends its owner a message for every
    // entry it measures and draws, and reading the property is a round trip to the window server
    // under Wine, which made opening a menu of a thousand entries slow.
    static inline thread_local HWND s_lastWnd = nullptr;
    static inline thread_local MenuOwnerHook* s_lastHook = nullptr;

    static MenuOwnerHook* Of(HWND wnd) noexcept {
        if (wnd && wnd == s_lastWnd) return s_lastHook;
        auto* hook = static_cast<MenuOwnerHook*>(GetPropW(wnd, kOwnerProperty));
        if (hook) {
            s_lastWnd = wnd;
            s_lastHook = hook;
        }
        return hook;
    }

    static void Delete(MenuOwnerHook* hook) noexcept {
        if (s_lastHook == hook) {
            s_lastWnd = nullptr;
            s_lastHook = nullptr;
        }
        delete hook;
    }

    static bool Attach(HWND wnd, clsDIPMenu* menu) noexcept {
        if (!IsWindow(wnd)) return false;
        MenuOwnerHook* hook = Of(wnd);
        if (!hook) {
            hook = new (std::nothrow) MenuOwnerHook;
            if (!hook) return false;
            if (!SetPropW(wnd, kOwnerProperty, hook)) {
                Delete(hook);
                return false;
            }
            SetLastError(0);
            const LONG_PTR old =
                SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuOwnerHook::Proc));
            if (old == 0 && GetLastError() != 0) {
                RemovePropW(wnd, kOwnerProperty);
                Delete(hook);
                return false;
            }
            hook->original = reinterpret_cast<WNDPROC>(old);
        }
        try {
            if (std::find(hook->menus.begin(), hook->menus.end(), menu) == hook->menus.end())
                hook->menus.push_back(menu);
        } catch (...) {
            Release(wnd, hook);
            return false;
        }
        return true;
    }

    static void Detach(HWND wnd, clsDIPMenu* menu) noexcept {
        MenuOwnerHook* hook = IsWindow(wnd) ? Of(wnd) : nullptr;
        if (!hook) return;
        std::erase(hook->menus, menu);
        if (hook->menus.empty()) Release(wnd, hook);
    }

    // Gives the window its own procedure back, unless another one was installed above ours,
    // which would be cut off: then ours stays, passing everything on, until the window ends.
    static void Release(HWND wnd, MenuOwnerHook* hook) noexcept {
        if (!hook->menus.empty()) return;
        if (GetWindowLongPtrW(wnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&MenuOwnerHook::Proc)) return;
        SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook->original));
        RemovePropW(wnd, kOwnerProperty);
        Delete(hook);
    }

    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
        MenuOwnerHook* hook = Of(wnd);
        if (!hook) return DefWindowProcW(wnd, msg, wp, lp);
        const WNDPROC original = hook->original;
        const auto passOn = [&]() -> LRESULT {
            return original ? CallWindowProcW(original, wnd, msg, wp, lp) : DefWindowProcW(wnd, msg, wp, lp);
        };
        if (msg == WM_NCDESTROY) {
            const LRESULT result = passOn();
            for (clsDIPMenu* menu : hook->menus) menu->OwnerGone();
            SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
            RemovePropW(wnd, kOwnerProperty);
            Delete(hook);
            return result;
        }
        return Guarded(passOn, [&]() -> LRESULT {
            if (msg == WM_MEASUREITEM || msg == WM_DRAWITEM || msg == WM_MENUCHAR) {
                // A copy: nothing below may change the list, but it must not matter if it did. Kept
                // on the stack, as an open menu sends one of these for every entry.
                std::array<clsDIPMenu*, kInlineMenus> inlineCopy{};
                std::vector<clsDIPMenu*> heapCopy;
                std::span<clsDIPMenu* const> menus;
                if (hook->menus.size() <= inlineCopy.size()) {
                    std::copy(hook->menus.begin(), hook->menus.end(), inlineCopy.begin());
                    menus = std::span(inlineCopy.data(), hook->menus.size());
                } else {
                    heapCopy = hook->menus;
                    menus = heapCopy;
                }
                for (clsDIPMenu* menu : menus)
                    if (const auto answer = menu->WindowProcMnu(wnd, msg, wp, lp)) return *answer;
            }
            return passOn();
        });
    }
};

clsDIPMenu::~clsDIPMenu() {
    DestroyAll();
}

int clsDIPMenu::AddMenuItem(std::wstring_view text, std::uint32_t value, int iconIndex) {
    return m_entries.Add(text, value, iconIndex);
}

void clsDIPMenu::OwnerGone() noexcept {
    m_subclassed = false;
    m_owner = nullptr;
}

int clsDIPMenu::S(int px) const noexcept {
    return Scale(px, m_dpi);
}

void clsDIPMenu::FreeDerivedIcons() noexcept {
    if (m_scaledIcons) BmpDCs.DeleteBDC(m_scaledIcons);
    m_scaledIcons = nullptr;
    m_scaledTried = false;
    if (m_cutIcons) BmpDCs.DeleteBDC(m_cutIcons);
    m_cutIcons = nullptr;
    m_cutTried = false;
}

HDC clsDIPMenu::CutIcons() noexcept {
    if (m_cutTried || !m_image || !m_mask) return m_cutIcons;
    m_cutTried = true;
    BITMAP info{};
    if (!GetObjectW(GetCurrentObject(m_image, OBJ_BITMAP), sizeof info, &info)) return nullptr;
    const int width = info.bmWidth, height = std::abs(info.bmHeight);
    m_cutIcons = BmpDCs.CreateDibBDC(width, height, clsBmpDC::DibFormat::Bgr24);
    if (!m_cutIcons) return nullptr;
    BitBlt(m_cutIcons, 0, 0, width, height, m_image, 0, 0, SRCCOPY);
    BitBlt(m_cutIcons, 0, 0, width, height, m_mask, 0, 0, kAndNotSource);
    return m_cutIcons;
}

int clsDIPMenu::IconRowsUsed() const noexcept {
    int rows = 0;
    for (int number = 1; number <= m_entries.Count(); ++number)
        if (m_entries[number].HasIcon()) rows = std::max(rows, m_entries[number].icon.y / kMenuIconSize + 1);
    return rows;
}

HDC clsDIPMenu::ScaledIcons() noexcept {
    if (m_scaledTried || !m_image || !m_mask) return m_scaledIcons;
    m_scaledTried = true;
    const int rows = IconRowsUsed(), size = S(kMenuIconSize);
    if (rows <= 0) return nullptr;
    if (m_scaledSource) return m_scaledIcons = m_scaledSource->ScaledIcons(size, rows);
    BITMAP info{};
    if (!GetObjectW(GetCurrentObject(m_image, OBJ_BITMAP), sizeof info, &info)) return nullptr;
    const int cell = kMenuIconSize;
    const int cols = info.bmWidth / cell,
              height = std::min(static_cast<int>(std::abs(info.bmHeight)) / cell, rows) * cell;
    const ArgbPicture whole = ReadMaskedPicture(m_image, 0, 0, cols * cell, height, m_mask, 0, 0);
    if (whole.pixels.empty()) return nullptr;
    m_scaledIcons = CreateArgbSurface(ResampleCells(whole, cell, size));
    return m_scaledIcons;
}

void clsDIPMenu::DestroyAll() {
    FreeDerivedIcons();
    if (m_subclassed) MenuOwnerHook::Detach(m_owner, this);
    m_subclassed = false;
    m_font.reset();
    m_popups.clear();
    m_root.reset();
    m_darkBackground.reset();
    m_darkHighlight.reset();
    m_lastDrawn = 0;
    m_lastSelected = false;
}

void clsDIPMenu::SetWindowHandleAndProc(HWND owner) {
    DestroyAll();
    m_owner = owner;
}

HFONT clsDIPMenu::MenuFont() const noexcept {
    return m_font ? m_font.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

bool clsDIPMenu::CreateMenu() {
    // The menus open on the owner's screen, in its menu font and at its sizes.
    return CreateMenu(WindowDpi(m_owner));
}

bool clsDIPMenu::CreateMenu(int dpi) {
    // A rebuild replaces the menus but keeps the owner subclassed.
    m_popups.clear();
    m_root.reset();
    m_lastDrawn = 0;
    m_lastSelected = false;

    FreeDerivedIcons();

    m_dark = AppsAreDark();
    m_darkBackground.reset();
    m_darkHighlight.reset();
    if (m_dark) {
        const MenuPalette& dark = DarkMenuPalette();
        m_darkBackground.reset(CreateSolidBrush(ColourRef(dark.background)));
        m_darkHighlight.reset(CreateSolidBrush(ColourRef(dark.highlight)));
    }

    UniqueMemDc measuring(CreateCompatibleDC(nullptr));
    if (!measuring) return false;
    m_dpi = dpi > 0 ? dpi : kBaseDpi;
    NONCLIENTMETRICSW metrics{};
    m_font.reset();
    if (NonClientMetricsForDpi(metrics, m_dpi)) m_font.reset(CreateFontIndirectW(&metrics.lfMenuFont));
    SelectGuard keepFont(measuring.get(), MenuFont());

    SIZE size{};
    GetTextExtentPoint32W(measuring.get(), L"H", 1, &size);
    m_itemHeight = size.cy + S(4);

    const MenuPlan plan = PlanMenu(
        m_entries,
        [&](std::wstring_view caption) {
            SIZE extent{};
            if (caption.empty() || !GetTextExtentPoint32W(measuring.get(), caption.data(),
                                                          static_cast<int>(caption.size()), &extent))
                return 0;
            return static_cast<int>(extent.cx);
        },
        S(kMenuMinLevelWidth));

    // Without an owner to draw them the entries are plain text ones.
    if (m_owner && !m_subclassed) m_subclassed = MenuOwnerHook::Attach(m_owner, this);
    const bool ownerDrawn = m_owner && m_subclassed;
    // Until a popup hangs in the tree it is owned here, so a failure frees every one of them.
    // Entries go in by position, each drawn by its owner from the start, and submenus hang by
    // their parent's position: a search by identifier through the tree would make a large menu
    // cost the square of its entries.
    std::vector<UniqueMenu> popups;
    for (std::size_t i = 0; i < plan.popups.size(); ++i) {
        popups.emplace_back(CreatePopupMenu());
        if (!popups.back()) return false;
    }
    for (std::size_t i = 0; i < plan.popups.size(); ++i) {
        int position = 0;
        for (int number : plan.popups[i].entries)
            if (!InsertMenuEntry(popups[i].get(), static_cast<UINT>(number), position++, m_entries[number].caption,
                                 Tag(), ownerDrawn))
                return false;
    }
    std::vector<HMENU> handles;
    for (const UniqueMenu& popup : popups) handles.push_back(popup.get());
    for (std::size_t i = 1; i < plan.popups.size(); ++i) {
        const MenuEntry& parent = m_entries[plan.popups[i].parent];
        const auto above = static_cast<std::size_t>(parent.popup);
        if (!AttachSubmenu(handles[above], handles[i], parent.position)) return false;
        popups[i].release();  // destroyed with the root from now on
    }
    m_root = std::move(popups[0]);
    m_popups = std::move(handles);
    if (m_dark) PaintMenuBackgrounds();
    return true;
}

void clsDIPMenu::PaintMenuBackgrounds() noexcept {
    if (!m_darkBackground) return;
    // The margins above and below the entries and the rest of a short column of a split menu.
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_BACKGROUND;
    info.hbrBack = m_darkBackground.get();
    for (HMENU popup : m_popups) SetMenuInfo(popup, &info);
}

struct clsDIPMenu::EntryColours {
    HBRUSH fill;
    COLORREF fillColour;
    COLORREF text;
    COLORREF frameFirst, frameSecond;          // the raised frame round a lit icon
    COLORREF separatorFirst, separatorSecond;  // the etched separator, upper then lower line
};

clsDIPMenu::EntryColours clsDIPMenu::ColoursFor(bool selected, bool disabled) const noexcept {
    if (m_dark && m_darkBackground && m_darkHighlight) {
        const MenuPalette& dark = DarkMenuPalette();
        // A disabled entry stays unlit, where its grey caption reads.
        const bool lit = selected && !disabled;
        return {lit ? m_darkHighlight.get() : m_darkBackground.get(),
                ColourRef(lit ? dark.highlight : dark.background),
                ColourRef(disabled ? dark.disabledText : lit ? dark.highlightText : dark.text),
                ColourRef(dark.frameLight),
                ColourRef(dark.frameDark),
                ColourRef(dark.separatorDark),
                ColourRef(dark.separatorLight)};
    }
    // The system's own brushes of its colours: nothing to make and free for every entry.
    return {GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU),
            GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU),
            GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT),
            GetSysColor(COLOR_BTNHIGHLIGHT),
            GetSysColor(COLOR_BTNSHADOW),
            GetSysColor(COLOR_BTNSHADOW),
            GetSysColor(COLOR_BTNHIGHLIGHT)};
}

void clsDIPMenu::SetWraps() {
    if (!m_root) return;
    const int count = GetMenuItemCount(m_root.get());
    if (count <= 0) return;
    // The menu opens on the owner's screen (the bar's), which need not be the primary one.
    const int screenHeight = m_owner ? static_cast<int>(MonitorRectOf(m_owner).Height()) : GetScreenHeight();
    const WrapPlan wraps = PlanWraps(count, m_itemHeight, screenHeight);
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    if (!GetMenuItemInfoW(m_root.get(), static_cast<UINT>(wraps.position), TRUE, &info)) return;
    info.fType = wraps.breakOn ? (info.fType | MFT_MENUBARBREAK) : (info.fType & ~MFT_MENUBARBREAK);
    SetMenuItemInfoW(m_root.get(), static_cast<UINT>(wraps.position), TRUE, &info);
}

std::uint32_t clsDIPMenu::Show(int x, int y, UINT flags) {
    if (!m_root || !m_owner) return 0;
    const int chosen = TrackMenu(m_root.get(), m_owner, flags | TPM_RETURNCMD, x, y);
    return m_entries[chosen].value;  // entry 0, a dismissal, carries 0
}

bool clsDIPMenu::IsOwnItem(UINT id, ULONG_PTR data) const noexcept {
    return data == Tag() && m_entries.IsEntry(static_cast<int>(id));
}

std::optional<LRESULT> clsDIPMenu::WindowProcMnu(HWND, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    switch (msg) {
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            if (!item || item->CtlType != ODT_MENU || !IsOwnItem(item->itemID, item->itemData))
                return std::nullopt;
            return OnMeasureItem(*item);
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (wp != 0 || !item || item->CtlType != ODT_MENU || !IsOwnItem(item->itemID, item->itemData))
                return std::nullopt;
            return OnDrawItem(*item);
        }
        case WM_MENUCHAR:
            return OnMenuChar(wp, reinterpret_cast<HMENU>(lp));
        default:
            return std::nullopt;
    }
}

LRESULT clsDIPMenu::OnMeasureItem(MEASUREITEMSTRUCT& item) noexcept {
    const MenuEntry& entry = m_entries[static_cast<int>(item.itemID)];
    item.itemWidth = static_cast<UINT>(entry.width + S(kMenuWidthExtra));
    item.itemHeight = static_cast<UINT>(entry.IsSeparator() ? SeparatorHeight(m_itemHeight) : m_itemHeight);
    return TRUE;
}

LRESULT clsDIPMenu::OnDrawItem(const DRAWITEMSTRUCT& item) noexcept {
    const int number = static_cast<int>(item.itemID);
    const MenuEntry& entry = m_entries[number];
    const HDC dc = item.hDC;
    const RECT& box = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // A column taller than the screen sends every entry, seen or not; only the seen ones cost a
    // drawing. What the next entry's drawing depends on is kept all the same.
    if (!RectVisible(dc, &box)) {
        m_lastDrawn = number;
        m_lastSelected = selected;
        return TRUE;
    }
    // In the second column of a split menu the entry does not start at 0.
    const int left = box.left;
    {
        SelectGuard keepFont(dc, MenuFont());
        const EntryColours colours = ColoursFor(selected, (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0);
        const COLORREF text = colours.text;
        if (const HBRUSH brush = colours.fill) {
            if (!selected) {
                const int lift =
                    FrameAboveReachesInto(m_entries, m_lastDrawn, m_lastSelected, number) ? 1 : 0;
                const RECT column{left, box.top - lift, left + S(kIconColumnRight), box.bottom + 1};
                FillRect(dc, &column, brush);
            }
            if (!entry.IsSeparator()) {
                const int skip = (!m_flat && entry.HasIcon()) ? S(kIconColumnHighlight) : 0;
                const RECT rest{left + skip, box.top, box.right, box.bottom};
                FillRect(dc, &rest, brush);
            }
        }
        if (!entry.IsSeparator())
            DrawTextColored(dc, left + S(kCaptionLeft), box.top + S(kCaptionTop), entry.width, m_itemHeight,
                            entry.caption, text);
        if (entry.HasIcon() && m_image && m_mask) {
            if (m_dpi == kBaseDpi) {
                const int x = left + kIconLeft, y = box.top + IconTopOffset(m_itemHeight);
                if (HDC cut = CutIcons()) {
                    // The same pixels as BltMasked: the entry kept where the mask is white.
                    BitBlt(dc, x, y, kMenuIconSize, kMenuIconSize, m_mask, entry.icon.x, entry.icon.y,
                           SRCAND);
                    BitBlt(dc, x, y, kMenuIconSize, kMenuIconSize, cut, entry.icon.x, entry.icon.y, SRCPAINT);
                } else {
                    BmpDCs.BltMasked(dc, x, y, kMenuIconSize, kMenuIconSize, m_image, entry.icon.x,
                                     entry.icon.y, m_mask, entry.icon.x, entry.icon.y);
                }
            } else if (HDC icons = ScaledIcons()) {
                const int size = S(kMenuIconSize);
                BlendArgb(dc, left + S(kIconLeft), box.top + IconTopOffset(m_itemHeight, size), size, size,
                          icons, entry.icon.x / kMenuIconSize * size, entry.icon.y / kMenuIconSize * size);
            }
        }
        if (entry.HasIcon() && selected && !m_flat) {
            if (const auto span = IconFrameFor(m_itemHeight, m_dpi)) {
                const int top = box.top + span->topOffset;
                DrawFrameLines(dc, left + S(kIconFrameLeft), top, left + S(kIconFrameRight), top + span->height,
                               colours.frameFirst, colours.frameSecond);
            }
        }
        if (entry.IsSeparator()) {
            const int y = box.top + (box.bottom - box.top) / 2 - 1;
            DrawFrameLines(dc, left, y, box.right - 1, y + 1, colours.separatorFirst, colours.separatorSecond);
        }
        // The system draws a submenu's arrow after the entry, from a monochrome picture in the DC's
        // text and background colours: left at the entry's own, it is no white box on the dark menu.
        if (m_dark) {
            SetTextColor(dc, colours.text);
            SetBkColor(dc, colours.fillColour);
        }
    }
    m_lastDrawn = number;
    m_lastSelected = selected;
    return TRUE;
}

std::optional<LRESULT> clsDIPMenu::OnMenuChar(WPARAM wp, HMENU menu) noexcept {
    if (std::find(m_popups.begin(), m_popups.end(), menu) == m_popups.end()) return std::nullopt;
    const int chosen = FindMnemonicEntry(m_entries, m_lastDrawn, static_cast<wchar_t>(LOWORD(wp)));
    if (chosen == 0) return std::nullopt;
    return MAKELRESULT(m_entries[chosen].position, MNC_EXECUTE);
}

std::optional<int> InsertMenuEntry(HMENU menu, UINT id, int position, const std::wstring& text,
                                   ULONG_PTR data, bool ownerDrawn) {
    if (position < 0) position = GetMenuItemCount(menu);
    if (position < 0) return std::nullopt;
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_DATA;
    info.wID = id;
    info.dwItemData = data;
    std::wstring caption = text;
    if (text.empty() || text == L"-") {
        info.fType = MFT_SEPARATOR;
    } else {
        info.fMask |= MIIM_STRING;
        info.fType = MFT_STRING;
        info.dwTypeData = caption.data();
        info.cch = static_cast<UINT>(caption.size());
    }
    if (ownerDrawn) info.fType |= MFT_OWNERDRAW;
    if (!InsertMenuItemW(menu, static_cast<UINT>(position), TRUE, &info)) return std::nullopt;
    return position;
}

bool AttachSubmenu(HMENU parent, HMENU submenu, int position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_SUBMENU;
    info.hSubMenu = submenu;
    return SetMenuItemInfoW(parent, static_cast<UINT>(position), TRUE, &info) != FALSE;
}

int TrackMenu(HMENU menu, HWND owner, UINT flags, int x, int y) {
    if (x < 0 || y < 0) {
        POINT pointer{};
        if (GetCursorPos(&pointer)) {
            x = pointer.x;
            y = pointer.y;
        }
    }
    return static_cast<int>(TrackPopupMenuEx(menu, flags, x, y, owner, nullptr));
}
