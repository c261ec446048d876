#include "core/lists.h"

ItemLists Lists;
Item CurItem;

namespace {

constexpr std::wstring_view kSectionNames[kListCount] = {
    L"[Button]", L"[MenuItem]", L"[AutostartItem]", L"[AutocloseItem]", L"[ClipboardItem]",
    L"[Clipboard2Item]",
};

}  // namespace

std::wstring_view SectionNameOf(int list) {
    return list >= 0 && list < kListCount ? kSectionNames[list] : std::wstring_view();
}

void NameLists(ItemLists& lists, bool english) {
    static constexpr std::wstring_view kEnglish[kListCount] = {
        L"Buttons", L"Main Menu", L"Autostart", L"Autoclose", L"Clipboard", L"Clipboard2"};
    static constexpr std::wstring_view kGerman[kListCount] = {
        L"Button", L"Hauptmen\u00FC", L"Autostart", L"Autoclose", L"Clipboard", L"Clipboard2"};
    for (int i = 0; i < kListCount; ++i) {
        clsItems& list = lists[static_cast<std::size_t>(i)];
        list.ListName = english ? kEnglish[i] : kGerman[i];
        list.ItemName = list.ListName;
        if (i != kButtonList) list.ItemName += english ? L" Item" : L"-Eintrag";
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
