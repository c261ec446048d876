// How the real qiko.exe's main menu looks and behaves on the screen: the entries' icons, nested
// items, the two columns of a tall menu, the icon cache, the flat and raised styles.
#include "menu_e2e.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr int kIcon = 16;
using Picture = std::vector<COLORREF>;  // kIcon x kIcon, top row first

// A 24-bit, bottom-up bitmap file, the kind an icon file in the Icons folder is.
std::string BitmapFile(int width, int height, const std::function<COLORREF(int, int)>& pixel) {
    const int stride = (width * 3 + 3) & ~3;
    const int size = 54 + stride * height;
    std::string out;
    const auto put = [&out](unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    out += "BM";
    put(size, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(stride * height, 4);
    put(0, 16);
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixel(x, y);
            out.push_back(static_cast<char>(GetBValue(c)));
            out.push_back(static_cast<char>(GetGValue(c)));
            out.push_back(static_cast<char>(GetRValue(c)));
        }
        out.append(stride - (out.size() - rowStart), '\0');
    }
    return out;
}

// The 16-pixel-wide icon: a gradient with a white top row and a black bottom row, which a
// colour key or a stray mask would punch through.
COLORREF OpaquePixel(int x, int y) {
    if (y == 0) return RGB(255, 255, 255);
    if (y == kIcon - 1) return RGB(0, 0, 0);
    return RGB(x * 16, y * 16, 200);
}

// The 32-pixel-wide icon: only its middle 8 x 8 is opaque; around it the image is orange,
// which shows only when the mask is not applied.
bool InMaskedCentre(int x, int y) { return x >= 4 && x < 12 && y >= 4 && y < 12; }
COLORREF MaskedFilePixel(int x, int y) {
    if (x >= kIcon) return InMaskedCentre(x - kIcon, y) ? RGB(0, 0, 0) : RGB(255, 255, 255);
    return InMaskedCentre(x, y) ? RGB(200, x * 16, y * 16) : RGB(255, 128, 0);
}

Picture Draw(const std::function<COLORREF(int, int)>& pixel) {
    Picture out;
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) out.push_back(pixel(x, y));
    return out;
}

Picture OpaqueIcon() { return Draw(OpaquePixel); }
Picture MaskedIconOver(COLORREF background) {
    return Draw([background](int x, int y) { return InMaskedCentre(x, y) ? MaskedFilePixel(x, y) : background; });
}

// Pixels of a bitmap resource of the program's file, as the program loads it (a DIB section),
// top row first; empty on failure.
std::vector<COLORREF> ResourcePixels(HMODULE module, const wchar_t* name, int& width, int& height) {
    UniqueBitmap bitmap(static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap.get(), sizeof info, &info)) return {};
    width = info.bmWidth;
    height = info.bmHeight;
    BITMAPINFO want{};
    want.bmiHeader.biSize = sizeof want.bmiHeader;
    want.bmiHeader.biWidth = width;
    want.bmiHeader.biHeight = -height;
    want.bmiHeader.biPlanes = 1;
    want.bmiHeader.biBitCount = 32;
    want.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(width) * height);
    WindowDc screen(nullptr);
    if (GetDIBits(screen.get(), bitmap.get(), 0, height, bits.data(), &want, DIB_RGB_COLORS) != height) return {};
    std::vector<COLORREF> out;
    for (std::uint32_t p : bits) out.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    return out;
}

// Built-in icon number (1-based, "**N") of the program's strip, drawn through its mask over background.
Picture BuiltInIconOver(const std::wstring& exe, int number, COLORREF background) {
    UniqueModule module(LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) return {};
    int w = 0, h = 0, mw = 0, mh = 0;
    const auto icons = ResourcePixels(module.get(), L"II", w, h);
    const auto masks = ResourcePixels(module.get(), L"IM", mw, mh);
    if (icons.empty() || masks.empty() || w != mw || h != mh) return {};
    const int cellX = ((number - 1) % 100) * kIcon, cellY = ((number - 1) / 100) * kIcon;
    return Draw([&](int x, int y) {
        const std::size_t at = static_cast<std::size_t>(cellY + y) * w + cellX + x;
        return masks[at] == RGB(255, 255, 255) ? background : icons[at];
    });
}

bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetGValue(a) - GetGValue(b)) <= 8 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 8;
}

