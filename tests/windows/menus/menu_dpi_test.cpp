// The program's menus on screens of other DPIs, with the program's own icon strips: the built-in
// icons drawn from the larger artwork stored for their size, the user's icon files from their
// 16-pixel pictures resampled smoothly, the 96-DPI drawing as it always was.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/builtin_strip_sizes.h"
#include "core/dpi_scale.h"
#include "core/dib_file.h"
#include "core/icon_field.h"
#include "core/item.h"
#include "core/options.h"
#include "core/settings_store.h"
#include "menu_fixtures.h"
#include "menus/item_menus.h"
#include "menus/main_menu_model.h"
#include "win/builtin_strips.h"
#include "win/clsBmpDC.h"
#include "win/scaled_picture.h"
#include "win/win_file_system.h"

namespace {

using namespace menu_fixtures;

constexpr int kBuiltInNumber = 57;  // the item's built-in icon
constexpr int kExecuteIcon = 3;     // "&Execute"'s small icon
constexpr int kAddButtonIcon = 0;   // "Add Button"'s small icon
constexpr COLORREF kStripeA = RGB(220, 30, 30);
constexpr COLORREF kStripeB = RGB(30, 30, 220);

// The strips at the size stored for cells of `cell` pixels, as the program carries them.
struct Strips {
    explicit Strips(int cell)
        : intIcons(LoadBuiltInStrip(L"II", cell)),
          intMasks(LoadBuiltInStrip(L"IM", cell)),
          smallIcons(LoadBuiltInStrip(L"SI", cell)),
          smallMasks(LoadBuiltInStrip(L"SM", cell)) {}
    bool Loaded() const { return intIcons && intMasks && smallIcons && smallMasks; }
    IconStrips ForMenus(HMODULE artwork = nullptr) const {
        return {intIcons.picture->dc(), intMasks.picture->dc(), smallIcons.picture->dc(),
                smallMasks.picture->dc(), artwork};
    }
    // Built-in icon `number` (from 1) or small icon `small` (from 0) as stored, resampled to size.
    ArgbPicture BuiltIn(int number, int size) const {
        const CellPos at = *BuiltInIconCell(number, intIcons.cell);
        return Cell(intIcons, intMasks, at.x, at.y, size);
    }
    ArgbPicture Small(int k, int size) const {
        return Cell(smallIcons, smallMasks, k * smallIcons.cell, 0, size);
    }

    BuiltInStrip intIcons, intMasks, smallIcons, smallMasks;

private:
    static ArgbPicture Cell(const BuiltInStrip& image, const BuiltInStrip& mask, int x, int y, int size) {
        return ResampleArgb(
            ReadMaskedPicture(image.picture->dc(), x, y, image.cell, image.cell, mask.picture->dc(), x, y),
            size, size);
    }
};

int Channel(COLORREF c, int k) {
    return k == 0 ? GetRValue(c) : k == 1 ? GetGValue(c) : GetBValue(c);
}

int Distance(COLORREF a, COLORREF b) {
    int most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(Channel(a, k) - Channel(b, k)));
    return most;
}

class HiddenOwner {
public:
    HiddenOwner() : m_wnd(MakeHiddenOwner(L"QikoMenuDpiOwnerTest", DefWindowProcW)) {}
    HWND get() const { return m_wnd.get(); }

private:
    UniqueWindow m_wnd;
};

class MenusAtOtherDpis : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner.get());
        ASSERT_TRUE(strips16.Loaded() && strips24.Loaded() && strips32.Loaded())
            << "the program's strips are not linked in";
        // One-pixel stripes: what a smooth resampling turns into blends of the two colours.
        DibPixels stripes{16, 16, std::vector<std::uint32_t>(256)};
        for (int i = 0; i < 256; ++i)
            stripes.pixels[static_cast<std::size_t>(i)] = ToDibPixel(i % 2 ? kStripeB : kStripeA);
        folder.WritePicture(L"stripes.bmp", stripes);
        lists[kMainMenuList].AddItem(IconItem(L"&Built in", L"**" + std::to_wstring(kBuiltInNumber)));
        lists[kMainMenuList].AddItem(IconItem(L"&Striped", L"stripes.bmp"));
    }
    void Build(int dpi, HMODULE artwork = nullptr, bool useCache = false) {
        menus.RebuildMenuIcons(lists, options, folder.Path(), strips16.ForMenus(artwork), folder.Settings(),
                               useCache);
        menus.BuildMainMenu(lists, options, true, owner.get());
        menus.BuildButtonMenu(options, true, owner.get());
        // The menus as they are built for a screen of that DPI.
        ASSERT_TRUE(menus.MainMenu().CreateMenu(dpi));
        ASSERT_TRUE(menus.ButtonMenu().CreateMenu(dpi));
    }
    int Number(std::wstring_view caption) const {
        const std::vector<MenuEntrySpec> entries = MainMenuEntries(lists, false, true);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (MenuCaption(entries[i].text) == caption) return static_cast<int>(i) + 1;
        ADD_FAILURE() << "no such entry";
        return 0;
    }
    // The entry drawn, not selected, as the system asks for it; the icon's square read back.
    std::vector<COLORREF> DrawnIcon(clsDIPMenu& menu, int number) {
        const int size = Scale(kMenuIconSize, menu.Dpi());
        Canvas canvas(400, menu.ItemHeight(), RGB(255, 0, 255));
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemID = static_cast<UINT>(number);
        item.itemAction = ODA_DRAWENTIRE;
        item.hDC = canvas.dc.get();
        item.rcItem = {0, 0, canvas.w, canvas.h};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        EXPECT_TRUE(GetMenuItemInfoW(menu.RootMenu(), static_cast<UINT>(number), FALSE, &info));
        item.itemData = info.dwItemData;
        EXPECT_EQ(SendMessageW(owner.get(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), TRUE);
        const int x0 = Scale(4, menu.Dpi()), y0 = IconTopOffset(menu.ItemHeight(), size);
        std::vector<COLORREF> drawn;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) drawn.push_back(canvas.At(x0 + x, y0 + y));
        return drawn;
    }
    const Strips& StoredFor(int size) const {
        const int cell = BuiltInStripCell(size);
        return cell == 16 ? strips16 : cell == 24 ? strips24 : strips32;
    }

    HiddenOwner owner;
    ProgramFolder folder;
    Strips strips16{16}, strips24{24}, strips32{32};
    ItemLists lists;
    Options options;
    ItemMenus menus;
};

