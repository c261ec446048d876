#include "input/clipboard_item_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/lists.h"
#include "core/texts.h"

namespace {

Item Entry(std::wstring desc, std::wstring text, std::uint8_t activate = 0, std::int32_t hotkey = 0) {
    Item item;
    item.Desc = std::move(desc);
    item.Path = std::move(text);
    item.Activate = activate;
    item.Style = 1;
    item.Hotkey = hotkey;
    return item;
}

TEST(ClipboardEditorDesc, ABlankOneComesFromTheTextAndEveryOneIsCutAndLosesATypedDepth) {
    const std::wstring fifty(50, L'x');
    const std::wstring kPair{L'\xD83D', L'\xDE00'};
    struct Case {
        std::wstring desc, text, stored;
    };
    const std::vector<Case> cases{
        {L"", L"Dear Sir or Madam", L"Dear Sir or Mad"},
        {L"   ", L"Dear Sir or Madam", L"Dear Sir or Mad"},  // blanks only count as empty
        {L"", L"Hi", L"Hi"},
        {L"", L"", L""},
        // The menu shows one line: line breaks become blanks, CR LF one, and blanks at the
        // ends go, before the 15 are counted.
        {L"", L"Dear Sir,\r\nthank you", L"Dear Sir, thank"},
        {L"", L"  Hello\r\n", L"Hello"},
        {L"", L"a\tb\nc\rd", L"a b c d"},
        {L"",
         L"\u0393\u03B5\u03B9\u03AC \u03C3\u03B1\u03C2 \u03BA\u03CC\u03C3\u03BC\u03B5, "
         L"\u03BA\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1",
         L"\u0393\u03B5\u03B9\u03AC \u03C3\u03B1\u03C2 \u03BA\u03CC\u03C3\u03BC\u03B5,"},
        {fifty, L"text", std::wstring(40, L'x')},
        {L" typed with blanks ", L"text", L" typed with blanks "},  // a typed one is kept as typed
        {L"--->Hello", L"text", L"Hello"},
        {L"--->--->Hello", L"text", L"Hello"},
        {L"-->Hello", L"text", L"-->Hello"},
        // Cut first, then the depth goes: three prefixes leave 28 characters of the 40.
        {L"--->--->--->" + fifty, L"text", std::wstring(28, L'x')},
        // A character outside the BMP (a UTF-16 pair) at the cut stays whole or goes whole.
        {std::wstring(39, L'a') + kPair + L"b", L"text", std::wstring(39, L'a')},
        {std::wstring(38, L'a') + kPair + L"b", L"text", std::wstring(38, L'a') + kPair},
        {L"", std::wstring(14, L'a') + kPair, std::wstring(14, L'a')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompleteClipboardDesc(c.desc, c.text), c.stored) << c.desc << "|" << c.text;
}

TEST(ClipboardEditorFields, AStoredEntryShowsItsFieldsAndOkGivesItBackAtItsDepth) {
    struct Case {
        Item stored;
        ClipboardFields shown;
    };
    const std::vector<Case> cases{
        {Entry(L"Greeting", L"Hello", 0, 0x241), {L"Greeting", L"Hello", false, false, 0x241}},
        {Entry(L"--->Sign", L"Regards", 1), {L"Sign", L"Regards", true, true, 0}},
        {Entry(L"--->--->Form", L"Jane{TAB}Doe", 2), {L"Form", L"Jane{TAB}Doe", true, false, 0}},
        // Values the paste takes for "clipboard only" show the box off.
        {Entry(L"Odd", L"x", 3), {L"Odd", L"x", false, false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.Desc);
        const ClipboardFields fields = FieldsOfClipboardItem(c.stored);
        EXPECT_EQ(fields, c.shown);
        const Item back = ClipboardItemOfFields(fields, SplitDepthPrefix(c.stored.Desc).prefix);
        EXPECT_EQ(back.Desc, c.stored.Desc);
        EXPECT_EQ(back.Path, c.stored.Path);
        EXPECT_EQ(back.Hotkey, c.stored.Hotkey);
        EXPECT_EQ(back.Activate, c.stored.Activate == 3 ? 0 : c.stored.Activate);
    }
}

TEST(ClipboardEditorFields, OkMakesAnEntryWithThePasteModeOfTheBoxAndOptions) {
    struct Case {
        bool autoPaste, viaClipboard;
        std::uint8_t activate;
    };
    for (const Case& c :
         {Case{false, false, 0}, Case{false, true, 0}, Case{true, true, 1}, Case{true, false, 2}}) {
        const ClipboardFields fields{
            L"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1",
            L"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03C3\u03B1\u03C2\r\n2", c.autoPaste,
            c.viaClipboard, 0x643};
        const Item item = ClipboardItemOfFields(fields, L"--->");
        EXPECT_EQ(item.Activate, c.activate) << c.autoPaste << c.viaClipboard;
        EXPECT_EQ(item.Desc, L"--->" + fields.desc);
        EXPECT_EQ(item.Path, fields.text);
        EXPECT_EQ(item.WrkDir, L"");
        EXPECT_EQ(item.Icon, L"");
        EXPECT_EQ(item.Title, L"");
        EXPECT_EQ(item.Style, 1);
        EXPECT_EQ(item.Hotkey, 0x643);
    }
}

TEST(ClipboardEditorFields, ANewEntryTakesTheDepthOfTheLineItGoesInFrontOf) {
    clsItems list;
    list.AddItem(Entry(L"Top", L"a"));
    list.AddItem(Entry(L"--->Mid", L"b"));
    list.AddItem(Entry(L"--->--->Deep", L"c"));
    EXPECT_EQ(DepthPrefixAt(list, 0), L"");
    EXPECT_EQ(DepthPrefixAt(list, 1), L"--->");
    EXPECT_EQ(DepthPrefixAt(list, 2), L"--->--->");
    EXPECT_EQ(DepthPrefixAt(list, 3), L"");  // at the end
    EXPECT_EQ(DepthPrefixAt(list, -1), L"");
    EXPECT_EQ(SplitDepthPrefix(L"--->--->-->x"), (DepthSplit{L"--->--->", L"-->x"}));
}

TEST(ClipboardEditorEnabling, TheOptionsFollowTheBoxAndTheKeysWantKeystrokes) {
    EXPECT_EQ(EnablingOf(false, false), (ClipboardEnabling{false, false}));
    EXPECT_EQ(EnablingOf(false, true), (ClipboardEnabling{false, false}));
    EXPECT_EQ(EnablingOf(true, false), (ClipboardEnabling{true, true}));
    EXPECT_EQ(EnablingOf(true, true), (ClipboardEnabling{true, false}));
}

TEST(ClipboardEditorKeys, TheListShowsEveryKeyInBracesInTableOrderAndEachReadsBackAsItsKey) {
    const SpecialKeyTable keys;
    const std::vector<std::wstring> lines = SpecialKeyLines(keys);
    ASSERT_EQ(lines.size(), keys.Entries().size());
    EXPECT_EQ(lines.front(), L"{DELAY=100}");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // What the list inserts is a key of the script, never typed text.
        const KeystrokeScript script = ParseKeystrokeScript(lines[i], keys);
        ASSERT_FALSE(script.steps.empty());
        for (const ScriptStep& step : script.steps) EXPECT_NE(step.kind, ScriptStep::Kind::Text);
    }
}

class ClipboardEditorConflict : public testing::Test {
protected:
    void SetUp() override {
        NameLists(lists, true);
        lists[kButtonList].AddItem(Entry(L"Editor", L"", 0, 0x641));
        working.ItemName = lists[kClipboardList].ItemName;
        working.AddItem(Entry(L"Greeting", L"Hello", 0, 0x141));
        working.AddItem(Entry(L"Sign", L"Regards", 0, 0x142));
    }
    std::wstring Conflict(std::int32_t hotkey, std::optional<std::int32_t> edited) const {
        return HotkeyConflictText(ClipboardConflictQuery(hotkey, kClipboardList, working, edited), lists,
                                  kMenuHotkey, true);
    }
    static constexpr std::int32_t kMenuHotkey = 0x24D;
    ItemLists lists;
    clsItems working;  // the list editor's copy, not yet in the lists
};

TEST_F(ClipboardEditorConflict, AnEditedEntrySkipsItselfANewOneSkipsNothing) {
    EXPECT_EQ(Conflict(0x141, 0), L"");
    EXPECT_EQ(Conflict(0x142, 0), L"Used by Clipboard Item \"Sign\"");
    EXPECT_EQ(Conflict(0x141, std::nullopt), L"Used by Clipboard Item \"Greeting\"");
    EXPECT_EQ(Conflict(0x142, std::nullopt), L"Used by Clipboard Item \"Sign\"");
    EXPECT_EQ(Conflict(0x641, std::nullopt), L"Used by Buttons \"Editor\"");
    // The main menu's hotkey counts for a new entry too.
    EXPECT_EQ(Conflict(kMenuHotkey, std::nullopt), L"Used by Buttons \"Open Main Menu\"");
    EXPECT_EQ(Conflict(kMenuHotkey, 1), L"Used by Buttons \"Open Main Menu\"");
    EXPECT_EQ(Conflict(0x777, std::nullopt), L"");
}

}  // namespace

namespace {

TEST(ClipboardEditorTexts, TheMessageForATooLongTextNamesTheLimitReadBackInBothLanguages) {
    const std::wstring thousands = std::to_wstring(kMaxClipboardText / 1000);
    std::wstring rest = std::to_wstring(kMaxClipboardText % 1000);
    rest.insert(0, 3 - rest.size(), L'0');
    EXPECT_NE(std::wstring(Text(TextId::ClipboardTextTooLong, true)).find(thousands + L"," + rest),
              std::wstring::npos);
    EXPECT_NE(std::wstring(Text(TextId::ClipboardTextTooLong, false)).find(thousands + L"." + rest),
              std::wstring::npos);
}

}  // namespace