// The screen position of the picture's top-left corner inside area, if it is shown there.
std::optional<POINT> FindPicture(const RECT& area, const Picture& picture) {
    const auto screen = ScreenArea(area);
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (picture.size() != static_cast<std::size_t>(kIcon * kIcon) || screen.size() != static_cast<std::size_t>(w) * h)
        return std::nullopt;
    for (int top = 0; top + kIcon <= h; ++top)
        for (int left = 0; left + kIcon <= w; ++left) {
            bool same = true;
            for (int y = 0; y < kIcon && same; ++y)
                for (int x = 0; x < kIcon && same; ++x)
                    same = Near(screen[static_cast<std::size_t>(top + y) * w + left + x], picture[y * kIcon + x]);
            if (same) return POINT{area.left + left, area.top + top};
        }
    return std::nullopt;
}

// How many pixels of the picture differ from the background: a picture of background alone is
// found anywhere.
int PixelsApartFrom(const Picture& picture, COLORREF background) {
    return static_cast<int>(std::count_if(picture.begin(), picture.end(), [&](COLORREF c) { return !Near(c, background); }));
}

// The height of a menu entry: the menu font's "H" and 4 pixels.
int MenuItemHeight() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
    UniqueFont font(CreateFontIndirectW(&metrics.lfMenuFont));
    UniqueMemDc dc(CreateCompatibleDC(nullptr));
    if (!font || !dc) return 0;
    SelectGuard keep(dc.get(), font.get());
    SIZE size{};
    return GetTextExtentPoint32W(dc.get(), L"H", 1, &size) ? size.cy + 4 : 0;
}

std::optional<FILETIME> LastWrite(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return data.ftLastWriteTime;
}

bool SetLastWrite(const std::wstring& path, FILETIME time) {
    UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && SetFileTime(file.get(), nullptr, nullptr, &time);
}

FILETIME Later(FILETIME time, int seconds) {
    ULARGE_INTEGER t{{time.dwLowDateTime, time.dwHighDateTime}};
    t.QuadPart += static_cast<ULONGLONG>(seconds) * 10'000'000ULL;
    return {t.LowPart, t.HighPart};
}

class QikoMenuLook : public QikoMenus {
protected:
    // The two icon files in the Icons folder beside the program.
    bool WriteIcons() {
        CreateDirectoryW(folder->File(L"Icons").c_str(), nullptr);
        return folder->WriteBytes(L"Icons\\opaque.bmp", BitmapFile(kIcon, kIcon, OpaquePixel)) &&
               folder->WriteBytes(L"Icons\\masked.bmp", BitmapFile(2 * kIcon, kIcon, MaskedFilePixel));
    }
    HWND StartWithIcons(const std::string& settings) {
        if (!Prepare(settings)) return nullptr;
        if (!WriteIcons()) {
            ADD_FAILURE() << "the icon files could not be written";
            return nullptr;
        }
        return Start();
    }
    void CloseMenus() {
        HeldClick(400, 450);
        EXPECT_TRUE(WaitUntil([] { return OpenMenus().empty(); }, 2000)) << "the menu stayed open";
    }
};

std::string MenuItem(const std::string& desc, const std::string& program, const std::string& icon) {
    return Section("[MenuItem]", desc, "%QIKO%\\" + program, icon);
}

constexpr int kBuiltIn = 5;

TEST_F(QikoMenuLook, EntriesShowTheBuiltInIconAndTheIconFilesOpaqueOrThroughTheirMask) {
    HWND bar = StartWithIcons(SettingsWith(MenuItem("&Builtin", "menu.exe", "**" + std::to_string(kBuiltIn)) +
                                           MenuItem("&Opaque", "menu.exe", "opaque.bmp") +
                                           MenuItem("&Masked", "menu.exe", "masked.bmp")));
    ASSERT_NE(bar, nullptr);
    const COLORREF face = GetSysColor(COLOR_MENU);
    const Picture builtIn = BuiltInIconOver(folder->ExePath(), kBuiltIn, face);
    ASSERT_GT(PixelsApartFrom(builtIn, face), 60) << "the built-in icon could not be read, or is too plain";
    ASSERT_TRUE(OpenMainMenu(MouseButton::Left));
    Screenshot(L"icons");
    const RECT menu = *WindowRect(OpenMenus().front());

    const auto builtInAt = FindPicture(menu, builtIn);
    const auto opaqueAt = FindPicture(menu, OpaqueIcon());
    const auto maskedAt = FindPicture(menu, MaskedIconOver(face));
    ASSERT_TRUE(builtInAt) << "the built-in icon is not in the menu";
    ASSERT_TRUE(opaqueAt) << "the 16-pixel-wide icon is not shown whole";
    ASSERT_TRUE(maskedAt) << "the 32-pixel-wide icon is not shown through its mask";
    // Each in the icon column of its own entry, in the items' order.
    for (const POINT& at : {*builtInAt, *opaqueAt, *maskedAt}) EXPECT_LT(at.x - menu.left, 12);
    EXPECT_LT(builtInAt->y, opaqueAt->y);
    EXPECT_LT(opaqueAt->y, maskedAt->y);
    CloseMenus();
}

