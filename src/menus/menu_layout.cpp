#include "menus/menu_layout.h"

#include <algorithm>
#include <cmath>

#include "core/dpi_scale.h"
#include "core/item.h"
#include "core/text_rules.h"

namespace {

// Rounds halves to even, as the measures of the icon column always have.
int RoundHalfEven(double value) {
    // floor keeps rest between 0 and 1 for negative values too: 2.5 gives 2, 3.5 gives 4 and -1.5
    // gives -2. The parity test is != 0 because an odd negative number leaves -1.
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest > 0.5) return static_cast<int>(down) + 1;
    if (rest < 0.5) return static_cast<int>(down);
    return static_cast<int>(down) + (static_cast<long long>(down) % 2 != 0 ? 1 : 0);
}

}  // namespace

wchar_t MenuMnemonic(std::wstring_view caption) {
    const std::size_t amp = caption.find(L'&');
    // An ampersand at the very end marks no character, so the caption has no mnemonic.
    if (amp == std::wstring_view::npos || amp + 1 >= caption.size()) return 0;
    return LowerChar(caption[amp + 1]);
}

MenuIconPlace MenuIconPosition(int iconIndex) {
    if (iconIndex < 0) return {};
    // With 100 icons of 16 pixels a row, index 205 is column 5 of row 2, at (80, 32).
    return {(iconIndex % kMenuIconsPerRow) * kMenuIconSize, (iconIndex / kMenuIconsPerRow) * kMenuIconSize};
}

int MenuEntryList::Add(std::wstring_view text, std::uint32_t value, int iconIndex) {
    MenuEntry entry;
    entry.depth = MenuDepth(text);
    std::wstring_view caption = MenuCaption(text);
    if (caption == kSeparatorDesc) caption = {};
    entry.caption = std::wstring(caption);
    entry.value = value;
    entry.icon = MenuIconPosition(iconIndex);
    entry.mnemonic = MenuMnemonic(entry.caption);
    m_entries.push_back(std::move(entry));
    return Count();
}

const MenuEntry& MenuEntryList::operator[](int number) const {
    return IsEntry(number) ? m_entries[static_cast<std::size_t>(number)] : m_entries[0];
}

MenuPlan PlanMenu(MenuEntryList& entries, const std::function<int(std::wstring_view)>& measure,
                  int minLevelWidth, int maxPopupEntries) {
    MenuPlan plan;
    plan.popups.push_back({});
    plan.popups.back().width = minLevelWidth;
    // The popup open at each level from the root down; the last one is the current level.
    std::vector<int> open{0};

    const auto closeLevel = [&] {
        const MenuPlan::Popup& popup = plan.popups[static_cast<std::size_t>(open.back())];
        for (int number : popup.entries) entries.At(number).width = popup.width;
        open.pop_back();
    };

    // Entries deeper than this hang below an entry left out of a full popup.
    int leftOutBelow = -1;
    for (int number = 1; number <= entries.Count(); ++number) {
        MenuEntry& entry = entries.At(number);
        entry.width = 0;
        entry.popup = -1;
        entry.position = -1;
        if (leftOutBelow >= 0) {
            if (entry.depth > leftOutBelow) continue;
            leftOutBelow = -1;
        }
        const int current = static_cast<int>(open.size()) - 1;
        if (entry.depth > current) {
            const auto& above = plan.popups[static_cast<std::size_t>(open.back())].entries;
            // A new level hangs below the entry placed just before it, so it needs one.
            if (entry.depth != current + 1 || entry.depth > kMenuMaxDepth || above.empty()) continue;
            MenuPlan::Popup popup;
            popup.parent = above.back();
            popup.depth = entry.depth;
            popup.width = minLevelWidth;
            plan.popups.push_back(std::move(popup));
            open.push_back(static_cast<int>(plan.popups.size()) - 1);
        } else {
            while (static_cast<int>(open.size()) - 1 > entry.depth) closeLevel();
        }
        MenuPlan::Popup& popup = plan.popups[static_cast<std::size_t>(open.back())];
        if (static_cast<int>(popup.entries.size()) >= maxPopupEntries) {
            leftOutBelow = entry.depth;
            continue;
        }
        entry.popup = open.back();
        entry.position = static_cast<int>(popup.entries.size());
        popup.entries.push_back(number);
        std::wstring shown = entry.caption;
        std::erase(shown, L'&');
        popup.width = std::max(popup.width, measure(shown));
    }
    while (!open.empty()) closeLevel();
    return plan;
}

