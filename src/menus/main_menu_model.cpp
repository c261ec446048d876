#include "menus/main_menu_model.h"

#include <algorithm>

#include "core/icon_field.h"
#include "core/item.h"
#include "core/texts.h"

namespace {

constexpr std::int32_t kNoIcon = -1;

// Positions on the built-in small-icon strip.
enum SmallIcon : std::int32_t {
    kIconAddButton = 0,
    kIconEditButton = 1,
    kIconRemoveButton = 2,
    kIconExecute = 3,
    kIconConfigure = 4,
    kIconBar = 5,
    kIconMainMenu = 6,
    kIconAutostart = 7,
    kIconAutoclose = 8,
    kIconClipboard = 9,
    kIconClipboard2 = 10,
    kIconOptions = 11,
    kIconHelp = 12,
    kIconHelpIndex = 13,
    kIconInfo = 14,
    kIconExit = 15,
};

constexpr std::wstring_view kSeparator = L"-";

// A command value holds an item's index in its low word: later items cannot be told apart from
// other commands, so no entry is made for them (and they take no place on the icon strip).
constexpr std::int32_t kLastAddressableIndex = 0xFFFF;

std::int32_t AddressableCount(const clsItems& list) {
    return std::min(list.Count(), kLastAddressableIndex + 1);
}

// The result is a view into s, so the string behind it has to outlive it. A string of blanks alone
// comes out empty.
std::wstring_view TrimmedBlanks(std::wstring_view s) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::wstring Nested(int depth, std::wstring_view caption) {
    std::wstring text;
    for (int i = 0; i < depth; ++i) text += kDepthPrefix;
    text += caption;
    return text;
}

class EntryList {
public:
    explicit EntryList(bool english) : m_english(english) {}

    void Add(int depth, std::wstring_view caption, std::uint32_t value, std::int32_t icon) {
        m_entries.push_back({Nested(depth, caption), value, icon});
    }
    // Adds kFixedCommand itself; the overload taking a string does not, so callers passing a
    // list's own name add it.
    void Add(int depth, TextId caption, std::uint32_t fixed, std::int32_t icon) {
        Add(depth, Text(caption, m_english), kFixedCommand + fixed, icon);
    }
    void Separator(int depth, std::uint32_t fixed) { Add(depth, kSeparator, kFixedCommand + fixed, kNoIcon); }

    // Every item of the list one level below depth's prefix; with item icons each item with an
    // icon takes the next place on the strip, else all show the one icon given. An item nested
    // deeper than one level below the item before it (the first one: below nothing) would hang
    // where no one can reach it, so it goes as deep as it can.
    void AddList(const clsItems& list, int depth, std::uint32_t base, std::int32_t& icon, bool withItemIcons) {
        int previousDepth = -1;
        for (std::int32_t i = 0; i < AddressableCount(list); ++i) {
            const Item& item = list.At(i);
            const int itemDepth = std::min(MenuDepth(item.Desc), previousDepth + 1);
            previousDepth = itemDepth;
            std::int32_t shown = icon;
            if (withItemIcons) {
                if (TakesMenuIcon(item))
                    ++icon;
                else
                    shown = kNoIcon;
            }
            Add(depth + itemDepth, MenuCaption(item.Desc), base + static_cast<std::uint32_t>(i), shown);
        }
    }

    std::vector<MenuEntrySpec> Take() { return std::move(m_entries); }

private:
    bool m_english;
    std::vector<MenuEntrySpec> m_entries;
};

}  // namespace

// Bit 28 is dropped from the group: 0x10020003 gives 0x00020000 and 3.
MenuCommand DecodeMenuValue(std::uint32_t value) { return {value & 0xEFFF0000u, value & 0xFFFFu}; }

bool AllowedWithoutConfig(std::uint32_t fixedCommand) {
    return fixedCommand == kHelpIndexCommand || fixedCommand == kInfoCommand || fixedCommand == kExitCommand;
}

bool TakesMenuIcon(const Item& item) {
    return ParseIconField(TrimmedBlanks(item.Icon)).kind != IconRef::Kind::None;
}