// Flat or raised: the look of a highlighted entry differs, the way through the menus does not.
class QikoMenuStyles : public QikoMenuLook, public ::testing::WithParamInterface<bool> {};

TEST_P(QikoMenuStyles, ANestedItemOpensItsSubmenuUnderThePointerAndAClickThereRunsIt) {
    const bool flat = GetParam();
    HWND bar = StartWithIcons(SettingsWith(MenuItem("&Tools", "second.exe", "opaque.bmp") +
                                               MenuItem("--->&Nested", "menu.exe", "masked.bmp") +
                                               MenuItem("&After", "first.exe", "**" + std::to_string(kBuiltIn)),
                                           flat ? "MnuFlat=1" : "MnuFlat=0"));
    ASSERT_NE(bar, nullptr);
    const std::wstring style = flat ? L"flat" : L"raised";
    // The left click: the menu answers the mouse alone.
    ASSERT_TRUE(OpenMainMenu(MouseButton::Left));
    Screenshot(L"main-menu-" + style);
    const HWND rootMenu = OpenMenus().front();
    const RECT root = *WindowRect(rootMenu);
    const auto parentIcon = FindPicture(root, OpaqueIcon());
    ASSERT_TRUE(parentIcon) << "the parent entry's icon is not in the menu";

    const POINT caption{parentIcon->x + 40, parentIcon->y + kIcon / 2};
    MovePointerByInput(caption.x, caption.y);
    ASSERT_TRUE(WaitUntil([] { return OpenMenus().size() == 2; }, 3000)) << "no submenu opened";
    Sleep(300);
    Screenshot(L"submenu-" + style);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_MENU);
    EXPECT_EQ(ScreenPixel(caption.x + 20, parentIcon->y + 1), highlight) << "the entry under the pointer is not lit";
    // Left of the icon flat lights the whole entry; raised keeps the icon column and frames the
    // icon, whose frame's shadow edge runs two pixels right of it.
    const COLORREF besideIcon = *ScreenPixel(parentIcon->x - 2, parentIcon->y + kIcon / 2);
    const COLORREF frameEdge = *ScreenPixel(parentIcon->x + kIcon + 2, parentIcon->y + kIcon / 2);
    if (flat) {
        EXPECT_EQ(besideIcon, highlight);
        EXPECT_EQ(frameEdge, highlight);
    } else {
        EXPECT_EQ(besideIcon, face);
        EXPECT_NE(frameEdge, face) << "no raised frame around the icon";
        EXPECT_NE(frameEdge, highlight) << "no raised frame around the icon";
    }

    // The menu beside the root; on the left here, for the root ends at the screen's right edge.
    std::optional<RECT> submenu;
    for (HWND menu : OpenMenus())
        if (menu != rootMenu) submenu = WindowRect(menu);
    ASSERT_TRUE(submenu);
    EXPECT_TRUE(submenu->right <= root.left + 8 || submenu->left >= root.right - 8)
        << "the submenu does not open beside its parent";
    const auto nestedIcon = FindPicture(*submenu, MaskedIconOver(face));
    ASSERT_TRUE(nestedIcon) << "the nested entry's icon is not in the submenu";
    // Along the parent's row into the submenu, then onto the nested entry.
    MovePointerByInput((submenu->left + submenu->right) / 2, caption.y);
    Sleep(150);
    const POINT nested{(submenu->left + submenu->right) / 2, nestedIcon->y + kIcon / 2};
    MovePointerByInput(nested.x, nested.y);
    Sleep(300);
    Click(nested.x, nested.y);
    EXPECT_TRUE(WaitUntil([&] { return Runs(L"menu.exe") == 1; }, 5000)) << "the nested item did not run";
    EXPECT_TRUE(WaitUntil([] { return OpenMenus().empty(); }, 2000));
    EXPECT_EQ(Runs(L"second.exe") + Runs(L"first.exe"), 0) << "the parent or another item ran";
}

