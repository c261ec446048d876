#include "input/hotkey_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lists.h"
#include "input/hotkey_rules.h"

namespace {

// Names as the system gives them on an English keyboard, for the keys the tests use.
std::wstring TestName(std::int32_t value) {
    std::wstring name;
    if (value & kHotkeyCtrl) name += L"Ctrl+";
    if (value & kHotkeyShift) name += L"Shift+";
    if (value & kHotkeyAlt) name += L"Alt+";
    const std::uint8_t vk = HotkeyKey(value);
    if (vk >= 0x70 && vk <= 0x7B) return name + L"F" + std::to_wstring(vk - 0x6F);
    return name + static_cast<wchar_t>(vk);
}

// A line of the list: the left part filled with blanks to the width, a tab, the right part.
std::wstring Row(const std::wstring& left, const std::wstring& right, std::size_t width = 35) {
    EXPECT_LE(left.size(), width) << "the test's own row is too wide";
    return left + std::wstring(width - std::min(width, left.size()), L' ') + L'\t' + right + L"\r\n";
}
// In the list by hotkey the first column still holds the four characters of the sort key.
std::wstring SortedRow(const std::wstring& name, const std::wstring& owner) { return Row(name, owner, 31); }

Item WithHotkey(std::wstring desc, std::int32_t hotkey) {
    Item item;
    item.Desc = std::move(desc);
    item.Hotkey = hotkey;
    return item;
}

ItemLists NamedLists(bool english) {
    ItemLists lists;
    NameLists(lists, english);
    return lists;
}

const std::wstring kForeign = L"Windows and other Programs";

// Items with hotkeys in every list, two of them sharing one, items without, the main menu's
// hotkey and hotkeys that other programs hold (one of them also an item's).
struct Fixture {
    ItemLists lists = NamedLists(true);
    std::int32_t mnuHotkey = 0x64D;  // Ctrl+Shift+M
    std::vector<std::wstring> foreign = {L"070 F1", L"377 Ctrl+Alt+F8", L"645 Ctrl+Shift+E"};

