#include <gtest/gtest.h>

#include <map>

#include "core/lists.h"
#include "menus/main_menu_model.h"

namespace {

Item WithIcon(const wchar_t* desc, const wchar_t* icon) {
    Item item;
    item.Desc = desc;
    item.Icon = icon;
    return item;
}

// googletest builds a new fixture object for each test, so items added in one test do not show up
// in the next.
class MainMenu : public ::testing::Test {
protected:
    void SetUp() override { NameLists(lists, true); }
    ItemLists lists;
};

// The fixed part of the menu as a user reads it, independent of how the entries are produced.
const std::vector<MenuEntrySpec> kFixedTailEnglish = {
    {L"&Configure", 0x1000a, 4},
    {L"--->&Zelvorant", 0x1000b, 5},
    {L"--->&Main-Menu", 0x1000c, 6},
    {L"--->&Autostart", 0x1000d, 7},
    {L"--->Autoc&lose", 0x1000e, 8},
    {L"--->&Clipboard-Men\u00FC", 0x1000f, 9},
    {L"--->Clipboard&2-Men\u00FC", 0x10010, 10},
    {L"--->-", 0x10011, -1},
    {L"--->&Options", 0x10012, 11},
    {L"--->-", 0x10013, -1},
    {L"--->Ex&port Settings", 0x10014, -1},
    {L"--->I&mport Settings", 0x10015, -1},
    {L"-", 0x10016, -1},
    {L"&Help", 0x10017, 12},
    {L"--->&Index", 0x10018, 13},
    {L"--->-", 0x10019, -1},
    {L"--->I&nfo", 0x1001a, 14},
    {L"E&xit", 0x1001b, 15},
};

// Values belong to the entry, not to its place in the menu: with no list filled, 0x10003 to
// 0x10009 are skipped and the tail still starts at 0x1000a.
TEST_F(MainMenu, EmptyListsGiveOnlyTheFixedEntries) {
    std::vector<MenuEntrySpec> expected = {{L"&Execute", 0x10001, 3}, {L"-", 0x10002, -1}};
    expected.insert(expected.end(), kFixedTailEnglish.begin(), kFixedTailEnglish.end());
    EXPECT_EQ(MainMenuEntries(lists, true, true), expected);
}

TEST_F(MainMenu, GermanCaptions) {
    // The second argument is the option for the autostart and autoclose blocks, the third chooses
    // English over German.
    const auto entries = MainMenuEntries(lists, false, false);
    std::map<std::uint32_t, std::wstring> byValue;
    // Assignment keeps the last entry of a value. With empty lists there are no list headers that
    // could share a value with a fixed entry.
    for (const auto& e : entries) byValue[e.value] = e.text;
    EXPECT_EQ(byValue[0x10001], L"&Ausf\u00FChren");
    EXPECT_EQ(byValue[0x1000a], L"Anpa&ssen");
    EXPECT_EQ(byValue[0x1000b], L"--->&Buttonleiste");
    EXPECT_EQ(byValue[0x1000c], L"--->&Haupt-Men\u00FC");
    EXPECT_EQ(byValue[0x10012], L"--->&Optionen");
    EXPECT_EQ(byValue[0x10014], L"--->Einstellungen e&xportieren");
    EXPECT_EQ(byValue[0x10015], L"--->Einstellungen &importieren");
    EXPECT_EQ(byValue[0x10017], L"&Hilfe");
    EXPECT_EQ(byValue[0x1001b], L"&Beenden");
}

// An item here shows its list's icon, 9 or 10, even if it names a file of its own, as Greeting
// does. Each text gains one "--->", so an item already nested once ends up two levels deep.
TEST_F(MainMenu, ClipboardListsComeFirstOneLevelDownWithTheirListIcon) {
    lists[kClipboardList].AddItem(WithIcon(L"Greeting", L"x.bmp"));
    lists[kClipboardList].AddItem(WithIcon(L"--->Nested", L""));
    lists[kClipboard2List].AddItem(WithIcon(L"Sign", L""));
    const auto entries = MainMenuEntries(lists, false, true);
    // Needs at least nine entries; the fixed tail after the clipboard block provides more than
    // that.
    const std::vector<MenuEntrySpec> head(entries.begin(), entries.begin() + 9);
    const std::vector<MenuEntrySpec> expected = {
        {L"&Execute", 0x10001, 3},        {L"-", 0x10002, -1},
        {L"C&lipboard", 0x10003, 9},      {L"--->Greeting", 0x30000, 9},
        {L"--->--->Nested", 0x30001, 9},  {L"Clipboard2", 0x10004, 10},
        {L"--->Sign", 0x40000, 10},       {L"-", 0x10007, -1},
        {L"&Configure", 0x1000a, 4},
    };
    EXPECT_EQ(head, expected);
}

// An entry nested deeper than one level below the entry before it (the list's first entry: below
// nothing) would hang where it cannot be reached: it goes as deep as the entries before allow.
TEST_F(MainMenu, EntriesNestedBelowNothingComeUpToWhereTheyCanBeReached) {
    struct Case {
        std::vector<const wchar_t*> descs;
        std::vector<const wchar_t*> shown;
    };
    const Case cases[] = {
        {{L"--->Orphan", L"Parent", L"--->Child"}, {L"Orphan", L"Parent", L"--->Child"}},
        {{L"--->--->Deep", L"--->Next"}, {L"Deep", L"--->Next"}},
        {{L"A", L"--->--->Skips", L"--->B"}, {L"A", L"--->Skips", L"--->B"}},
        {{L"A", L"--->B", L"--->--->C", L"D"}, {L"A", L"--->B", L"--->--->C", L"D"}},
        {{L"--->-", L"X"}, {L"-", L"X"}},
    };
    for (const Case& c : cases) {
        ItemLists fresh;
        NameLists(fresh, true);
        for (const wchar_t* desc : c.descs) fresh[kMainMenuList].AddItem(WithIcon(desc, L""));
        const auto entries = MainMenuEntries(fresh, false, true);
        std::vector<std::wstring> shown;
        for (const MenuEntrySpec& e : entries)
            if ((e.value & 0xFFFF0000u) == kMainMenuItemCommand) shown.push_back(e.text);
        EXPECT_EQ(shown, std::vector<std::wstring>(c.shown.begin(), c.shown.end())) << c.descs.front();
    }
    // The clipboard lists nest below their own entry the same way.
    lists[kClipboardList].AddItem(WithIcon(L"--->First", L""));
    const auto entries = MainMenuEntries(lists, false, true);
    EXPECT_EQ(entries[3].text, L"--->First");
}

// Strip places start at 100 and are used up only by items that ask for an icon. Editor gets 100,
// Third 101 and Last 102, its file name trimmed of blanks; the count then runs on into the other
// lists, giving Mail 103 and Backup 104.
TEST_F(MainMenu, ItemsShowTheIconsTheStripLoadsForThem) {
    clsItems& main = lists[kMainMenuList];
    main.AddItem(WithIcon(L"Editor", L"edit.bmp"));
    main.AddItem(WithIcon(L"--->Sub", L""));          // no icon: takes no place
    main.AddItem(WithIcon(L"--->Third", L"**3"));     // built-in icon 3
    main.AddItem(WithIcon(L"Odd", L"**abc"));         // asks for nothing
    main.AddItem(WithIcon(L"Blank", L"   "));         // asks for nothing
    main.AddItem(WithIcon(L"Last", L" tool.bmp "));
    lists[kAutostartList].AddItem(WithIcon(L"Mail", L"mail.bmp"));
    lists[kAutocloseList].AddItem(WithIcon(L"Backup", L"**7"));

    const auto entries = MainMenuEntries(lists, true, true);
    const auto sources = MenuIconSources(lists, true);
    const std::vector<MenuIconSource> expectedSources = {
        {100, 0, L"edit.bmp"}, {101, 3, L""}, {102, 0, L"tool.bmp"}, {103, 0, L"mail.bmp"}, {104, 7, L""}};
    EXPECT_EQ(sources, expectedSources);

    // The list headers share their values with later fixed entries; the first one counts here.
    std::map<std::uint32_t, MenuEntrySpec> byValue;
    // Unlike assignment, emplace leaves an existing key alone, so 0x1000a stays the Autostart
    // header and the later Configure entry with that value is ignored.
    for (const auto& e : entries) byValue.emplace(e.value, e);
    EXPECT_EQ(byValue[0x20000], (MenuEntrySpec{L"Editor", 0x20000, 100}));
    EXPECT_EQ(byValue[0x20001], (MenuEntrySpec{L"--->Sub", 0x20001, -1}));
    EXPECT_EQ(byValue[0x20002], (MenuEntrySpec{L"--->Third", 0x20002, 101}));
    EXPECT_EQ(byValue[0x20003].icon, -1);
    EXPECT_EQ(byValue[0x20004].icon, -1);
    EXPECT_EQ(byValue[0x20005].icon, 102);
    EXPECT_EQ(byValue[0x50000], (MenuEntrySpec{L"--->Mail", 0x50000, 103}));
    EXPECT_EQ(byValue[0x60000], (MenuEntrySpec{L"--->Backup", 0x60000, 104}));
    EXPECT_EQ(byValue[0x1000a], (MenuEntrySpec{L"Autostart", 0x1000a, 7}));
    EXPECT_EQ(byValue[0x1000b], (MenuEntrySpec{L"Autoclose", 0x1000b, 8}));

    // The main-menu items are followed by their separator, the autostart block by its own.
    std::vector<std::uint32_t> order;
    for (const auto& e : entries) order.push_back(e.value);
    const std::vector<std::uint32_t> expectedOrder = {0x10001, 0x10002, 0x20000, 0x20001, 0x20002, 0x20003,
                                                      0x20004, 0x20005, 0x10009, 0x1000a, 0x50000, 0x1000b,
                                                      0x60000, 0x1000c};
    EXPECT_EQ(std::vector<std::uint32_t>(order.begin(), order.begin() + 14), expectedOrder);
}

TEST_F(MainMenu, AutostartAndAutocloseOnlyWithTheOptionAndTheirIconsOnlyThen) {
    lists[kAutostartList].AddItem(WithIcon(L"Mail", L"mail.bmp"));
    for (const auto& e : MainMenuEntries(lists, false, true)) {
        EXPECT_NE(DecodeMenuValue(e.value).kind, kAutostartItemCommand) << "entry " << e.value;
        // The header has to be checked by its text, because its value 0x1000a is also that of
        // Configure, which is present in either case.
        EXPECT_NE(e.text, L"Autostart");
    }
    // The strip must leave out the same lists as the menu, or the places of the two would no
    // longer match.
    EXPECT_TRUE(MenuIconSources(lists, false).empty());
    EXPECT_EQ(MenuIconSources(lists, true).size(), 1u);
}

TEST(ButtonMenu, ThreeEntriesInBothLanguages) {
    const std::vector<MenuEntrySpec> english = {
        {L"Add Button", 0x100000, 0}, {L"Edit Button", 0x100001, 1}, {L"Remove Button", 0x100002, 2}};
    EXPECT_EQ(ButtonMenuEntries(true), english);
    const auto german = ButtonMenuEntries(false);
    ASSERT_EQ(german.size(), 3u);
    EXPECT_EQ(german[0].text, L"Button hinzuf\u00FCgen");
    EXPECT_EQ(german[1].text, L"Button editieren");
    EXPECT_EQ(german[2].text, L"Button entfernen");
}

// While a removed button can be brought back, a fourth entry names it in either language, without
// depth prefixes that would nest it; the first three stay as they are.
TEST(ButtonMenu, ARestorableButtonAddsAnEntryNamingIt) {
    const struct {
        bool english;
        std::wstring desc, text;
    } cases[] = {
        {true, L"Notepad", L"Restore Notepad"},
        {false, L"Notepad", L"Notepad wiederherstellen"},
        {true, L"&Mail", L"Restore &Mail"},
        {false, L"--->Tief", L"Tief wiederherstellen"},
        {true, L"", L"Restore "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc);
        const auto entries = ButtonMenuEntries(c.english, c.desc);
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(std::vector<MenuEntrySpec>(entries.begin(), entries.begin() + 3), ButtonMenuEntries(c.english));
        EXPECT_EQ(entries[3], (MenuEntrySpec{c.text, kRestoreButtonCommand, 0}));
    }
    EXPECT_EQ(ButtonMenuEntries(true, std::nullopt).size(), 3u);
}

// Every entry made for an item runs that item: its value decodes to its own list and index. Items
// past what a value's low word can address get no entry rather than one that runs another command.
TEST_F(MainMenu, EveryItemEntryDecodesToItsOwnItemAndNoneIsMadeBeyondWhatAValueAddresses) {
    constexpr int kItems = 0x10000 + 5;
    for (int i = 0; i < kItems; ++i) {
        const bool child = i % 100 != 0;
        lists[kMainMenuList].AddItem(WithIcon(child ? L"--->c" : L"p", i % 3 == 0 ? L"**5" : L""));
    }
    lists[kAutostartList].AddItem(WithIcon(L"Started", L"**7"));
    const auto entries = MainMenuEntries(lists, true, true);
    int itemEntries = 0;
    bool lastAddressable = false;
    int foreign = 0;
    for (const MenuEntrySpec& e : entries) {
        const MenuCommand command = DecodeMenuValue(e.value);
        // The clipboard lists are empty: an entry for one of their commands came from an item.
        if (command.kind == kClipboardItemCommand || command.kind == kClipboard2ItemCommand) ++foreign;
        if (command.kind != kMainMenuItemCommand) continue;
        ++itemEntries;
        EXPECT_EQ(e.value, kMainMenuItemCommand + command.index) << "the value carries more than its index";
        lastAddressable = lastAddressable || command.index == 0xFFFF;
    }
    EXPECT_EQ(itemEntries, 0x10000);
    EXPECT_EQ(foreign, 0) << "items past the low word run clipboard commands";
    EXPECT_TRUE(lastAddressable) << "the 65,536th item has no entry";
    // The autostart item after them still shows its own icon: the strip counted the same items.
    const auto sources = MenuIconSources(lists, true);
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources.back().builtIn, 7);
    for (const MenuEntrySpec& e : entries)
        if (DecodeMenuValue(e.value).kind == kAutostartItemCommand) EXPECT_EQ(e.icon, sources.back().index);
}

