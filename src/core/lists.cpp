/*
 * Ties each list index to its section header and its display names. One header table serves both
 * directions: NameLists and SectionNameOf go from index to header, ListOfHeader from header to
 * index.
 */
#include "core/lists.h"

#include "core/texts.h"

namespace {

// Indexed by ListIndex, so the order must match that enum.
constexpr std::wstring_view kSectionNames[kListCount] = {
    L"[Button]", L"[MenuItem]", L"[AutostartItem]", L"[AutocloseItem]", L"[ClipboardItem]",
    L"[Clipboard2Item]",
};

}  // namespace

std::wstring_view SectionNameOf(int list) {
    // An index outside the table gives an empty view instead of reading past the array.
    return list >= 0 && list < kListCount ? kSectionNames[list] : std::wstring_view();
}

// NameLists adds the list index to the first name id, so the ids must be consecutive and in list
// order; this checks that their span fits the list count.
static_assert(static_cast<int>(TextId::Clipboard2ListName) - static_cast<int>(TextId::ButtonsListName) + 1 ==
              kListCount);

void NameLists(ItemLists& lists, bool english) {
    for (int i = 0; i < kListCount; ++i) {
        clsItems& list = lists[static_cast<std::size_t>(i)];
        list.ListName = Text(static_cast<TextId>(static_cast<int>(TextId::ButtonsListName) + i), english);
        list.ItemName = list.ListName;
        // The button list's items carry the plain list name; the other lists get the suffix.
        if (i != kButtonList) list.ItemName += Text(TextId::ListItemSuffix, english);
        list.SectionName = kSectionNames[i];
    }
}

int ListOfHeader(std::wstring_view line) {
    for (int i = 0; i < kListCount; ++i)
        if (line == kSectionNames[i]) return i;
    return -1;
}

bool IsSectionHeader(std::wstring_view line) {
    return line == kSettingsHeader || ListOfHeader(line) >= 0;
}