    Fixture() {
        lists[kButtonList].AddItem(WithHotkey(L"Editor", 0x645));
        lists[kButtonList].AddItem(WithHotkey(L"Mail", 0));
        lists[kButtonList].AddItem(WithHotkey(L"Calc", 0x143));
        lists[kMainMenuList].AddItem(WithHotkey(L"Folder", 0));
        lists[kMainMenuList].AddItem(WithHotkey(L"--->--->Notes", 0x34E));
        lists[kAutostartList].AddItem(WithHotkey(L"Sync", 0x870));  // the Win flag is not named
        lists[kAutocloseList].AddItem(WithHotkey(L"Backup", 0x177));
        lists[kClipboardList].AddItem(WithHotkey(L"Greeting", 0x645));
        lists[kClipboard2List].AddItem(WithHotkey(L"Zeta", 0x241));
        lists[kClipboard2List].AddItem(WithHotkey(L"beta", 0x241));
    }
    std::wstring Build(HotkeyListOrder order) const { return BuildHotkeyList(order, lists, mnuHotkey, foreign, TestName); }
};

TEST(HotkeyList, ByTypeGroupsEachListThenTheMainMenuThenOtherPrograms) {
    const std::wstring expected =
        Row(L"Buttons -> Editor", L"Ctrl+Shift+E") + Row(L"Buttons -> Calc", L"Alt+C") + L"\r\n" +
        Row(L"Main Menu -> Notes", L"Ctrl+Alt+N") + L"\r\n" +
        Row(L"Autostart -> Sync", L"F1") + L"\r\n" +
        Row(L"Autoclose -> Backup", L"Alt+F8") + L"\r\n" +
        Row(L"Clipboard -> Greeting", L"Ctrl+Shift+E") + L"\r\n" +
        Row(L"Clipboard2 -> Zeta", L"Ctrl+A") + Row(L"Clipboard2 -> beta", L"Ctrl+A") + L"\r\n" +
        Row(L"Main Menu", L"Ctrl+Shift+M") + L"\r\n" +
        Row(kForeign, L"F1") + Row(kForeign, L"Ctrl+Alt+F8") + Row(kForeign, L"Ctrl+Shift+E");
    EXPECT_EQ(Fixture().Build(HotkeyListOrder::ByType), expected);
}

TEST(HotkeyList, ByHotkeySortsOnTheValueThenTheTextWithoutRegardToCase) {
    // An empty line first when other programs' hotkeys are listed; equal hotkeys follow the
    // owner's text, "beta" before "Zeta" although the list holds them the other way round.
    const std::wstring expected =
        L"\r\n" + SortedRow(L"F1", kForeign) + SortedRow(L"Alt+C", L"Buttons -> Calc") +
        SortedRow(L"Alt+F8", L"Autoclose -> Backup") + SortedRow(L"Ctrl+A", L"Clipboard2 -> beta") +
        SortedRow(L"Ctrl+A", L"Clipboard2 -> Zeta") + SortedRow(L"Ctrl+Alt+N", L"Main Menu -> Notes") +
        SortedRow(L"Ctrl+Alt+F8", kForeign) + SortedRow(L"Ctrl+Shift+E", L"Buttons -> Editor") +
        SortedRow(L"Ctrl+Shift+E", L"Clipboard -> Greeting") + SortedRow(L"Ctrl+Shift+E", kForeign) +
        SortedRow(L"Ctrl+Shift+M", L"Main Menu") + SortedRow(L"F1", L"Autostart -> Sync");
    EXPECT_EQ(Fixture().Build(HotkeyListOrder::ByHotkey), expected);
}

TEST(HotkeyList, EveryItemWithAHotkeyIsListedWhateverItsListAndNothingWithout) {
    for (int k = 0; k < kListCount; ++k) {
        ItemLists lists = NamedLists(false);
        lists[k].AddItem(WithHotkey(L"ohne", 0));
        lists[k].AddItem(WithHotkey(L"mit", 0x241));
        const std::wstring owner = lists[k].ListName + L" -> mit";
        EXPECT_EQ(BuildHotkeyList(HotkeyListOrder::ByType, lists, 0, {}, TestName), Row(owner, L"Ctrl+A") + L"\r\n")
            << "list " << k;
        EXPECT_EQ(BuildHotkeyList(HotkeyListOrder::ByHotkey, lists, 0, {}, TestName), SortedRow(L"Ctrl+A", owner))
            << "list " << k;
    }
}

TEST(HotkeyList, NothingToListGivesAnEmptyText) {
    ItemLists lists = NamedLists(true);
    lists[kButtonList].AddItem(WithHotkey(L"Editor", 0));
    lists[kClipboardList].AddItem(WithHotkey(L"Text", 0));
    for (HotkeyListOrder order : {HotkeyListOrder::ByType, HotkeyListOrder::ByHotkey})
        EXPECT_EQ(BuildHotkeyList(order, lists, 0, {}, TestName), L"");
}

TEST(HotkeyList, OnlyTheMainMenuOrOnlyOtherPrograms) {
    const ItemLists lists = NamedLists(false);
    EXPECT_EQ(BuildHotkeyList(HotkeyListOrder::ByType, lists, 0x64D, {}, TestName),
              Row(L"Hauptmen\u00FC", L"Ctrl+Shift+M"));
    EXPECT_EQ(BuildHotkeyList(HotkeyListOrder::ByHotkey, lists, 0x64D, {}, TestName),
              SortedRow(L"Ctrl+Shift+M", L"Hauptmen\u00FC"));
    const std::vector<std::wstring> foreign = {L"7FE Ctrl+Shift+Alt+\u00DF", L"008 Backspace"};
    EXPECT_EQ(BuildHotkeyList(HotkeyListOrder::ByType, lists, 0, foreign, TestName),
              L"\r\n" + Row(kForeign, L"Ctrl+Shift+Alt+\u00DF") + Row(kForeign, L"Backspace"));
    EXPECT_EQ(BuildHotkeyList(HotkeyListOrder::ByHotkey, lists, 0, foreign, TestName),
              L"\r\n" + SortedRow(L"Backspace", kForeign) + SortedRow(L"Ctrl+Shift+Alt+\u00DF", kForeign));
}

TEST(HotkeyList, TheFirstColumnIsCutOrFilledToItsWidth) {
    struct Case {
        const char* what;
        std::wstring desc;
        std::wstring byType;    // the first column, 35 characters
        std::wstring byHotkey;  // the owner after the tab, never cut
    } cases[] = {
        {"fits exactly", L"1234567890123456789012",
         L"Hauptmen\u00FC -> 1234567890123456789012", L"Hauptmen\u00FC -> 1234567890123456789012"},
        {"longer, with umlauts counted as one character each", L"\u00C4rger \u00FCber die \u00D6ffnungszeiten",
         L"Hauptmen\u00FC -> \u00C4rger \u00FCber die \u00D6ffnung",
         L"Hauptmen\u00FC -> \u00C4rger \u00FCber die \u00D6ffnungszeiten"},
        {"depth prefix dropped before the cut", L"--->--->--->abcdefghijklmnopqrstuvwxyz",
         L"Hauptmen\u00FC -> abcdefghijklmnopqrstuv", L"Hauptmen\u00FC -> abcdefghijklmnopqrstuvwxyz"},
        // The 35th character would be the first half of a UTF-16 pair (the program's texts are
        // UTF-16 on Windows; spelled as halves here, as wchar_t is wider natively): a blank
        // stands in for it.
        {"no half character", L"123456789012345678901\xD83D\xDE00x",
         L"Hauptmen\u00FC -> 123456789012345678901 ", L"Hauptmen\u00FC -> 123456789012345678901\xD83D\xDE00x"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.byType.size(), 35u) << c.what;
        ItemLists lists = NamedLists(false);
        lists[kMainMenuList].AddItem(WithHotkey(c.desc, 0x241));
        EXPECT_EQ(BuildHotkeyList(HotkeyListOrder::ByType, lists, 0, {}, TestName), c.byType + L"\tCtrl+A\r\n\r\n")
            << c.what;
        EXPECT_EQ(BuildHotkeyList(HotkeyListOrder::ByHotkey, lists, 0, {}, TestName), SortedRow(L"Ctrl+A", c.byHotkey))
            << c.what;
    }
    // A long key name is cut too; by hotkey its column is four characters shorter.
    ItemLists lists = NamedLists(true);
    lists[kButtonList].AddItem(WithHotkey(L"x", 0x241));
    const auto longName = [](std::int32_t) { return std::wstring(40, L'n'); };
    EXPECT_EQ(BuildHotkeyList(HotkeyListOrder::ByHotkey, lists, 0, {}, longName),
              std::wstring(31, L'n') + L"\tButtons -> x\r\n");
    EXPECT_EQ(BuildHotkeyList(HotkeyListOrder::ByType, lists, 0, {}, longName),
              Row(L"Buttons -> x", std::wstring(40, L'n')) + L"\r\n");
}

}  // namespace