// The picture over the menu's colour, as an entry shows it.
COLORREF OverMenu(std::uint32_t argb) {
    const COLORREF menu = GetSysColor(COLOR_MENU);
    const int alpha = static_cast<int>(argb >> 24);
    const auto mix = [&](int premultiplied, int under) {
        return premultiplied + under * (255 - alpha) / 255;
    };
    return RGB(mix((argb >> 16) & 0xFF, GetRValue(menu)), mix((argb >> 8) & 0xFF, GetGValue(menu)),
               mix(argb & 0xFF, GetBValue(menu)));
}

// Of the drawn pixels the picture covers at all, how many differ from it over the menu's colour
// by more than `by`.
struct Likeness {
    int covered = 0;
    int unlike = 0;
};
Likeness Compare(const std::vector<COLORREF>& drawn, const ArgbPicture& picture, int by) {
    Likeness l;
    for (std::size_t i = 0; i < drawn.size() && i < picture.pixels.size(); ++i) {
        if (picture.pixels[i] >> 24 == 0) continue;
        ++l.covered;
        l.unlike += Distance(drawn[i], OverMenu(picture.pixels[i])) > by ? 1 : 0;
    }
    return l;
}

TEST_F(MenusAtOtherDpis, BuiltInIconsAreTheArtworkStoredForTheirSizeNotTheSixteenPixelOnesEnlarged) {
    struct Entry {
        const char* what;
        bool buttonMenu;
        const wchar_t* caption;
        int builtIn;  // 0: small icon `small`
        int small;
    };
    const Entry entries[] = {
        {"item icon of a built-in number", false, L"&Built in", kBuiltInNumber, 0},
        {"the main menu's own small icon", false, L"&Execute", 0, kExecuteIcon},
        {"the button menu's small icon", true, nullptr, 0, kAddButtonIcon},
    };
    for (const int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
        Build(dpi);
        const int size = Scale(kMenuIconSize, dpi);
        const Strips& stored = StoredFor(size);
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.what);
            clsDIPMenu& menu = e.buttonMenu ? menus.ButtonMenu() : menus.MainMenu();
            const std::vector<COLORREF> drawn = DrawnIcon(menu, e.buttonMenu ? 1 : Number(e.caption));
            const auto art = [&](const Strips& s) {
                return e.builtIn ? s.BuiltIn(e.builtIn, size) : s.Small(e.small, size);
            };
            // At 96 the stored 16-pixel picture itself, elsewhere the artwork for the size.
            const Likeness likeArt = Compare(drawn, art(stored), 2);
            ASSERT_GT(likeArt.covered, size * size / 8);
            EXPECT_EQ(likeArt.unlike, 0) << "of " << likeArt.covered << " pixels";
            if (dpi == 96) continue;
            // The 16-pixel picture enlarged looks clearly otherwise.
            const Likeness likeEnlarged = Compare(drawn, art(strips16), 24);
            EXPECT_GT(likeEnlarged.unlike, likeEnlarged.covered / 3)
                << "looks like the 16-pixel icon enlarged";
        }
    }
}

