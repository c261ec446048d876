// The program's main menu and button menu built from item lists: the real menu tree they
// become, the icons their entries draw from the shared surfaces, and a shown menu driven by keys.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/options.h"
#include "menus/item_menus.h"
#include "menus/main_menu_model.h"
#include "menu_fixtures.h"

namespace {

using namespace menu_fixtures;

// Builds the two menus from item lists and checks them in three ways: reading the real HMENU tree
// back, drawing single entries into off-screen canvases, and running a shown menu with posted
// keys. An entry's number ties these together: it is the entry's place in the model's list plus
// one, the id of its menu item and its index in Entries(). The ItemMenusBuilt fixture fills the
// lists, rebuilds the icon surfaces and then builds both menus, so each test starts from finished
// menus. ItemMenusShown adds a second thread, because showing a menu blocks the test's own thread
// until a choice is made.
class HiddenOwner {
public:
    HiddenOwner() : m_wnd(MakeHiddenOwner(L"QikoItemMenusOwnerTest", DefWindowProcW)) {}
    HWND get() const { return m_wnd.get(); }

private:
    UniqueWindow m_wnd;
};

// Looks the item up by id, not position, and a lookup by id also descends into submenus. That is
// why nested entries can be queried through the root handle.
MENUITEMINFOW InfoById(HMENU menu, UINT id) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
    EXPECT_TRUE(GetMenuItemInfoW(menu, id, FALSE, &info)) << id;
    return info;
}

// The flags decide whether item is an id (MF_BYCOMMAND) or a zero-based position (MF_BYPOSITION).
// A lookup that fails leaves the buffer zeroed and gives an empty string.
std::wstring TextOf(HMENU menu, UINT item, UINT flags) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, item, text, 128, flags);
    return text;
}

// The entry number (1-based, list order) of the first entry with this caption.
int NumberOf(const std::vector<MenuEntrySpec>& entries, std::wstring_view caption) {
    // Captions are compared after MenuCaption has taken off the nesting prefix, so "--->Nested" is
    // found as "Nested".
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (MenuCaption(entries[i].text) == caption) return static_cast<int>(i) + 1;
    // Marks the test as failed but lets it run on; the 0 returned matches no entry, since numbers
    // start at 1.
    ADD_FAILURE() << "no entry";
    return 0;
}