// The low 16 bits are the index and the bits above them give the kind: 0x20005 is kind 0x20000,
// index 5.
TEST(MenuValue, DecodesKindAndIndex) {
    struct Case {
        std::uint32_t value;
        MenuCommand expected;
    } cases[] = {
        {0, {0, 0}},
        {0x10018, {kFixedCommand, kHelpIndexCommand}},
        {0x20005, {kMainMenuItemCommand, 5}},
        {0x1003ffff, {kClipboardItemCommand, 0xffff}},  // bit 28 is not part of the kind
        {0x100002, {0x100000, 2}},
        {0x60001, {kAutocloseItemCommand, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeMenuValue(c.value), c.expected) << std::hex << c.value;
}

// The numbers are the low parts of the fixed values: 24 is 0x10018 (Index), 26 is 0x1001a (Info)
// and 27 is 0x1001b (Exit). The Help parent, 23, is not among them.
TEST(MenuValue, NoConfigLeavesHelpInfoAndExit) {
    for (std::uint32_t k = 1; k <= 27; ++k)
        EXPECT_EQ(AllowedWithoutConfig(k), k == 24 || k == 26 || k == 27) << k;
}

// A row holds 100 icons and the first row is kept for the places below 100. The highest place used
// decides the count: 249 needs three rows, 309 needs four.
TEST_F(MainMenu, IconStripRowsCoverEveryItem) {
    for (int i = 0; i < 150; ++i) lists[kMainMenuList].AddItem(WithIcon(L"I", L"a.bmp"));
    EXPECT_EQ(MenuIconRows(lists, true), 3);  // indices 0 ... 299, items at 100 ... 249
    for (int i = 0; i < 60; ++i) lists[kAutostartList].AddItem(WithIcon(L"A", L"a.bmp"));
    EXPECT_EQ(MenuIconRows(lists, false), 3);
    EXPECT_EQ(MenuIconRows(lists, true), 4);  // the autostart icons reach 309
    EXPECT_EQ(MenuIconSources(lists, true).back().index, 309);
    // Even without items there are two rows, so the item row exists before anything is added.
    EXPECT_EQ(MenuIconRows(ItemLists{}, true), 2);
}

// Width grows by 16 pixels an icon up to 100 icons; height grows in steps of 32, the second step
// starting at exactly 100.
TEST(MenuCache, SizeAndCountReadBackEveryRow) {
    EXPECT_EQ(MenuCacheSizeFor(5), (MenuCacheSize{80, 32}));
    EXPECT_EQ(MenuCacheSizeFor(100), (MenuCacheSize{1600, 64}));
    EXPECT_EQ(MenuCacheSizeFor(150), (MenuCacheSize{1600, 64}));
    EXPECT_EQ(MenuCacheSizeFor(250), (MenuCacheSize{1600, 96}));
    EXPECT_EQ(MenuCacheIconCount(80, 32), 5);
    // Two full steps read back as 199, not 200, since a count on the next hundred would call for a
    // further step.
    EXPECT_EQ(MenuCacheIconCount(1600, 64), 199);
    // A picture without width or height holds no icons.
    EXPECT_EQ(MenuCacheIconCount(0, 32), 0);
    EXPECT_EQ(MenuCacheIconCount(1600, 0), 0);
    // A start from the cache and the save after it keep all rows of a long strip.
    for (int n : {1, 99, 100, 150, 250, 399}) {
        const MenuCacheSize size = MenuCacheSizeFor(n);
        const int read = MenuCacheIconCount(size.width, size.height);
        EXPECT_GE(read, n) << n;
        // Saving what was read must not change the height, or the cache would grow with each
        // start. For 100 the picture is 1600 by 64, reads back as 199, and 199 again needs 64.
        EXPECT_EQ(MenuCacheSizeFor(read).height, size.height) << n;
    }
}

}  // namespace