TEST_F(MenusAtOtherDpis, IconFilesAreTheirSixteenPixelPicturesResampledSmoothly) {
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
        Build(dpi);
        const int size = Scale(kMenuIconSize, dpi);
        const std::vector<COLORREF> drawn = DrawnIcon(menus.MainMenu(), Number(L"&Striped"));
        int blends = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const COLORREF c = drawn[i];
            const int x = static_cast<int>(i) % size;
            if (dpi == 96) {
                ASSERT_EQ(c, x % 2 ? kStripeB : kStripeA) << "column " << x;
                continue;
            }
            // Every pixel a mix of the two stripes, none of anything else.
            ASSERT_LE(Distance(RGB(GetRValue(c), 30, 250 - GetRValue(c)), c), 3) << "column " << x;
            blends += Distance(c, kStripeA) > 20 && Distance(c, kStripeB) > 20 ? 1 : 0;
        }
        // At 1.5 times every third column straddles two stripes, at 2 times none does.
        if (dpi == 144) {
            EXPECT_GE(blends, size * size / 3);
        } else if (dpi == 192) {
            EXPECT_EQ(blends, 0);
        }
    }
}

TEST_F(MenusAtOtherDpis, IconFilesWithALargerCompanionAreItResampledAboveSixteenPixels) {
    // Green shading across, a transparent border: nothing like the stripes.
    ArgbPicture large{32, 32, {}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            large.pixels.push_back(x < 3 || y < 3 || x > 28 || y > 28
                                       ? 0u
                                       : 0xFF000000u | static_cast<std::uint32_t>(60 + 6 * x) << 8 | 0x20u);
    // Removed before the folder is.
    struct Companion {
        std::wstring path;
        ~Companion() { DeleteFileW(path.c_str()); }
    } companion{folder.Icons() + L"\\stripes.bmp.icon32"};
    ASSERT_TRUE(WinFileSystem().WriteDurably(companion.path, EncodeArgbDibFile(large)));
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
        Build(dpi);
        const int size = Scale(kMenuIconSize, dpi);
        const std::vector<COLORREF> drawn = DrawnIcon(menus.MainMenu(), Number(L"&Striped"));
        if (dpi == 96) {
            for (std::size_t i = 0; i < drawn.size(); ++i)
                ASSERT_EQ(drawn[i], i % 2 ? kStripeB : kStripeA) << "pixel " << i;
            continue;
        }
        const Likeness likeCompanion = Compare(drawn, ResampleArgb(large, size, size), 3);
        ASSERT_GT(likeCompanion.covered, size * size / 2);
        EXPECT_EQ(likeCompanion.unlike, 0) << "of " << likeCompanion.covered << " pixels";
        int stripes = 0;
        for (const COLORREF c : drawn) stripes += Distance(c, kStripeA) < 60 || Distance(c, kStripeB) < 60 ? 1 : 0;
        EXPECT_EQ(stripes, 0) << "the 16-pixel picture shows";
    }
}

TEST_F(MenusAtOtherDpis, BuiltInIconsTakenFromTheCacheImageAreDrawnFromTheArtworkToo) {
    Build(96);
    menus.Icons().WriteCache(MenuCachePathOf(folder.Settings()));
    folder.TouchSettings();
    folder.RemoveIcon(L"stripes.bmp");
    Build(192, nullptr, true);
    const Likeness l =
        Compare(DrawnIcon(menus.MainMenu(), Number(L"&Built in")), strips32.BuiltIn(kBuiltInNumber, 32), 2);
    ASSERT_GT(l.covered, 200);
    EXPECT_EQ(l.unlike, 0);
    // The file's icon came from the cache alone: its 16-pixel picture enlarged.
    const std::vector<COLORREF> file = DrawnIcon(menus.MainMenu(), Number(L"&Striped"));
    EXPECT_EQ(file[0], kStripeA);
    EXPECT_EQ(file[2], kStripeB);
}

TEST_F(MenusAtOtherDpis, WithoutTheLargerArtworkTheSixteenPixelIconsAreEnlargedSmoothly) {
    // A module that carries none of the program's bitmaps.
    Build(192, GetModuleHandleW(L"kernel32.dll"));
    const Likeness l =
        Compare(DrawnIcon(menus.MainMenu(), Number(L"&Built in")), strips16.BuiltIn(kBuiltInNumber, 32), 2);
    ASSERT_GT(l.covered, 200);
    EXPECT_EQ(l.unlike, 0);
}

TEST_F(MenusAtOtherDpis, TheScaledIconsGoWithTheirMenusAndTheirDpi) {
    Build(96);
    DrawnIcon(menus.MainMenu(), Number(L"&Built in"));
    const std::size_t at96 = BmpDCs.Count();
    ASSERT_TRUE(menus.MainMenu().CreateMenu(192));
    ASSERT_TRUE(menus.ButtonMenu().CreateMenu(192));
    DrawnIcon(menus.MainMenu(), Number(L"&Built in"));
    DrawnIcon(menus.MainMenu(), Number(L"&Execute"));
    DrawnIcon(menus.ButtonMenu(), 1);
    // The main menu's 96-DPI cut icons went with its rebuild; each menu holds one sheet of its size.
    EXPECT_EQ(BmpDCs.Count(), at96 + 1);
    ASSERT_TRUE(menus.MainMenu().CreateMenu(96));
    ASSERT_TRUE(menus.ButtonMenu().CreateMenu(96));
    DrawnIcon(menus.MainMenu(), Number(L"&Built in"));
    EXPECT_EQ(BmpDCs.Count(), at96) << "the sheets of 192 DPI are gone";
}

}  // namespace
