#pragma once
#include <array>
#include <string_view>

#include "core/clsItems.h"

inline constexpr int kListCount = 6;
enum ListIndex : int {
    kButtonList = 0,
    kMainMenuList = 1,
    kAutostartList = 2,
    kAutocloseList = 3,
    kClipboardList = 4,
    kClipboard2List = 5,
};

using ItemLists = std::array<clsItems, kListCount>;

// Which lists a change touched: one bit per list, in list order.
using ListMask = unsigned;
constexpr ListMask ListBit(int list) noexcept { return 1u << static_cast<unsigned>(list); }
inline constexpr ListMask kAllLists = (1u << kListCount) - 1;
// The lists the menus are built from: every list but the buttons.
inline constexpr ListMask kMenuLists = kAllLists & ~ListBit(kButtonList);

// "[Button]" … "[Clipboard2Item]" in list order.
std::wstring_view SectionNameOf(int list);
inline constexpr std::wstring_view kSettingsHeader = L"[Settings]";

// Sets names and section headers of all six lists for the language.
void NameLists(ItemLists& lists, bool english);
// The index of the list whose header the line is, or -1.
int ListOfHeader(std::wstring_view line);
// True for the six list headers and "[Settings]" (exact, untrimmed).
bool IsSectionHeader(std::wstring_view line);