class ItemMenusBuilt : public ::testing::Test {
protected:
    // The lists cover each icon source once: built-in numbers, a bitmap file and no icon at all.
    // An assertion failing here keeps the test body from running.
    void SetUp() override {
        // Must exist before Build, which reads the icon files. At 32 pixels wide the picture
        // carries its own mask in the right half.
        folder.WriteIcon(L"wide.bmp", 32, kWideIcon);
        lists[kClipboardList].AddItem(IconItem(L"Hello text", L""));
        lists[kMainMenuList].AddItem(IconItem(L"&Run me", L"**3"));
        lists[kMainMenuList].AddItem(IconItem(L"&Folder", L""));
        // One "--->" puts the entry a level deeper, below "&Folder" just before it.
        lists[kMainMenuList].AddItem(IconItem(L"--->Nested", L"wide.bmp"));
        lists[kMainMenuList].AddItem(IconItem(L"Plain", L""));
        // Stays out of the menu while options.ShowAItems is unset; the rebuild test switches it
        // on.
        lists[kAutostartList].AddItem(IconItem(L"Auto", L"**150"));
        ASSERT_TRUE(owner.get());
        Build();
    }
    void Build() {
        // The final false keeps the cache image out of play, so the pixels come from the strips
        // and files.
        menus.RebuildMenuIcons(lists, options, folder.Path(), strips.Strips(), folder.Settings(), false);
        menus.BuildMainMenu(lists, options, true, owner.get());
        menus.BuildButtonMenu(options, true, owner.get());
    }
    // Draws entry `number` of the menu into a fresh canvas, as the system asks for it.
    std::unique_ptr<Canvas> Draw(clsDIPMenu& menu, int number) {
        // The magenta fill is none of the colours the tests expect, so a spot left unpainted
        // cannot pass for an icon or for the menu's background.
        auto canvas = std::make_unique<Canvas>(200, 40, RGB(255, 0, 255));
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemID = static_cast<UINT>(number);
        item.itemAction = ODA_DRAWENTIRE;
        item.hDC = canvas->dc.get();
        item.rcItem = {0, 0, 200, menu.ItemHeight()};
        // The item data is taken from the real menu item, as Windows would pass it in a genuine
        // WM_DRAWITEM.
        item.itemData = InfoById(menu.RootMenu(), static_cast<UINT>(number)).dwItemData;
        // The message goes to the owner window, whose procedure the menus have replaced, so this
        // runs the same route as a live menu. TRUE is the reply for a handled WM_DRAWITEM.
        EXPECT_EQ(SendMessageW(owner.get(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), TRUE);
        return canvas;
    }
    // The pixel at (dx, dy) inside the drawn entry's icon.
    COLORREF IconPixel(clsDIPMenu& menu, int number, int dx = 3, int dy = 3) {
        // Icons start 4 pixels from the left edge and are placed vertically by IconTopOffset. The
        // default (3, 3) lies in the opaque part of both masked test icons: the top 8 rows of
        // built-in 3 and the left 8 columns of wide.bmp.
        return Draw(menu, number)->At(4 + dx, IconTopOffset(menu.ItemHeight()) + dy);
    }

    // Members are destroyed in reverse order, so the menus go first, while the window they hook
    // and the strips are still alive. Keep owner above menus.
    HiddenOwner owner;
    ProgramFolder folder;
    TestStrips strips;
    ItemLists lists;
    Options options;
    ItemMenus menus;
};

TEST_F(ItemMenusBuilt, MainMenuIsTheTreeOfItsEntriesWithTheirCaptions) {
    // The arguments after the lists are the autostart switch and the English texts; they must
    // match what Build passed, or numbers and captions drift apart.
    const std::vector<MenuEntrySpec> entries = MainMenuEntries(lists, false, true);
    const HMENU root = menus.MainMenu().RootMenu();
    ASSERT_TRUE(root);
    int rootCount = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto number = static_cast<UINT>(i + 1);
        SCOPED_TRACE(number);
        // GetMenuItemCount counts a single level, so nested entries are left out of the expected
        // total.
        if (MenuDepth(entries[i].text) == 0) ++rootCount;
        const MENUITEMINFOW info = InfoById(root, number);
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
        const std::wstring_view caption = MenuCaption(entries[i].text);
        if (caption == L"-")
            EXPECT_TRUE(info.fType & MFT_SEPARATOR);
        else
            EXPECT_EQ(TextOf(root, number, MF_BYCOMMAND), caption);
        EXPECT_EQ(menus.MainMenu().Entries()[static_cast<int>(number)].value, entries[i].value);
    }
    EXPECT_EQ(GetMenuItemCount(root), rootCount);
    // The autostart list stays out without ShowAItems.
    EXPECT_EQ(TextOf(root, 0, MF_BYPOSITION), L"&Execute");
    // Searches by position because an entry missing from the model has no number to look up.
    for (int p = 0; p < rootCount; ++p) EXPECT_NE(TextOf(root, static_cast<UINT>(p), MF_BYPOSITION), L"Autostart");

    // The item after "&Folder" with one "--->" is inside its submenu.
    EXPECT_FALSE(InfoById(root, static_cast<UINT>(NumberOf(entries, L"&Run me"))).hSubMenu);
    const MENUITEMINFOW folderEntry = InfoById(root, static_cast<UINT>(NumberOf(entries, L"&Folder")));
    ASSERT_TRUE(folderEntry.hSubMenu);
    ASSERT_EQ(GetMenuItemCount(folderEntry.hSubMenu), 1);
    EXPECT_EQ(TextOf(folderEntry.hSubMenu, 0, MF_BYPOSITION), L"Nested");
    // The clipboard entry below "C&lipboard", the configuration commands below "&Configure".
    const MENUITEMINFOW clip = InfoById(root, static_cast<UINT>(NumberOf(entries, L"C&lipboard")));
    ASSERT_TRUE(clip.hSubMenu);
    EXPECT_EQ(TextOf(clip.hSubMenu, 0, MF_BYPOSITION), L"Hello text");
    const MENUITEMINFOW configure = InfoById(root, static_cast<UINT>(NumberOf(entries, L"&Configure")));
    ASSERT_TRUE(configure.hSubMenu);
    // The count takes in separators as well as commands; position 7 below is therefore the eighth
    // line of the submenu.
    ASSERT_EQ(GetMenuItemCount(configure.hSubMenu), 11);
    EXPECT_EQ(TextOf(configure.hSubMenu, 7, MF_BYPOSITION), L"&Options");
    EXPECT_EQ(TextOf(root, static_cast<UINT>(rootCount - 1), MF_BYPOSITION), L"E&xit");

