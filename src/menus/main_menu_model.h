#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lists.h"

// A menu's command value: the kind in the high word, an index in the low word; 0 is no choice.
inline constexpr std::uint32_t kFixedCommand = 0x10000;
inline constexpr std::uint32_t kMainMenuItemCommand = 0x20000;
inline constexpr std::uint32_t kClipboardItemCommand = 0x30000;
inline constexpr std::uint32_t kClipboard2ItemCommand = 0x40000;
inline constexpr std::uint32_t kAutostartItemCommand = 0x50000;
inline constexpr std::uint32_t kAutocloseItemCommand = 0x60000;
inline constexpr std::uint32_t kAddButtonCommand = 0x100000;
inline constexpr std::uint32_t kEditButtonCommand = 0x100001;
inline constexpr std::uint32_t kRemoveButtonCommand = 0x100002;
inline constexpr std::uint32_t kRestoreButtonCommand = 0x100003;

// The fixed commands of the main menu, by their caption number.
enum FixedCommand : std::uint32_t {
    kExecuteCommand = 1,
    kListEditorFirst = 11,  // 11 ... 16: the list editor for list k - 11
    kListEditorLast = 16,
    kOptionsCommand = 18,
    kExportCommand = 20,
    kImportCommand = 21,
    kHelpIndexCommand = 24,
    kInfoCommand = 26,
    kExitCommand = 27,
};

struct MenuCommand {
    std::uint32_t kind = 0;   // one of the k…Command kinds above, 0 for none
    std::uint32_t index = 0;  // the fixed command's number or the item's index
    bool operator==(const MenuCommand&) const = default;
};
// The low word and bit 28 do not belong to the kind.
MenuCommand DecodeMenuValue(std::uint32_t value);

// Help, the about box and Exit stay open to a user whom "/noconfig" keeps out of the configuration.
bool AllowedWithoutConfig(std::uint32_t fixedCommand);

// One entry as the menu class takes it: depth prefixes in the text, "-" a separator, icon -1 none.
struct MenuEntrySpec {
    std::wstring text;
    std::uint32_t value = 0;
    std::int32_t icon = -1;
    bool operator==(const MenuEntrySpec&) const = default;
};

// The first icon index item icons get; 0 ... 15 are the built-in small icons.
inline constexpr std::int32_t kFirstItemIcon = 100;

// True when the item's icon field names an icon that takes a place on the menu icon strip: a
// file, or a built-in "**N". The menus and the strip count the same way, so every entry shows
// its own item's icon.
bool TakesMenuIcon(const Item& item);

// The main menu's entries for the lists, in the language given.
std::vector<MenuEntrySpec> MainMenuEntries(const ItemLists& lists, bool showAItems, bool english);
// The bar button's context menu; with the description of a removed button that can be brought
// back, one more entry restores it ("Restore <description>").
std::vector<MenuEntrySpec> ButtonMenuEntries(bool english, const std::optional<std::wstring>& restorable = {});

// Where each item icon of the strip comes from, in strip order.
struct MenuIconSource {
    std::int32_t index = 0;        // place on the strip
    std::int32_t builtIn = 0;      // 1-based built-in icon number, 0 for a file
    std::wstring file;             // the file inside the icon folder
    bool operator==(const MenuIconSource&) const = default;
};
std::vector<MenuIconSource> MenuIconSources(const ItemLists& lists, bool showAItems);
// Rows of 100 icons the strip needs for the lists (row 0 holds the built-in small icons).
std::int32_t MenuIconRows(const ItemLists& lists, bool showAItems);

// The cache image of the item icons: rows of 32 pixels (images above, masks below), 16 x n
// pixels wide for n icons below 100, else 100 icons wide.
struct MenuCacheSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const MenuCacheSize&) const = default;
};
MenuCacheSize MenuCacheSizeFor(std::int32_t itemIcons);
// How many item icons a cache image of this size holds at most; never fewer than were written,
// so that a save after a start from the cache writes every row again.
std::int32_t MenuCacheIconCount(std::int32_t width, std::int32_t height);