INSTANTIATE_TEST_SUITE_P(Look, QikoMenuStyles, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Flat" : "Raised"; });

TEST_F(QikoMenuLook, EscapeClosesTheMenusAndTheProgramInFrontGetsTheFocusBack) {
    UniqueWindow user = MakeUserWindow(200, 300, 400, 300);
    HWND bar = StartWith(SettingsWith(MenuItem("&Tools", "second.exe", "**2") + MenuItem("--->&Nested", "menu.exe", "**2")));
    ASSERT_NE(bar, nullptr);
    SetForegroundWindow(user.get());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user.get(); }, 2000));
    // The right click brings the bar in front, so the keys reach the menu.
    ASSERT_TRUE(OpenMainMenu(MouseButton::Right));
    EXPECT_NE(GetForegroundWindow(), user.get()) << "the right click leaves the program in front";
    Type('T');
    ASSERT_TRUE(WaitUntil([] { return OpenMenus().size() == 2; }, 2000)) << "the mnemonic opened no submenu";
    Type(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([] { return OpenMenus().size() == 1; }, 2000)) << "Escape closes the submenu first";
    Type(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([] { return OpenMenus().empty(); }, 2000)) << "the menu stayed open";
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user.get(); }, 3000))
        << "the focus did not go back to the program";
    EXPECT_EQ(Runs(L"menu.exe") + Runs(L"second.exe"), 0) << "a dismissed menu ran an item";
    EXPECT_TRUE(qiko->Running());
}

TEST_F(QikoMenuLook, AMenuTallerThanTheScreenSplitsIntoTwoColumns) {
    const int itemHeight = MenuItemHeight();
    ASSERT_GT(itemHeight, 0);
    const auto itemsOf = [](int n) {
        std::string sections;
        for (int i = 1; i <= n; ++i) sections += MenuItem("Entry " + std::to_string(i), "menu.exe", "");
        return sections;
    };
    HWND bar = StartWith(SettingsWith(itemsOf(3)));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu(MouseButton::Left));
    const RECT few = *WindowRect(OpenMenus().front());
    CloseMenus();
    ASSERT_TRUE(qiko->CloseBar());

    // Besides the items the root holds Execute, Configure, Help, Exit and three separators.
    const int items = ScreenHeight() / itemHeight + 4;
    const int rootEntries = items + 7;
    ASSERT_GT(itemHeight * rootEntries, ScreenHeight());
    bar = StartWith(SettingsWith(itemsOf(items)));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu(MouseButton::Left));
    Screenshot(L"two-columns");
    const RECT many = *WindowRect(OpenMenus().front());
    const int fewWidth = few.right - few.left, manyWidth = many.right - many.left;
    EXPECT_GE(manyWidth, fewWidth * 18 / 10) << "not two columns: " << fewWidth << " then " << manyWidth;
    EXPECT_LE(manyWidth, fewWidth * 22 / 10) << "more than two columns: " << fewWidth << " then " << manyWidth;
    EXPECT_LE(many.bottom, ScreenHeight());
    EXPECT_GE(many.top, barRect.bottom - 1);
    // About half the entries in each column, not one column cut off at the screen's edge.
    EXPECT_LT(many.bottom - many.top, itemHeight * rootEntries * 6 / 10);
    CloseMenus();
}

// The cached strip stands in for the icon files only while it was written with the settings file.
TEST_F(QikoMenuLook, MenuIconsComeFromTheCacheOnlyWhileItMatchesTheSettingsFile) {
    HWND bar = StartWithIcons(SettingsWith(MenuItem("&Opaque", "menu.exe", "opaque.bmp")));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"qikoM.bmp"); }, 6000)) << "no cached menu icons";
    Sleep(500);
    ASSERT_TRUE(qiko->CloseBar());
    const auto showsIcon = [&](const Picture& icon) {
        const auto menu = WindowRect(OpenMenus().empty() ? nullptr : OpenMenus().front());
        return menu && FindPicture(*menu, icon).has_value();
    };

    // Without the Icons folder the icon comes from the cache.
    ASSERT_TRUE(MoveFileW(folder->File(L"Icons").c_str(), folder->File(L"Icons-away").c_str()));
    bar = Start();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu(MouseButton::Left));
    Screenshot(L"from-cache");
    EXPECT_TRUE(showsIcon(OpaqueIcon())) << "the cached icon is not shown";
    CloseMenus();
    ASSERT_TRUE(qiko->CloseBar());

    // The cache's image of the icon painted green: a cache of the settings' time is still taken,
    // even with the icon file back.
    ASSERT_TRUE(MoveFileW(folder->File(L"Icons-away").c_str(), folder->File(L"Icons").c_str()));
    auto cache = folder->ReadBytes(L"qikoM.bmp");
    ASSERT_TRUE(cache && cache->size() == 54u + 48u * 32u) << "the cache is not one icon of 16 x 32";
    // Bottom-up: the image is the upper half, the file's last 16 rows; the mask below stays.
    for (int row = kIcon; row < 2 * kIcon; ++row)
        for (int x = 0; x < kIcon; ++x) {
            char* p = cache->data() + 54 + 48 * row + 3 * x;
            p[0] = 0;
            p[1] = static_cast<char>(0xC0);
            p[2] = 0;
        }
    const auto iniTime = LastWrite(folder->File(L"qiko.ini"));
    ASSERT_TRUE(iniTime);
    ASSERT_TRUE(folder->WriteBytes(L"qikoM.bmp", *cache));
    ASSERT_TRUE(SetLastWrite(folder->File(L"qikoM.bmp"), *iniTime));
    const Picture green = Draw([](int, int) { return RGB(0, 0xC0, 0); });
    bar = Start();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu(MouseButton::Left));
    EXPECT_TRUE(showsIcon(green)) << "a current cache is not taken";
    CloseMenus();
    ASSERT_TRUE(qiko->CloseBar());

    // Twenty seconds apart from the settings file, the cache is outdated: the file's icon shows.
    ASSERT_TRUE(SetLastWrite(folder->File(L"qikoM.bmp"), Later(*iniTime, 20)));
    bar = Start();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu(MouseButton::Left));
    Screenshot(L"outdated-cache");
    EXPECT_TRUE(showsIcon(OpaqueIcon())) << "the icon file's picture is not shown";
    EXPECT_FALSE(showsIcon(green)) << "the outdated cache was taken";
    CloseMenus();
}