std::vector<MenuEntrySpec> MainMenuEntries(const ItemLists& lists, bool showAItems, bool english) {
    EntryList menu(english);
    menu.Add(0, TextId::MenuExecute, 1, kIconExecute);
    menu.Separator(0, 2);

    const clsItems& clipboard = lists[kClipboardList];
    const clsItems& clipboard2 = lists[kClipboard2List];
    if (clipboard.Count() > 0) {
        // Without item icons AddList leaves this unchanged, so every clipboard item shows the same
        // icon.
        std::int32_t icon = kIconClipboard;
        menu.Add(0, TextId::MenuClipboard, 3, kIconClipboard);
        menu.AddList(clipboard, 1, kClipboardItemCommand, icon, false);
    }
    if (clipboard2.Count() > 0) {
        std::int32_t icon = kIconClipboard2;
        menu.Add(0, TextId::MenuClipboard2, 4, kIconClipboard2);
        menu.AddList(clipboard2, 1, kClipboard2ItemCommand, icon, false);
    }
    if (clipboard.Count() > 0 || clipboard2.Count() > 0) menu.Separator(0, 7);

    // One counter runs through the three lists below. If the main list has three items and the
    // second has no icon, they get kFirstItemIcon, none and kFirstItemIcon + 1, and autostart goes
    // on at + 2.
    std::int32_t icon = kFirstItemIcon;
    if (lists[kMainMenuList].Count() > 0) {
        menu.AddList(lists[kMainMenuList], 0, kMainMenuItemCommand, icon, true);
        menu.Separator(0, 9);
    }
    if (showAItems) {
        const clsItems& autostart = lists[kAutostartList];
        const clsItems& autoclose = lists[kAutocloseList];
        if (autostart.Count() > 0) {
            menu.Add(0, autostart.ListName, kFixedCommand + 10, kIconAutostart);
            menu.AddList(autostart, 1, kAutostartItemCommand, icon, true);
        }
        if (autoclose.Count() > 0) {
            menu.Add(0, autoclose.ListName, kFixedCommand + 11, kIconAutoclose);
            menu.AddList(autoclose, 1, kAutocloseItemCommand, icon, true);
        }
        if (autostart.Count() > 0 || autoclose.Count() > 0) menu.Separator(0, 12);
    }

    // Depth and order alone make the tree: the depth 1 entries that follow belong to this one
    // until the next entry at depth 0.
    menu.Add(0, TextId::MenuConfigure, 10, kIconConfigure);
    menu.Add(1, TextId::MenuBarLists, 11, kIconBar);
    menu.Add(1, TextId::MenuMainMenuList, 12, kIconMainMenu);
    menu.Add(1, TextId::MenuAutostartList, 13, kIconAutostart);
    menu.Add(1, TextId::MenuAutocloseList, 14, kIconAutoclose);
    menu.Add(1, TextId::MenuClipboardList, 15, kIconClipboard);
    menu.Add(1, TextId::MenuClipboard2List, 16, kIconClipboard2);
    menu.Separator(1, 17);
    menu.Add(1, TextId::MenuOptions, kOptionsCommand, kIconOptions);
    menu.Separator(1, 19);
    menu.Add(1, TextId::MenuExportSettings, kExportCommand, kNoIcon);
    menu.Add(1, TextId::MenuImportSettings, kImportCommand, kNoIcon);
    menu.Separator(0, 22);
    menu.Add(0, TextId::MenuHelp, 23, kIconHelp);
    menu.Add(1, TextId::MenuHelpIndex, kHelpIndexCommand, kIconHelpIndex);
    menu.Separator(1, 25);
    menu.Add(1, TextId::MenuInfo, kInfoCommand, kIconInfo);
    menu.Add(0, TextId::MenuExit, kExitCommand, kIconExit);
    return menu.Take();
}

std::vector<MenuEntrySpec> ButtonMenuEntries(bool english, const std::optional<std::wstring>& restorable) {
    std::vector<MenuEntrySpec> entries = {
        {std::wstring(Text(TextId::MenuAddButton, english)), kAddButtonCommand, kIconAddButton},
        {std::wstring(Text(TextId::MenuEditButton, english)), kEditButtonCommand, kIconEditButton},
        {std::wstring(Text(TextId::MenuRemoveButton, english)), kRemoveButtonCommand, kIconRemoveButton}};
    if (restorable) {
        // Without its depth prefixes, as the main menu shows descriptions: "--->" in front would
        // nest the entry.
        std::wstring text(Text(TextId::MenuRestoreButton, english));
        if (const auto at = text.find(L"%1"); at != std::wstring::npos)
            text.replace(at, 2, MenuCaption(*restorable));
        entries.push_back({std::move(text), kRestoreButtonCommand, kIconAddButton});
    }
    return entries;
}

std::vector<MenuIconSource> MenuIconSources(const ItemLists& lists, bool showAItems) {
    std::vector<MenuIconSource> sources;
    std::int32_t index = kFirstItemIcon;
    const auto addList = [&](const clsItems& list) {
        for (std::int32_t i = 0; i < AddressableCount(list); ++i) {
            const IconRef ref = ParseIconField(TrimmedBlanks(list.At(i).Icon));
            if (ref.kind == IconRef::Kind::None) continue;
            MenuIconSource source;
            source.index = index++;
            if (ref.kind == IconRef::Kind::BuiltIn)
                source.builtIn = ref.number;
            else
                source.file = ref.file;
            sources.push_back(std::move(source));
        }
    };
    addList(lists[kMainMenuList]);
    if (showAItems) {
        addList(lists[kAutostartList]);
        addList(lists[kAutocloseList]);
    }
    return sources;
}

std::int32_t MenuIconRows(const ItemLists& lists, bool showAItems) {
    // Counts items without an icon too, so the rows suffice for whatever MenuIconSources numbers.
    // With 100 icons a row, a total of 99 gives one row and 100 gives two.
    std::int32_t icons = kFirstItemIcon + lists[kMainMenuList].Count();
    if (showAItems) icons += lists[kAutostartList].Count() + lists[kAutocloseList].Count();
    return icons / kIconsPerRow + 1;
}

MenuCacheSize MenuCacheSizeFor(std::int32_t itemIcons) {
    const std::int32_t n = std::max(itemIcons, 0);
    // Each row is two icon heights tall. With 16-pixel icons, 100 a row, 250 icons give 1600 x 96
    // and none give 0 x 32.
    return {kIconSize * std::min(n, kIconsPerRow), (n / kIconsPerRow + 1) * 2 * kIconSize};
}

// Reverses MenuCacheSizeFor as far as the size allows. A single row's width is rounded to the
// nearest icon: at 16 pixels, 160 and 167 both give 10.
std::int32_t MenuCacheIconCount(std::int32_t width, std::int32_t height) {
    const std::int32_t rows = height / (2 * kIconSize);
    if (rows <= 0 || width <= 0) return 0;
    // One row holds exactly its icons; with more rows the count is only known to lie in the last one.
    if (rows == 1) return std::min((width + kIconSize / 2) / kIconSize, kIconsPerRow);
    // Three rows of 100 give 299 even if the size was made for 200 icons, so the result is an
    // upper bound.
    return rows * kIconsPerRow - 1;
}
