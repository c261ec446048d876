// The icon menus with real menus, a real owner window and memory DCs: the menu tree, the owner
// window's answers to measuring, drawing and typed characters, the column break, and a menu
// shown and driven with keys.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "menu_fixtures.h"

#include "core/apps_theme.h"
#include "menus/clsDIPMenu.h"
#include "menus/menu_palette.h"
#include "win/win_handles.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kIconRed = RGB(200, 0, 0);
// What the owner's own procedure answers, to tell a message passed on from one answered.
constexpr LRESULT kPassedOn = 0x7777;
constexpr UINT kForeignHeight = 99;

// A hidden window whose own procedure marks what reaches it.
class OwnerWindow {
public:
    OwnerWindow() : m_wnd(menu_fixtures::MakeHiddenOwner(L"QikoMenuOwnerTest", Proc)) {}
    HWND get() const { return m_wnd.get(); }
    void Destroy() { m_wnd.reset(); }
    static WNDPROC OwnProc() { return Proc; }

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
        switch (msg) {
            case WM_MEASUREITEM:
                reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = kForeignHeight;
                return kPassedOn;
            case WM_DRAWITEM:
            case WM_MENUCHAR:
                return kPassedOn;
            default:
                return DefWindowProcW(wnd, msg, wp, lp);
        }
    }
    UniqueWindow m_wnd;
};

// A memory DC with a bitmap of its own, compatible with the screen, magenta where nothing drew.
struct Canvas : menu_fixtures::Canvas {
    Canvas(int width, int height) : menu_fixtures::Canvas(width, height, kMagenta) {}
};

// Icon surfaces as the menus get them: icon 105 at (80, 16) is red on its left half and
// transparent (white mask) on its right half; everything else is transparent.
struct IconSurfaces {
    IconSurfaces() : image(1600, 32), mask(1600, 32) {
        image.Fill(0, 0, 1600, 32, RGB(0, 0, 0));
        mask.Fill(0, 0, 1600, 32, RGB(255, 255, 255));
        image.Fill(80, 16, 8, 16, kIconRed);
        mask.Fill(80, 16, 8, 16, RGB(0, 0, 0));
    }
    Canvas image, mask;
};

COLORREF Sys(int index) { return GetSysColor(index); }

// Today's light drawing of DrawnColumnHash's column under Wine's default look.
constexpr std::uint64_t kLightColumnHash = 0xa773172910dc2f1eull;

// The width the system gives the caption in the menu font, without its "&".
int CaptionWidth(std::wstring caption) {
    std::erase(caption, L'&');
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    UniqueFont font(CreateFontIndirectW(&metrics.lfMenuFont));
    UniqueMemDc dc(CreateCompatibleDC(nullptr));
    SelectGuard keep(dc.get(), font.get());
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &size);
    return size.cx;
}

MENUITEMINFOW ItemInfo(HMENU menu, UINT item, BOOL byPosition) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
    EXPECT_TRUE(GetMenuItemInfoW(menu, item, byPosition, &info)) << item;
    return info;
}

std::wstring MenuText(HMENU menu, UINT item, UINT flags) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, item, text, 128, flags);
    return text;
}

WNDPROC ProcOf(HWND wnd) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_WNDPROC)); }

// The list the menu tests share: a root of four, a submenu of three, one more level below.
void AddSampleEntries(clsDIPMenu& menu) {
    menu.AddMenuItem(L"&Execute", 0x10001, 105);         // 1
    menu.AddMenuItem(L"-", 0x10002, -1);                 // 2
    menu.AddMenuItem(L"C&lipboard", 0x10003, 9);         // 3
    menu.AddMenuItem(L"--->&Copy the text", 0x30000, 9); // 4
    menu.AddMenuItem(L"--->--->Deep", 0x30001, -1);      // 5
    menu.AddMenuItem(L"--->-", 0x30002, -1);             // 6
    menu.AddMenuItem(L"--->&Paste", 0x30003, 105);       // 7
    menu.AddMenuItem(L"E&xit", 0x1001b, 15);             // 8
}

class MenuWithOwner : public ::testing::Test {
protected:
    void Build(bool flat = false) {
        ASSERT_TRUE(owner.get());
        menu.SetWindowHandleAndProc(owner.get());
        menu.SetSurfaces(icons.image.dc.get(), icons.mask.dc.get());
        menu.SetFlat(flat);
        AddSampleEntries(menu);
        ASSERT_TRUE(menu.CreateMenu());
        ASSERT_TRUE(menu.RootMenu());
    }
    HMENU Clipboard() const { return GetSubMenu(menu.RootMenu(), 2); }