    // A rebuild replaces the entries instead of adding to them; ShowAItems brings the autostart list.
    options.ShowAItems = true;
    options.MnuFlat = true;
    Build();
    const std::vector<MenuEntrySpec> withAutostart = MainMenuEntries(lists, true, true);
    EXPECT_EQ(menus.MainMenu().Entries().Count(), static_cast<int>(withAutostart.size()));
    // The handle is fetched again because root was taken before the rebuild. The autostart item
    // itself sits below "Autostart" and adds nothing to the root's count.
    EXPECT_EQ(GetMenuItemCount(menus.MainMenu().RootMenu()), rootCount + 2);  // "Autostart" and a separator
    EXPECT_TRUE(menus.MainMenu().Flat());
    EXPECT_TRUE(menus.ButtonMenu().Flat());
}

TEST_F(ItemMenusBuilt, ButtonMenuHasItsThreeEntriesInEitherLanguage) {
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english);
        menus.BuildButtonMenu(options, english, owner.get());
        menus.BuildButtonMenu(options, english, owner.get());  // built twice, still three
        // Fetched after the second build, since building replaces the menu.
        const HMENU root = menus.ButtonMenu().RootMenu();
        ASSERT_TRUE(root);
        ASSERT_EQ(GetMenuItemCount(root), 3);
        const std::uint32_t values[] = {kAddButtonCommand, kEditButtonCommand, kRemoveButtonCommand};
        const wchar_t* english_texts[] = {L"Add Button", L"Edit Button", L"Remove Button"};
        const wchar_t* german_texts[] = {L"Button hinzufügen", L"Button editieren", L"Button entfernen"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(TextOf(root, static_cast<UINT>(i), MF_BYPOSITION), english ? english_texts[i] : german_texts[i]);
            // Entries() is indexed by entry number, hence i + 1 against the zero-based menu
            // position.
            EXPECT_EQ(menus.ButtonMenu().Entries()[i + 1].value, values[i]);
            EXPECT_TRUE(InfoById(root, static_cast<UINT>(i + 1)).fType & MFT_OWNERDRAW);
        }
    }
}