int SeparatorHeight(int itemHeight) { return RoundHalfEven(itemHeight / 2.5); }

int IconTopOffset(int itemHeight, int iconSize) {
    // An item of 19 with an icon of 16 gives 1.5, rounded to 2; an item of 21 gives 2.5, also 2.
    return RoundHalfEven((itemHeight - iconSize) / 2.0);
}

std::optional<IconFrameSpan> IconFrameFor(int itemHeight, int dpi) {
    // At 192 dpi the icon is 32: an item of 40 has its icon at 4 and gets the span {0, 38}, while
    // one of 36 is too low for the wide frame and gets {0, 34}. A dpi of zero or less uses the
    // fixed values below.
    if (dpi != kBaseDpi && dpi > 0) {
        const int iconSize = Scale(kMenuIconSize, dpi);
        if (itemHeight < iconSize) return std::nullopt;
        const int iconTop = IconTopOffset(itemHeight, iconSize);
        if (itemHeight >= iconSize + Scale(4, dpi))
            return IconFrameSpan{iconTop - Scale(2, dpi), iconSize + Scale(3, dpi)};
        return IconFrameSpan{iconTop - Scale(1, dpi), iconSize + Scale(1, dpi)};
    }
    if (itemHeight < 17) return std::nullopt;
    if (itemHeight == 17) return IconFrameSpan{-1, 17};
    if (itemHeight == 18) return IconFrameSpan{0, 17};
    if (itemHeight == 19) return IconFrameSpan{0, 18};
    return IconFrameSpan{RoundHalfEven((itemHeight - 20) / 2.0), 19};
}

WrapPlan PlanWraps(int rootCount, int itemHeight, int screenHeight) {
    // 40 entries of 20 pixels on a screen of 768 give {21, true}; an exact fit does not wrap. The
    // product is taken in 64 bits so that it cannot overflow.
    return {rootCount / 2 + 1, static_cast<long long>(itemHeight) * rootCount > screenHeight};
}

int FindMnemonicEntry(const MenuEntryList& entries, int lastDrawn, wchar_t key) {
    // Entries without a mnemonic hold 0, so a zero key would match them.
    if (key == 0) return 0;
    const int depth = entries[lastDrawn].depth;
    // Back to the parent of the open menu (0 for the root), then through that menu's entries.
    int number = entries.IsEntry(lastDrawn) ? lastDrawn : 0;
    while (number > 0 && entries[number].depth >= depth) --number;
    const wchar_t wanted = LowerChar(key);
    // Deeper entries are passed over, a shallower one ends the menu; of several entries with the
    // same mnemonic the first wins.
    for (++number; number <= entries.Count() && entries[number].depth >= depth; ++number) {
        const MenuEntry& entry = entries[number];
        if (entry.depth == depth && entry.IsPlaced() && entry.mnemonic == wanted) return number;
    }
    return 0;
}

bool FrameAboveReachesInto(const MenuEntryList& entries, int lastDrawn, bool lastSelected, int number) {
    if (!lastSelected || !entries.IsEntry(lastDrawn) || !entries.IsEntry(number)) return false;
    const MenuEntry& above = entries[lastDrawn];
    const MenuEntry& entry = entries[number];
    // Compares positions, not numbers, since submenu entries may lie between two neighbours in the
    // list.
    return entry.IsPlaced() && above.popup == entry.popup && above.position + 1 == entry.position;
}
