#pragma once
// The window-free rules of the owner-drawn icon menus: the entry list, how its flat list of
// depth-prefixed captions becomes nested popup menus, and the measures the drawing uses.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Deepest nesting a menu list may use; deeper entries are placed in no menu.
inline constexpr int kMenuMaxDepth = 12;
// Most entries one menu holds: far more than any screen shows in the menu's two columns, and few
// enough that building a menu stays linear in its list (the system inserts each entry by copying
// the menu's entries so far). Later entries of that level, and what hangs below them, are placed
// in no menu.
inline constexpr int kMenuMaxPopupEntries = 1000;
// The narrowest caption column of any menu level.
inline constexpr int kMenuMinLevelWidth = 70;
// Icon column and margins added to a level's caption width when an entry is measured.
inline constexpr int kMenuWidthExtra = 36;
// Icons are 16 x 16 pixels, 100 to a row of the icon surfaces.
inline constexpr int kMenuIconSize = 16;
inline constexpr int kMenuIconsPerRow = 100;

// The lower-cased character after the first "&", 0 when there is none.
wchar_t MenuMnemonic(std::wstring_view caption);

struct MenuIconPlace {
    int x = -1;  // -1: no icon
    int y = 0;
};
// Where icon index lies on the icon surfaces; a negative index has no icon.
MenuIconPlace MenuIconPosition(int iconIndex);

struct MenuEntry {
    std::wstring caption;  // after the depth prefix, with its "&"; empty for a separator
    std::uint32_t value = 0;
    MenuIconPlace icon;
    int depth = 0;
    wchar_t mnemonic = 0;
    // Set by PlanMenu: the widest caption of the entry's level, the popup the entry went into
    // (its index in the plan, -1 when placed nowhere) and its position there.
    int width = 0;
    int popup = -1;
    int position = -1;

    bool IsSeparator() const { return caption.empty(); }
    bool HasIcon() const { return icon.x >= 0; }
    bool IsPlaced() const { return popup >= 0; }
};

// Entries numbered from 1; number 0 is the empty entry a dismissed menu answers with.
class MenuEntryList {
public:
    MenuEntryList() : m_entries(1) {}

    // Appends an entry from its depth-prefixed text; its number.
    int Add(std::wstring_view text, std::uint32_t value, int iconIndex);
    void Clear() { m_entries.resize(1); }
    int Count() const { return static_cast<int>(m_entries.size()) - 1; }
    bool IsEntry(int number) const { return number >= 1 && number <= Count(); }
    // Number 0 and numbers out of range give the empty entry.
    const MenuEntry& operator[](int number) const;
    MenuEntry& At(int number) { return m_entries.at(static_cast<std::size_t>(number)); }

private:
    std::vector<MenuEntry> m_entries;
};

// The popup menus a list becomes. Popup 0 is the root; every other popup hangs below its
// parent entry, which lies in an earlier popup.
struct MenuPlan {
    struct Popup {
        int parent = 0;  // entry number; 0 for the root
        int depth = 0;
        int width = kMenuMinLevelWidth;
        std::vector<int> entries;  // entry numbers in menu order
    };
    std::vector<Popup> popups;
};

// Walks the entries level by level: an entry one level deeper than the one before opens a
// popup below it, a shallower one closes the deeper levels. Entries that skip a level, sit
// deeper than kMenuMaxDepth, would open a popup below nothing or come after a popup holds
// maxPopupEntries are placed nowhere, and so is what hangs below an entry placed nowhere for
// a full popup. Sets every
// entry's width, popup and position; measure gives a caption's width without its "&".
// minLevelWidth is the narrowest level (kMenuMinLevelWidth at 96 DPI).
MenuPlan PlanMenu(MenuEntryList& entries, const std::function<int(std::wstring_view)>& measure,
                  int minLevelWidth = kMenuMinLevelWidth, int maxPopupEntries = kMenuMaxPopupEntries);

// Height of a separator entry: item height / 2.5, rounded (halves to even).
int SeparatorHeight(int itemHeight);
// Offset of an icon (iconSize high) from its entry's top, centred.
int IconTopOffset(int itemHeight, int iconSize = kMenuIconSize);

struct IconFrameSpan {
    int topOffset;  // from the entry's top
    int height;     // the frame's bottom edge lies at top + topOffset + height
};
// The raised frame's vertical extent around a selected entry's icon; none below 17 pixels. On a
// screen of another DPI than 96 it keeps to the scaled icon the way it does at 96: from 2
// (scaled) above the icon and 3 taller than it where the entry has room for that, else 1
// above and 1 taller; none for an entry lower than the icon. (The menu font does not grow by
// exactly the screen's scale, so the 96-DPI heights cannot simply be scaled.)
std::optional<IconFrameSpan> IconFrameFor(int itemHeight, int dpi = 96);

struct WrapPlan {
    int position;   // the root entry that would begin the second column
    bool breakOn;   // whether it does
};
// A root menu taller than the screen is split into two columns.
WrapPlan PlanWraps(int rootCount, int itemHeight, int screenHeight);

// The entry a typed character chooses: the first entry at the depth of the entry drawn last,
// inside the same menu, whose mnemonic is the key lower-cased; 0 when none.
int FindMnemonicEntry(const MenuEntryList& entries, int lastDrawn, wchar_t key);

// Whether a selected entry drawn just before reaches with its frame into this entry: it was
// the entry directly above in the same menu.
bool FrameAboveReachesInto(const MenuEntryList& entries, int lastDrawn, bool lastSelected, int number);