// The user's apps set dark or light in this desktop's prefix, put back as it was afterwards.
class QikoDarkMenus : public QikoMenuLook {
protected:
    static constexpr wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    static constexpr wchar_t kValue[] = L"AppsUseLightTheme";
    void SetUp() override {
        QikoMenuLook::SetUp();
        DWORD value = 0, size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, kPersonalize, kValue, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
            ERROR_SUCCESS)
            before = value;
    }
    void TearDown() override {
        QikoMenuLook::TearDown();
        UniqueRegKey key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) return;
        if (before)
            RegSetValueExW(key.get(), kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*before), sizeof *before);
        else
            RegDeleteValueW(key.get(), kValue);
    }
    static bool SetAppsLight(DWORD light) {
        UniqueRegKey key;
        return RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                               nullptr) == ERROR_SUCCESS &&
               RegSetValueExW(key.get(), kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&light), sizeof light) ==
                   ERROR_SUCCESS;
    }
    // What the system does when the user switches the mode: every top-level window hears it.
    static bool BroadcastColourSetChange() {
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                                   reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 5000,
                                   &answer) != 0;
    }
    struct Shades {
        int dark = 0, light = 0, all = 0;
    };
    // The open root menu's pixels: how many are dark (every channel below 0x50) and how many
    // light (every channel above 0xC0).
    static Shades MenuShades() {
        Shades shades;
        const auto menus = OpenMenus();
        if (menus.empty()) return shades;
        for (COLORREF c : ScreenArea(*WindowRect(menus.front()))) {
            const int lo = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
            const int hi = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
            shades.dark += hi < 0x50;
            shades.light += lo > 0xC0;
            ++shades.all;
        }
        return shades;
    }
    std::optional<DWORD> before;
};

TEST_F(QikoDarkMenus, TheMainMenuIsDarkWhileTheAppsAreAndLightOnceTheyAreSwitchedBack) {
    ASSERT_TRUE(SetAppsLight(0));
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    const std::vector<COLORREF> barPicture = ScreenArea(barRect);
    ASSERT_FALSE(barPicture.empty());

    ASSERT_TRUE(OpenMainMenu(MouseButton::Left));
    Screenshot(L"dark");
    const Shades dark = MenuShades();
    ASSERT_GT(dark.all, 1000);
    EXPECT_GT(dark.dark, dark.all * 7 / 10) << "the menu is not dark";
    EXPECT_GT(dark.light, 20) << "no light captions on it";
    CloseMenus();

    ASSERT_TRUE(SetAppsLight(1));
    ASSERT_TRUE(BroadcastColourSetChange());
    ASSERT_TRUE(OpenMainMenu(MouseButton::Left));
    Screenshot(L"light");
    const Shades light = MenuShades();
    ASSERT_GT(light.all, 1000);
    EXPECT_GT(light.light, light.all * 7 / 10) << "the menu did not turn light";
    EXPECT_LT(light.dark, light.all / 10);
    CloseMenus();

    // The bar's buttons took the system's colours in the dark mode as well.
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return ScreenArea(barRect) == barPicture; }, 3000))
        << "the bar's picture changed with the mode";
}

}  // namespace
}  // namespace e2e