TEST_F(ItemMenusBuilt, EntriesDrawTheirOwnIconsFromTheSharedSurfacesAcrossRebuilds) {
    const std::vector<MenuEntrySpec> entries = MainMenuEntries(lists, false, true);
    const int run = NumberOf(entries, L"&Run me");
    const int nested = NumberOf(entries, L"Nested");
    const int execute = NumberOf(entries, L"&Execute");
    const int hello = NumberOf(entries, L"Hello text");
    // Where an icon's mask is transparent, the entry's background in the system menu colour shows
    // through.
    const COLORREF menuColour = GetSysColor(COLOR_MENU);
    struct Case {
        const char* what;
        int number, dx, dy;
        COLORREF colour;
    };
    // The offsets pick a half of each mask: row 12 is below the opaque top half of built-in 3,
    // column 12 is right of the opaque left half of wide.bmp.
    const Case cases[] = {
        {"built-in item icon", run, 3, 3, kBuiltIn3},
        {"built-in item icon's transparent half", run, 3, 12, menuColour},
        {"file item icon", nested, 3, 3, kWideIcon},
        {"file item icon's transparent half", nested, 12, 3, menuColour},
        {"fixed icon", execute, 3, 3, SmallIconColour(3)},
        {"clipboard entries show the clipboard icon", hello, 3, 3, SmallIconColour(9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IconPixel(menus.MainMenu(), c.number, c.dx, c.dy), c.colour);
    }
    // Entry 2 of the button menu, "Edit Button", draws small icon 1, and entry 3 draws small icon
    // 2.
    EXPECT_EQ(IconPixel(menus.ButtonMenu(), 2), SmallIconColour(1));

    // New surfaces: the button menu, not rebuilt, draws from them at once; the main menu once rebuilt.
    lists[kMainMenuList].SetItemAt(0, IconItem(L"&Run me", L"**150"));
    menus.RebuildMenuIcons(lists, options, folder.Path(), strips.Strips(), folder.Settings(), false);
    EXPECT_EQ(IconPixel(menus.ButtonMenu(), 2), SmallIconColour(1));
    EXPECT_EQ(IconPixel(menus.ButtonMenu(), 3), SmallIconColour(2));
    menus.BuildMainMenu(lists, options, true, owner.get());
    // The number found before the change still fits: the item was replaced in place with the same
    // caption, so no entry moved.
    EXPECT_EQ(IconPixel(menus.MainMenu(), run), kBuiltIn150);
    EXPECT_EQ(IconPixel(menus.MainMenu(), nested), kWideIcon);
}

TEST_F(ItemMenusBuilt, DestroyAllLeavesNoMenuAndGivesTheOwnerBack) {
    const auto ownProc = reinterpret_cast<LONG_PTR>(&DefWindowProcW);
    // Building the menus has put another window procedure in front of the owner's; the last check
    // of this test expects the original one back.
    EXPECT_NE(GetWindowLongPtrW(owner.get(), GWLP_WNDPROC), ownProc);
    menus.DestroyAll();
    EXPECT_EQ(menus.MainMenu().RootMenu(), nullptr);
    EXPECT_EQ(menus.ButtonMenu().RootMenu(), nullptr);
    // With no menu left the call returns at once with 0, the same value as a dismissed menu.
    EXPECT_EQ(menus.ShowMainMenu(10, 10, 0), 0u);
    EXPECT_EQ(GetWindowLongPtrW(owner.get(), GWLP_WNDPROC), ownProc);
}

// Keys are posted to the owner from another thread while the menu's own loop runs.
class ItemMenusShown : public ItemMenusBuilt {
protected:
    // Shows the menu on the calling thread and returns the chosen value, 0 when dismissed. The
    // driver waits 400 ms for the menu to open, runs whileOpen, then posts the keys 100 ms apart;
    // the menu's loop picks them up from the owner's thread queue.
    std::uint32_t ShowWith(std::vector<std::pair<UINT, WPARAM>> keys, bool buttonMenu = false,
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
            // Gives the menu up to 3 seconds to close by itself before the Escapes below, which
            // keep a menu that missed its keys from hanging the test. Several are sent because one
            // Escape closes a single menu level.
            for (int i = 0; i < 30 && !done; ++i) Sleep(100);
            for (int i = 0; i < 3 && !done; ++i) {
                PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0);
                Sleep(200);
            }
        });
        const UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN;
        const std::uint32_t chosen =
            buttonMenu ? menus.ShowButtonMenu(100, 100, flags) : menus.ShowMainMenu(100, 100, flags);
        // Set before the join so that the driver leaves its waiting loops early. The join must
        // come before returning, as the thread uses this function's locals by reference.
        done = true;
        driver.join();
        return chosen;
    }
};

TEST_F(ItemMenusShown, KeysChooseFixedCommandsItemsAndButtonCommands) {
    struct Case {
        const char* what;
        std::vector<std::pair<UINT, WPARAM>> keys;
        bool buttonMenu;
        std::uint32_t value;
    };
    // Letters go as WM_CHAR to test mnemonics: "c" opens "&Configure" and "o" then takes
    // "&Options" inside it, while "C&lipboard" answers to "l". The item command carries the item's
    // index in its list, 0 for "&Run me".
    const Case cases[] = {
        {"first entry", {{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}}, false, kFixedCommand + kExecuteCommand},
        {"a main-menu item by its mnemonic", {{WM_CHAR, L'r'}}, false, kMainMenuItemCommand + 0},
        {"into the configuration submenu", {{WM_CHAR, L'c'}, {WM_CHAR, L'o'}}, false,
         kFixedCommand + kOptionsCommand},
        {"exit", {{WM_CHAR, L'x'}}, false, kFixedCommand + kExitCommand},
        {"dismissed", {{WM_KEYDOWN, VK_ESCAPE}}, false, 0},
        {"edit button", {{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}}, true,
         kEditButtonCommand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShowWith(c.keys, c.buttonMenu), c.value);
    }
}