    MEASUREITEMSTRUCT Measure(UINT id, ULONG_PTR data) {
        MEASUREITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemID = id;
        item.itemData = data;
        SendMessageW(owner.get(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
        return item;
    }
    // Draws entry id into the canvas at top, as the system asks for it.
    LRESULT Draw(Canvas& canvas, HMENU in, UINT id, int top, int height, bool selected, WPARAM wp = 0) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemID = id;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = selected ? ODS_SELECTED : 0;
        item.hwndItem = reinterpret_cast<HWND>(in);
        item.hDC = canvas.dc.get();
        item.rcItem = {0, top, canvas.w, top + height};
        item.itemData = ItemInfo(in, id, FALSE).dwItemData;
        return SendMessageW(owner.get(), WM_DRAWITEM, wp, reinterpret_cast<LPARAM>(&item));
    }

    // Entries drawn one below the other the way an open menu asks for them: Execute lit, the
    // separator, Clipboard, Exit lit; raised, then flat. The pixels' FNV-1a hash, to compare
    // whole drawings.
    std::uint64_t DrawnColumnHash() {
        const int h = menu.ItemHeight();
        const int sh = static_cast<int>(std::lround(h / 2.5));
        std::uint64_t hash = 1469598103934665603ull;
        for (bool flat : {false, true}) {
            menu.SetFlat(flat);
            Canvas canvas(160, 3 * h + sh + 2);
            const struct {
                UINT id;
                int height;
                bool selected;
            } column[] = {{1, h, true}, {2, sh, false}, {3, h, false}, {8, h, true}};
            int top = 1;
            for (const auto& entry : column) {
                Draw(canvas, menu.RootMenu(), entry.id, top, entry.height, entry.selected);
                top += entry.height;
            }
            for (int y = 0; y < canvas.h; ++y)
                for (int x = 0; x < canvas.w; ++x) {
                    const COLORREF c = canvas.At(x, y);
                    for (int shift = 0; shift < 24; shift += 8) {
                        hash ^= (c >> shift) & 0xFF;
                        hash *= 1099511628211ull;
                    }
                }
        }
        menu.SetFlat(false);
        return hash;
    }

    OwnerWindow owner;
    IconSurfaces icons;
    clsDIPMenu menu;
};

TEST_F(MenuWithOwner, FlatListBecomesNestedOwnerDrawnMenusThatKeepTheirCaptions) {
    Build();
    const HMENU root = menu.RootMenu();
    ASSERT_EQ(GetMenuItemCount(root), 4);
    ASSERT_TRUE(Clipboard());
    ASSERT_EQ(GetMenuItemCount(Clipboard()), 3);
    const HMENU deep = GetSubMenu(Clipboard(), 0);
    ASSERT_TRUE(deep);
    EXPECT_EQ(GetMenuItemCount(deep), 1);
    EXPECT_EQ(GetSubMenu(root, 0), nullptr);

    struct Expected {
        HMENU menu;
        UINT position;
        UINT id;
        const wchar_t* text;  // empty: separator
    };
    const Expected expected[] = {
        {root, 0, 1, L"&Execute"}, {root, 1, 2, L""},          {root, 2, 3, L"C&lipboard"},
        {root, 3, 8, L"E&xit"},    {Clipboard(), 0, 4, L"&Copy the text"}, {Clipboard(), 1, 6, L""},
        {Clipboard(), 2, 7, L"&Paste"}, {deep, 0, 5, L"Deep"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        const MENUITEMINFOW info = ItemInfo(e.menu, e.position, TRUE);
        EXPECT_EQ(info.wID, e.id);
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
        EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, e.text[0] == 0);
        EXPECT_NE(info.dwItemData, 0u);
        // Screen readers read the caption the drawing shows, "&" and all.
        EXPECT_EQ(MenuText(e.menu, e.position, MF_BYPOSITION), e.text);
        EXPECT_EQ(MenuText(root, e.id, MF_BYCOMMAND), e.text);
    }
    EXPECT_NE(ProcOf(owner.get()), OwnerWindow::OwnProc());
}

TEST(MenuWithoutOwner, StaysATextMenu) {
    clsDIPMenu menu;
    AddSampleEntries(menu);
    ASSERT_TRUE(menu.CreateMenu());
    const MENUITEMINFOW info = ItemInfo(menu.RootMenu(), 0, TRUE);
    EXPECT_FALSE(info.fType & MFT_OWNERDRAW);
    EXPECT_EQ(MenuText(menu.RootMenu(), 0, MF_BYPOSITION), L"&Execute");
    EXPECT_EQ(menu.Show(10, 10, 0), 0u);  // nothing to track it with
}

TEST_F(MenuWithOwner, OwnerAnswersMeasuringWithTheLevelWidthAndSeparatorHeight) {
    Build();
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    {
        UniqueFont font(CreateFontIndirectW(&metrics.lfMenuFont));
        UniqueMemDc dc(CreateCompatibleDC(nullptr));
        SelectGuard keep(dc.get(), font.get());
        SIZE h{};
        GetTextExtentPoint32W(dc.get(), L"H", 1, &h);
        EXPECT_EQ(menu.ItemHeight(), h.cy + 4);
    }
    const int item = menu.ItemHeight();
    const int rootWidth = std::max({70, CaptionWidth(L"&Execute"), CaptionWidth(L"C&lipboard"), CaptionWidth(L"E&xit")});
    const int subWidth = std::max({70, CaptionWidth(L"&Copy the text"), CaptionWidth(L"&Paste")});
    ASSERT_GT(CaptionWidth(L"&Copy the text"), 70);

    const ULONG_PTR data = ItemInfo(menu.RootMenu(), 0, TRUE).dwItemData;
    struct Case {
        UINT id;
        int width, height;
    };
    const Case cases[] = {
        {1, rootWidth + 36, item},
        {2, rootWidth + 36, static_cast<int>(std::lround(item / 2.5))},
        {8, rootWidth + 36, item},
        // The last entries of the list, in a submenu, get the submenu's width too.
        {7, subWidth + 36, item},
        {6, subWidth + 36, static_cast<int>(std::lround(item / 2.5))},
        {5, 70 + 36, item},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const MEASUREITEMSTRUCT answer = Measure(c.id, data);
        EXPECT_EQ(static_cast<int>(answer.itemWidth), c.width);
        EXPECT_EQ(static_cast<int>(answer.itemHeight), c.height);
    }
    // Entries that are not this menu's go on to the owner's own procedure.
    EXPECT_EQ(Measure(1, data + 1).itemHeight, kForeignHeight);
    EXPECT_EQ(Measure(99, data).itemHeight, kForeignHeight);
}

TEST_F(MenuWithOwner, DrawsCaptionColoursIconWithMaskAndEtchedSeparator) {
    Build();
    const int h = menu.ItemHeight();
    ASSERT_GE(h, 17);  // tall enough for the raised frame
    const int iconTop = static_cast<int>(std::lrint((h - 16) / 2.0));
    const COLORREF menuColour = Sys(COLOR_MENU), highlight = Sys(COLOR_HIGHLIGHT);
    ASSERT_NE(menuColour, highlight);
    ASSERT_NE(Sys(COLOR_BTNHIGHLIGHT), highlight);
    const auto hasColour = [](const Canvas& c, int x0, int y0, int x1, int y1, COLORREF colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (c.At(x, y) == colour) return true;
        return false;
    };

    {  // not selected: menu colour all across, icon through its mask, caption in menu text
        Canvas canvas(200, 40);
        Draw(canvas, menu.RootMenu(), 1, 10, h, false);
        EXPECT_EQ(canvas.At(2, 10 + h / 2), menuColour);
        EXPECT_EQ(canvas.At(150, 10 + h / 2), menuColour);
        EXPECT_EQ(canvas.At(4 + 2, 10 + iconTop + 3), kIconRed);
        EXPECT_EQ(canvas.At(4 + 12, 10 + iconTop + 3), menuColour);  // transparent half
        EXPECT_EQ(canvas.At(2, 9), kMagenta);                           // nothing above the entry
        EXPECT_TRUE(hasColour(canvas, 25, 12, 120, 10 + h, Sys(COLOR_MENUTEXT)));
    }
    {  // selected, 3D: highlight right of the icon column, raised frame round the icon
        Canvas canvas(200, 40);
        Draw(canvas, menu.RootMenu(), 1, 10, h, true);
        EXPECT_EQ(canvas.At(150, 10 + h / 2), highlight);
        EXPECT_EQ(canvas.At(23, 10 + h / 2), kMagenta);  // the icon column keeps the menu's colour
        EXPECT_EQ(canvas.At(4 + 2, 10 + iconTop + 3), kIconRed);
        EXPECT_EQ(canvas.At(1, 10 + h / 2), Sys(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(canvas.At(22, 10 + h / 2), Sys(COLOR_BTNSHADOW));
        EXPECT_TRUE(hasColour(canvas, 25, 12, 120, 10 + h, Sys(COLOR_HIGHLIGHTTEXT)));
    }
    {  // selected, flat: highlight across the whole entry, no frame
        menu.SetFlat(true);
        Canvas canvas(200, 40);
        Draw(canvas, menu.RootMenu(), 1, 10, h, true);
        EXPECT_EQ(canvas.At(1, 10 + h / 2), highlight);
        EXPECT_EQ(canvas.At(22, 10 + h / 2), highlight);
        EXPECT_EQ(canvas.At(4 + 12, 10 + iconTop + 3), highlight);  // seen through the mask
        EXPECT_EQ(canvas.At(4 + 2, 10 + iconTop + 3), kIconRed);
        menu.SetFlat(false);
    }
    {  // separator: a sunken line, shadow above highlight, across the entry
        const int sh = static_cast<int>(std::lround(h / 2.5));
        Canvas canvas(200, 40);
        Draw(canvas, menu.RootMenu(), 2, 10, sh, false);
        const int y = 10 + sh / 2 - 1;
        EXPECT_EQ(canvas.At(60, y), Sys(COLOR_BTNSHADOW));
        EXPECT_EQ(canvas.At(60, y + 1), Sys(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(canvas.At(2, y - 1), menuColour);
    }
    {  // owner-draw messages of controls are not the menu's
        Canvas canvas(200, 40);
        EXPECT_EQ(Draw(canvas, menu.RootMenu(), 1, 10, h, false, 5), kPassedOn);
        EXPECT_EQ(canvas.At(150, 10 + h / 2), kMagenta);
    }
}

TEST_F(MenuWithOwner, NewIconSurfacesAreDrawnFromOnceSetAndARebuildReadsTheirPixelsAgain) {
    Build();
    const int h = menu.ItemHeight();
    const int iconTop = static_cast<int>(std::lrint((h - 16) / 2.0));
    const POINT left{4 + 2, iconTop + 3}, right{4 + 12, iconTop + 3};
    const auto drawn = [&](POINT at) {
        Canvas canvas(200, 40);
        Draw(canvas, menu.RootMenu(), 1, 0, h, false);
        return canvas.At(at.x, at.y);
    };
    ASSERT_EQ(drawn(left), kIconRed);

    // Other surfaces: icon 105 now green on its right half, its left half transparent.
    constexpr COLORREF kGreen = RGB(0, 160, 0);
    IconSurfaces other;
    other.image.Fill(80, 16, 16, 16, RGB(0, 0, 0));
    other.mask.Fill(80, 16, 16, 16, RGB(255, 255, 255));
    other.image.Fill(88, 16, 8, 16, kGreen);
    other.mask.Fill(88, 16, 8, 16, RGB(0, 0, 0));
    menu.SetSurfaces(other.image.dc.get(), other.mask.dc.get());
    EXPECT_EQ(drawn(left), Sys(COLOR_MENU));
    EXPECT_EQ(drawn(right), kGreen);

    // The same surfaces drawn over: the menus built again show what they hold now.
    other.image.Fill(88, 16, 8, 16, kIconRed);
    ASSERT_TRUE(menu.CreateMenu());
    EXPECT_EQ(drawn(right), kIconRed);
    EXPECT_EQ(drawn(left), Sys(COLOR_MENU));
}

TEST_F(MenuWithOwner, TypedCharacterExecutesTheFirstMatchInTheOpenMenu) {
    Build();
    const auto menuChar = [&](wchar_t key, HMENU in) {
        return SendMessageW(owner.get(), WM_MENUCHAR, MAKEWPARAM(key, MF_POPUP), reinterpret_cast<LPARAM>(in));
    };
    // The root: "E&xit" is the fourth entry there.
    EXPECT_EQ(menuChar(L'X', menu.RootMenu()), MAKELRESULT(3, MNC_EXECUTE));
    EXPECT_EQ(menuChar(L'l', menu.RootMenu()), MAKELRESULT(2, MNC_EXECUTE));
    // Once an entry of the submenu was drawn, its own mnemonics count.
    Canvas canvas(200, 40);
    Draw(canvas, Clipboard(), 7, 0, menu.ItemHeight(), false);
    EXPECT_EQ(menuChar(L'p', Clipboard()), MAKELRESULT(2, MNC_EXECUTE));
    EXPECT_EQ(menuChar(L'C', Clipboard()), MAKELRESULT(0, MNC_EXECUTE));
    // No match, or another menu's handle: the owner's own procedure answers.
    EXPECT_EQ(menuChar(L'x', Clipboard()), kPassedOn);
    UniqueMenu foreign(CreatePopupMenu());
    EXPECT_EQ(menuChar(L'p', foreign.get()), kPassedOn);
}

TEST_F(MenuWithOwner, DestroyAllGivesTheOwnerItsProcedureBack) {
    Build();
    ASSERT_NE(ProcOf(owner.get()), OwnerWindow::OwnProc());
    menu.DestroyAll();
    EXPECT_EQ(ProcOf(owner.get()), OwnerWindow::OwnProc());
    EXPECT_EQ(menu.RootMenu(), nullptr);
    // A rebuild subclasses again; the next owner set gives it back too.
    ASSERT_TRUE(menu.CreateMenu());
    EXPECT_NE(ProcOf(owner.get()), OwnerWindow::OwnProc());
    menu.SetWindowHandleAndProc(nullptr);
    EXPECT_EQ(ProcOf(owner.get()), OwnerWindow::OwnProc());
    EXPECT_EQ(GetPropW(owner.get(), L"Qiko.MenuOwnerHook"), nullptr);
}

TEST_F(MenuWithOwner, TwoMenusOnOneOwnerAnswerForTheirOwnEntriesInAnyOrder) {
    Build();
    clsDIPMenu buttons;
    buttons.SetWindowHandleAndProc(owner.get());
    buttons.AddMenuItem(L"A button menu entry that is wide", 0x100000, 0);
    ASSERT_TRUE(buttons.CreateMenu());
    const ULONG_PTR mainData = ItemInfo(menu.RootMenu(), 0, TRUE).dwItemData;
    const ULONG_PTR buttonData = ItemInfo(buttons.RootMenu(), 0, TRUE).dwItemData;
    ASSERT_NE(mainData, buttonData);
    const int wide = CaptionWidth(L"A button menu entry that is wide") + 36;
    EXPECT_EQ(static_cast<int>(Measure(1, buttonData).itemWidth), wide);
    EXPECT_NE(static_cast<int>(Measure(1, mainData).itemWidth), wide);

    // The menu built first goes first: the other one still answers.
    menu.DestroyAll();
    EXPECT_NE(ProcOf(owner.get()), OwnerWindow::OwnProc());
    EXPECT_EQ(static_cast<int>(Measure(1, buttonData).itemWidth), wide);
    EXPECT_EQ(Measure(1, mainData).itemHeight, kForeignHeight);
    // Rebuilt while the other one holds the owner, then both leave in the other order.
    ASSERT_TRUE(menu.CreateMenu());
    buttons.DestroyAll();
    EXPECT_NE(Measure(1, ItemInfo(menu.RootMenu(), 0, TRUE).dwItemData).itemHeight, kForeignHeight);
    menu.DestroyAll();
    EXPECT_EQ(ProcOf(owner.get()), OwnerWindow::OwnProc());
}

TEST_F(MenuWithOwner, OwnersAskedInTurnEachHearTheirOwnMenu) {
    Build();
    OwnerWindow other;
    ASSERT_TRUE(other.get());
    clsDIPMenu buttons;
    buttons.SetWindowHandleAndProc(other.get());
    buttons.AddMenuItem(L"A button menu entry that is wide", 0x100000, 0);
    ASSERT_TRUE(buttons.CreateMenu());
    const ULONG_PTR mainData = ItemInfo(menu.RootMenu(), 0, TRUE).dwItemData;
    const ULONG_PTR buttonData = ItemInfo(buttons.RootMenu(), 0, TRUE).dwItemData;
    const int wide = CaptionWidth(L"A button menu entry that is wide") + 36;
    const auto measureAt = [](HWND wnd, ULONG_PTR data) {
        MEASUREITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemID = 1;
        item.itemData = data;
        SendMessageW(wnd, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
        return item;
    };
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_EQ(static_cast<int>(measureAt(other.get(), buttonData).itemWidth), wide);
        EXPECT_NE(measureAt(owner.get(), mainData).itemHeight, kForeignHeight);
        // Each owner knows only its own menu's entries.
        EXPECT_EQ(measureAt(owner.get(), buttonData).itemHeight, kForeignHeight);
        EXPECT_EQ(measureAt(other.get(), mainData).itemHeight, kForeignHeight);
    }
    // The other owner's menu leaves; this owner keeps answering for its own.
    EXPECT_EQ(static_cast<int>(measureAt(other.get(), buttonData).itemWidth), wide);
    buttons.DestroyAll();
    EXPECT_EQ(measureAt(other.get(), buttonData).itemHeight, kForeignHeight);
    EXPECT_NE(measureAt(owner.get(), mainData).itemHeight, kForeignHeight);
}

// The light menu as it has always been drawn under Wine's default look (its colours and menu
// font, checked first): any change to a pixel of it changes the hash.
TEST_F(MenuWithOwner, LightEntriesAreDrawnPixelForPixelAsBefore) {
    ASSERT_EQ(Sys(COLOR_MENU), RGB(0xFF, 0xFF, 0xFF));
    ASSERT_EQ(Sys(COLOR_HIGHLIGHT), RGB(0x30, 0x96, 0xFA));
    Build();
    ASSERT_EQ(menu.ItemHeight(), 17);
    EXPECT_EQ(DrawnColumnHash(), kLightColumnHash) << std::hex << DrawnColumnHash();
}

// The user's apps setting, written in this prefix's registry for the test and put back as it
// was. Its tests run on a desktop of their own, so no other test draws a menu meanwhile.
class AppsThemeSetting {
public:
    AppsThemeSetting() {
        DWORD value = 0, size = sizeof value, type = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue, RRF_RT_REG_DWORD, &type,
                         &value, &size) == ERROR_SUCCESS)
            m_before = value;
    }
    ~AppsThemeSetting() {
        if (m_before) {
            Set(*m_before);
        } else if (UniqueRegKey key; RegOpenKeyExW(HKEY_CURRENT_USER, kPersonalizeKey, 0, KEY_SET_VALUE,
                                                   key.put()) == ERROR_SUCCESS) {
            RegDeleteValueW(key.get(), kAppsUseLightThemeValue);
        }
    }
    AppsThemeSetting(const AppsThemeSetting&) = delete;
    AppsThemeSetting& operator=(const AppsThemeSetting&) = delete;
    static void Set(DWORD appsUseLightTheme) {
        UniqueRegKey key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalizeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  key.put(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.get(), kAppsUseLightThemeValue, 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&appsUseLightTheme), sizeof appsUseLightTheme),
                  ERROR_SUCCESS);
    }

private:
    std::optional<DWORD> m_before;
};

COLORREF Ref(MenuColour c) { return RGB(c.r, c.g, c.b); }

// The colour of the brush a menu paints its own background with; CLR_INVALID for the system's.
COLORREF MenuBackground(HMENU menu) {
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_BACKGROUND;
    if (!GetMenuInfo(menu, &info) || !info.hbrBack) return CLR_INVALID;
    LOGBRUSH brush{};
    return GetObjectW(info.hbrBack, sizeof brush, &brush) ? brush.lbColor : CLR_INVALID;
}

class MenuDarkMode : public MenuWithOwner {
protected:
    AppsThemeSetting setting;
};

TEST_F(MenuDarkMode, DarkAppsDrawTheEntriesInTheDarkPaletteAndLightAgainExactlyAsBefore) {
    const MenuPalette& dark = DarkMenuPalette();
    const COLORREF background = Ref(dark.background), highlight = Ref(dark.highlight);
    AppsThemeSetting::Set(0);
    Build();
    ASSERT_TRUE(menu.Dark());
    const int h = menu.ItemHeight();
    const int iconTop = static_cast<int>(std::lrint((h - 16) / 2.0));
    const auto count = [](const Canvas& c, int x0, int y0, int x1, int y1, COLORREF colour) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += c.At(x, y) == colour;
        return n;
    };
    {  // unlit: the dark background across, the icon through its mask, the caption in light text
        Canvas canvas(200, 40);
        Draw(canvas, menu.RootMenu(), 1, 10, h, false);
        EXPECT_EQ(canvas.At(2, 10 + h / 2), background);
        EXPECT_EQ(canvas.At(150, 10 + h / 2), background);
        EXPECT_EQ(canvas.At(4 + 2, 10 + iconTop + 3), kIconRed);
        EXPECT_EQ(canvas.At(4 + 12, 10 + iconTop + 3), background);
        EXPECT_GT(count(canvas, 25, 10, 120, 10 + h, Ref(dark.text)), 10) << "no caption in the dark text";
        EXPECT_EQ(count(canvas, 0, 10, 200, 10 + h, Sys(COLOR_MENU)), 0) << "the light menu shows through";
        EXPECT_EQ(count(canvas, 0, 10, 200, 10 + h, Sys(COLOR_MENUTEXT)), 0);
    }
    {  // lit: the dark highlight with its text, the icon in a frame of the dark palette
        Canvas canvas(200, 40);
        Draw(canvas, menu.RootMenu(), 1, 10, h, true);
        EXPECT_EQ(canvas.At(150, 10 + h / 2), highlight);
        EXPECT_GT(count(canvas, 25, 10, 120, 10 + h, Ref(dark.highlightText)), 10);
        EXPECT_EQ(canvas.At(1, 10 + h / 2), Ref(dark.frameLight));
        EXPECT_EQ(canvas.At(22, 10 + h / 2), Ref(dark.frameDark));
        EXPECT_EQ(count(canvas, 0, 10, 200, 10 + h, Sys(COLOR_HIGHLIGHT)), 0);
    }
    {  // the system's submenu arrow, drawn after the entry in the DC's colours, takes the palette
        Canvas canvas(200, 40);
        SetTextColor(canvas.dc.get(), RGB(0, 0, 0));
        SetBkColor(canvas.dc.get(), RGB(255, 255, 255));
        Draw(canvas, menu.RootMenu(), 3, 10, h, false);
        EXPECT_EQ(GetTextColor(canvas.dc.get()), Ref(dark.text));
        EXPECT_EQ(GetBkColor(canvas.dc.get()), background);
        Draw(canvas, menu.RootMenu(), 3, 10, h, true);
        EXPECT_EQ(GetTextColor(canvas.dc.get()), Ref(dark.highlightText));
        EXPECT_EQ(GetBkColor(canvas.dc.get()), highlight);
    }
    {  // the separator: two dark lines on the dark background
        const int sh = static_cast<int>(std::lround(h / 2.5));
        Canvas canvas(200, 40);
        Draw(canvas, menu.RootMenu(), 2, 10, sh, false);
        const int y = 10 + sh / 2 - 1;
        EXPECT_EQ(canvas.At(60, y), Ref(dark.separatorDark));
        EXPECT_EQ(canvas.At(60, y + 1), Ref(dark.separatorLight));
        EXPECT_EQ(canvas.At(2, y - 1), background);
    }
    {  // a disabled entry's caption in the disabled grey, unlit even under the pointer
        Canvas canvas(200, 40);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemID = 3;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = ODS_SELECTED | ODS_GRAYED;
        item.hDC = canvas.dc.get();
        item.rcItem = {0, 10, canvas.w, 10 + h};
        item.itemData = ItemInfo(menu.RootMenu(), 3, FALSE).dwItemData;
        SendMessageW(owner.get(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(canvas.At(150, 10 + h / 2), background);
        EXPECT_GT(count(canvas, 25, 10, 120, 10 + h, Ref(dark.disabledText)), 10);
    }
    // Every popup paints its margins dark as well.
    EXPECT_EQ(MenuBackground(menu.RootMenu()), background);
    EXPECT_EQ(MenuBackground(Clipboard()), background);
    EXPECT_NE(DrawnColumnHash(), kLightColumnHash);

    // Back to light: the rebuild a setting change brings draws today's light menu, and the
    // menus paint their margins in the system's colour again.
    AppsThemeSetting::Set(1);
    ASSERT_TRUE(menu.CreateMenu());
    EXPECT_FALSE(menu.Dark());
    EXPECT_EQ(DrawnColumnHash(), kLightColumnHash);
    EXPECT_EQ(MenuBackground(menu.RootMenu()), CLR_INVALID);
    EXPECT_EQ(MenuBackground(Clipboard()), CLR_INVALID);
}

TEST_F(MenuDarkMode, OnlyAZeroSettingIsDark) {
    for (const DWORD value : {1u, 2u}) {
        AppsThemeSetting::Set(value);
        clsDIPMenu other;
        other.AddMenuItem(L"One", 1, -1);
        ASSERT_TRUE(other.CreateMenu());
        EXPECT_FALSE(other.Dark()) << value;
    }
    AppsThemeSetting::Set(0);
    clsDIPMenu other;
    other.AddMenuItem(L"One", 1, -1);
    ASSERT_TRUE(other.CreateMenu());
    EXPECT_TRUE(other.Dark());
}

TEST_F(MenuWithOwner, AnEntryOutsideTheClipIsNotDrawnButStillCountsAsTheOpenMenus) {
    Build();
    Canvas canvas(200, 40);
    // Only the lower half may be drawn on: the entry at the top lies outside.
    UniqueRegion lower(CreateRectRgn(0, 20, 200, 40));
    ASSERT_NE(SelectClipRgn(canvas.dc.get(), lower.get()), ERROR);
    EXPECT_EQ(Draw(canvas, Clipboard(), 7, 0, menu.ItemHeight(), false), TRUE);
    for (const POINT p : {POINT{2, 2}, POINT{30, menu.ItemHeight() / 2}, POINT{199, menu.ItemHeight() - 1}})
        EXPECT_EQ(canvas.At(p.x, p.y), kMagenta) << p.x << "," << p.y;
    // The submenu's mnemonics count from then on, as after a drawn entry.
    EXPECT_EQ(SendMessageW(owner.get(), WM_MENUCHAR, MAKEWPARAM(L'p', MF_POPUP),
                           reinterpret_cast<LPARAM>(Clipboard())),
              MAKELRESULT(2, MNC_EXECUTE));
    // An entry inside the clip is drawn.
    EXPECT_EQ(Draw(canvas, Clipboard(), 7, 20, menu.ItemHeight(), false), TRUE);
    EXPECT_NE(canvas.At(30, 20 + menu.ItemHeight() / 2), kMagenta);
}

TEST_F(MenuWithOwner, OwnerDestroyedFirstLeavesTheMenuHarmless) {
    Build();
    owner.Destroy();
    EXPECT_EQ(menu.OwnerWindow(), nullptr);
    EXPECT_EQ(menu.Show(10, 10, 0), 0u);
    menu.DestroyAll();
    EXPECT_EQ(menu.RootMenu(), nullptr);
}

TEST_F(MenuWithOwner, TallRootMenuGetsAColumnBreakThatGoesAgainWhenItFits) {
    ASSERT_TRUE(owner.get());
    menu.SetWindowHandleAndProc(owner.get());
    menu.AddMenuItem(L"Probe", 1, -1);
    ASSERT_TRUE(menu.CreateMenu());
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    const int tall = screen / menu.ItemHeight() + 2;
    menu.Clear();
    for (int i = 0; i < tall; ++i) menu.AddMenuItem(L"Entry " + std::to_wstring(i), 0x20000 + i, i);
    ASSERT_TRUE(menu.CreateMenu());
    menu.SetWraps();
    const int breakAt = tall / 2 + 1;
    for (int i = 0; i < tall; ++i) {
        const MENUITEMINFOW info = ItemInfo(menu.RootMenu(), static_cast<UINT>(i), TRUE);
        EXPECT_EQ((info.fType & MFT_MENUBARBREAK) != 0, i == breakAt) << i;
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << i;
    }
    EXPECT_EQ(MenuText(menu.RootMenu(), static_cast<UINT>(breakAt), MF_BYPOSITION),
              L"Entry " + std::to_wstring(breakAt));

    // A menu that fits loses a break it carries.
    menu.Clear();
    for (int i = 0; i < 6; ++i) menu.AddMenuItem(L"Entry " + std::to_wstring(i), 0x20000 + i, i);
    ASSERT_TRUE(menu.CreateMenu());
    MENUITEMINFOW info = ItemInfo(menu.RootMenu(), 4, TRUE);
    info.fMask = MIIM_FTYPE;
    info.fType |= MFT_MENUBARBREAK;
    ASSERT_TRUE(SetMenuItemInfoW(menu.RootMenu(), 4, TRUE, &info));
    menu.SetWraps();
    EXPECT_FALSE(ItemInfo(menu.RootMenu(), 4, TRUE).fType & MFT_MENUBARBREAK);
    EXPECT_TRUE(ItemInfo(menu.RootMenu(), 4, TRUE).fType & MFT_OWNERDRAW);
}

// Keys are posted to the owner from another thread while the menu's own loop runs.
class MenuShown : public MenuWithOwner {
protected:
    std::uint32_t ShowWith(std::vector<std::pair<UINT, WPARAM>> keys, int x = 100, int y = 100,
                           std::function<void()> whileOpen = {}) {
        std::atomic<bool> done{false};
        const HWND target = owner.get();
        std::thread driver([&] {
            Sleep(400);
            if (whileOpen) whileOpen();
            for (const auto& [msg, key] : keys) {
                PostMessageW(target, msg, key, 0);
                Sleep(100);
            }
            // Should the keys not close it, the menu still ends.
            for (int i = 0; i < 30 && !done; ++i) Sleep(100);
            for (int i = 0; i < 3 && !done; ++i) {
                PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0);
                Sleep(200);
            }
        });
        const std::uint32_t chosen = menu.Show(x, y, TPM_LEFTALIGN | TPM_TOPALIGN);
        done = true;
        driver.join();
        return chosen;
    }
};

TEST_F(MenuShown, ChoosingAnEntryReturnsItsValueAndEscapeReturnsNothing) {
    Build();
    EXPECT_EQ(ShowWith({{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}}), 0x10001u);
    EXPECT_EQ(ShowWith({{WM_KEYDOWN, VK_ESCAPE}}), 0u);
    EXPECT_EQ(ShowWith({{WM_CHAR, L'x'}}), 0x1001bu);
    // Into the submenu: its first entry is itself a submenu's parent, its second "&Paste".
    EXPECT_EQ(ShowWith({{WM_CHAR, L'l'}, {WM_CHAR, L'p'}}), 0x30003u);
}

TEST_F(MenuShown, OpenMenuShowsItsIconsOnTheScreen) {
    Build();
    // QIKO_MENU_HOLD_MS keeps the menu open longer, for a look at the screen.
    const char* hold = std::getenv("QIKO_MENU_HOLD_MS");
    int redPixels = 0;
    const std::uint32_t chosen = ShowWith({{WM_KEYDOWN, VK_ESCAPE}}, 100, 100, [&] {
        if (hold) Sleep(static_cast<DWORD>(std::atoi(hold)));
        WindowDc screen(nullptr);
        Canvas shot(240, 160);
        BitBlt(shot.dc.get(), 0, 0, 240, 160, screen.get(), 100, 100, SRCCOPY);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 40; ++x)
                if (shot.At(x, y) == kIconRed) ++redPixels;
    });
    EXPECT_EQ(chosen, 0u);
    // The root's one entry with icon 105: its opaque half, 8 x 16 red pixels.
    EXPECT_EQ(redPixels, 8 * 16);
}

}  // namespace