// The 65,536th main-menu item, whose entry number lies past a 16-bit identifier, is chosen like any
// other: the keys walk to it through its submenu and its command comes back.
TEST_F(ItemMenusShown, TheSixtyFiveThousandFiveHundredThirtySixthItemIsChosenByItsKeys) {
    constexpr int kParents = 66, kChildren = 999;
    lists[kMainMenuList].Clear();
    lists[kClipboardList].Clear();
    lists[kAutostartList].Clear();
    for (int p = 0; p < kParents; ++p) {
        lists[kMainMenuList].AddItem(IconItem((L"Parent " + std::to_wstring(p)).c_str(), L""));
        for (int c = 0; c < kChildren; ++c)
            lists[kMainMenuList].AddItem(IconItem((L"--->Child " + std::to_wstring(c)).c_str(), L""));
    }
    Build();
    // Item 65535 is child 534 of parent 65 (item 65000).
    constexpr int kTarget = 0xFFFF, kParent = kTarget / (kChildren + 1), kChild = kTarget % (kChildren + 1) - 1;
    std::vector<std::pair<UINT, WPARAM>> keys;
    // Execute, then past the separator to the parents.
    for (int i = 0; i < 2 + kParent; ++i) keys.push_back({WM_KEYDOWN, VK_DOWN});
    keys.push_back({WM_KEYDOWN, VK_RIGHT});  // opens the submenu on its first child
    for (int i = 0; i < kChild; ++i) keys.push_back({WM_KEYDOWN, VK_DOWN});
    keys.push_back({WM_KEYDOWN, VK_RETURN});

    std::atomic<bool> done{false};
    const HWND target = owner.get();
    std::thread driver([&] {
        Sleep(400);
        for (const auto& [msg, key] : keys) PostMessageW(target, msg, key, 0);
        for (int i = 0; i < 300 && !done; ++i) Sleep(100);
        for (int i = 0; i < 3 && !done; ++i) {
            PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0);
            Sleep(200);
        }
    });
    const std::uint32_t chosen = menus.ShowMainMenu(100, 100, TPM_LEFTALIGN | TPM_TOPALIGN);
    done = true;
    driver.join();
    EXPECT_EQ(chosen, kMainMenuItemCommand + kTarget);
    EXPECT_GT(menus.MainMenu().Entries().Count(), 0xFFFF) << "the entry numbers did not pass 16 bits";
}

TEST_F(ItemMenusShown, OpenMainMenuShowsTheItemIconsOnTheScreen) {
    // QIKO_MENU_HOLD_MS keeps the menu open longer, for a look at the screen.
    const char* hold = std::getenv("QIKO_MENU_HOLD_MS");
    // Written on the driver thread and read after ShowWith has joined it, so they need no lock.
    int builtInPixels = 0, fixedPixels = 0;
    const std::uint32_t chosen = ShowWith({{WM_KEYDOWN, VK_ESCAPE}}, false, [&] {
        if (hold) Sleep(static_cast<DWORD>(std::atoi(hold)));
        WindowDc screen(nullptr);
        // The menu opens at (100, 100), so the copied strip runs from there to the bottom of the
        // screen; 40 pixels of width take in the icon column.
        const int height = GetSystemMetrics(SM_CYSCREEN) - 100;
        Canvas shot(40, height, kBlack);
        // One copy freezes the screen, so both counts describe the same moment.
        BitBlt(shot.dc.get(), 0, 0, 40, height, screen.get(), 100, 100, SRCCOPY);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 40; ++x) {
                if (shot.At(x, y) == kBuiltIn3) ++builtInPixels;
                if (shot.At(x, y) == SmallIconColour(15)) ++fixedPixels;
            }
    });
    EXPECT_EQ(chosen, 0u);
    // "&Run me": built-in icon 3, opaque in its top half only; "E&xit": small icon 15, all opaque.
    EXPECT_EQ(builtInPixels, 16 * 8);
    // An exact total of 256 also catches an icon that is cut off, drawn twice or scaled; it
    // presumes icons drawn at 16 x 16.
    EXPECT_EQ(fixedPixels, 16 * 16);
}

}  // namespace
