#include <gtest/gtest.h>

#include "core/clsItems.h"
#include "core/item.h"
#include "core/lists.h"
#include "core/settings_format.h"
#include "core/text_codec.h"

namespace {

Item Named(const wchar_t* desc) {
    Item item;
    item.Desc = desc;
    return item;
}

// Joins the descriptions without a separator. With one-letter names the result spells the order of
// the list, so "BCA" means B, C, A.
std::wstring Descs(const clsItems& list) {
    std::wstring out;
    for (std::int32_t i = 0; i < list.Count(); ++i) out += list.GetDesc(i);
    return out;
}

class ItemList : public ::testing::Test {
protected:
    void SetUp() override {
        // The lists are named before they are filled, as the naming also sets the section header
        // used when an item is written.
        NameLists(lists, true);
        for (const wchar_t* d : {L"A", L"B", L"C"}) buttons().AddItem(Named(d));
    }
    // Returns a reference, so each edit in a test reaches the fixture's own list and not a copy.
    clsItems& buttons() { return lists[kButtonList]; }
    ItemLists lists;
};

// The second index is where the item ends up, not a gap between items. Moving 0 to 2 in ABC takes
// A out, lets B and C slide down and puts A at index 2. Index 3 equals the count and is refused.
TEST_F(ItemList, MoveItemShiftsTheItemsBetween) {
    buttons().MoveItem(0, 2);
    EXPECT_EQ(Descs(buttons()), L"BCA");
    buttons().MoveItem(2, 0);
    EXPECT_EQ(Descs(buttons()), L"ABC");
    buttons().MoveItem(2, 0);
    EXPECT_EQ(Descs(buttons()), L"CAB");
    buttons().MoveItem(0, 3);  // out of range: nothing happens
    buttons().MoveItem(-1, 0);
    EXPECT_EQ(Descs(buttons()), L"CAB");
}

// The target may equal the count, which appends; MoveItem refuses that index. With CABC, copying 0
// to 4 adds a C at the end. The list then holds five items, so source 5 and target 6 are each one
// too far.
TEST_F(ItemList, CopyItemTakesTheCopyBeforeAnythingMoves) {
    buttons().CopyItem(2, 0);
    EXPECT_EQ(Descs(buttons()), L"CABC");
    buttons().CopyItem(0, 4);
    EXPECT_EQ(Descs(buttons()), L"CABCC");
    buttons().CopyItem(5, 0);  // from past the end
    buttons().CopyItem(0, 6);  // to past the end
    EXPECT_EQ(Descs(buttons()), L"CABCC");
}

TEST_F(ItemList, AddRemoveAndOutOfRangeAccess) {
    buttons().AddItemAt(1, Named(L"X"));
    EXPECT_EQ(Descs(buttons()), L"AXBC");
    buttons().RemoveItem(0);
    buttons().RemoveItem(7);
    buttons().RemoveItem(-1);
    EXPECT_EQ(Descs(buttons()), L"XBC");

    // The marker text shows that a failed GetItem leaves the output item alone. The list holds X,
    // B and C here, so index 3 is the first one out of range.
    Item out = Named(L"untouched");
    EXPECT_FALSE(buttons().GetItem(3, out));
    EXPECT_EQ(out.Desc, L"untouched");
    EXPECT_EQ(buttons().GetDesc(-1), L"");
    EXPECT_EQ(buttons().GetHotkey(3), 0);
    buttons().SetDesc(9, L"ignored");
    EXPECT_EQ(Descs(buttons()), L"XBC");
    EXPECT_TRUE(buttons().GetItem(1, out));
    EXPECT_EQ(out.Desc, L"B");
}

TEST_F(ItemList, UpdateCancelRestoresTheSnapshot) {
    buttons().UpdateBegin();
    buttons().RemoveItem(0);
    // Index 0 again, because the items have moved up: ABC becomes BC, then C. Adding Z gives CZ,
    // so the cancel has to undo removals and an addition together.
    buttons().RemoveItem(0);
    buttons().AddItem(Named(L"Z"));
    buttons().UpdateCancel();
    EXPECT_EQ(Descs(buttons()), L"ABC");

    buttons().UpdateBegin();
    buttons().RemoveItem(1);
    buttons().UpdateConfirm();
    EXPECT_EQ(Descs(buttons()), L"AC");
    buttons().Clear();
    EXPECT_EQ(buttons().Count(), 0);
}

// Both languages are applied to the same lists, so the second call must replace the names left by
// the first.
TEST(ListNames, FollowTheLanguage) {
    ItemLists lists;
    NameLists(lists, true);
    EXPECT_EQ(lists[0].ListName, L"Buttons");
    EXPECT_EQ(lists[0].ItemName, L"Buttons");
    EXPECT_EQ(lists[1].ItemName, L"Main Menu Item");
    EXPECT_EQ(lists[5].SectionName, L"[Clipboard2Item]");
    NameLists(lists, false);
    EXPECT_EQ(lists[0].ListName, L"Button");
    EXPECT_EQ(lists[1].ItemName, L"Hauptmen\u00FC-Eintrag");
    EXPECT_EQ(lists[3].ItemName, L"Autoclose-Eintrag");
    EXPECT_TRUE(lists[4].IsClipboardList());
    EXPECT_FALSE(lists[1].IsClipboardList());
}

TEST(SectionHeaders, AreExactAndUntrimmed) {
    EXPECT_TRUE(IsSectionHeader(L"[Button]"));
    EXPECT_TRUE(IsSectionHeader(L"[Settings]"));
    EXPECT_FALSE(IsSectionHeader(L" [Button]"));
    EXPECT_FALSE(IsSectionHeader(L"[button]"));
    EXPECT_FALSE(IsSectionHeader(L"[Other]"));
}

// One level is the exact four characters "--->". "------>Calc" has depth 0 because its fourth
// character is "-" and not ">". The caption is what follows the counted prefixes, and the
// separator check looks at that caption, so "--->-" is a separator one level down.
TEST(MenuDepth, CountsWholePrefixesFromTheStart) {
    struct Case {
        const wchar_t* desc;
        int depth;
        const wchar_t* caption;
        bool separator;
    } cases[] = {
        {L"------>Calc", 0, L"------>Calc", false},
        {L"--->--->Calc", 2, L"Calc", false},
        {L"--->x--->", 1, L"x--->", false},
        {L"-->Calc", 0, L"-->Calc", false},
        {L"--->-", 1, L"-", true},
        {L"-", 0, L"-", true},
        {L"--->", 1, L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MenuDepth(c.desc), c.depth) << c.desc;
        EXPECT_EQ(MenuCaption(c.desc), c.caption) << c.desc;
        EXPECT_EQ(IsSeparator(c.desc), c.separator) << c.desc;
    }
}

TEST(ItemText, ButtonIsWrittenInTheDocumentedForm) {
    ItemLists lists;
    NameLists(lists, true);
    Item item{L"Editor", L"%WINDIR%\\notepad.exe", L"", L"notepad.bmp", 1, L"Editor", 1, 0};
    lists[kButtonList].AddItem(item);
    EXPECT_EQ(lists[kButtonList].GetItemAsString(0),
              L"[Button]\r\nDesc=Editor\r\nPath=%WINDIR%\\notepad.exe\r\nWrkDir=\r\nIcon=notepad.bmp\r\n"
              L"Activate=1\r\nTitle=Editor\r\nStyle=1\r\nHotkey=0\r\n");
}

// Style is written as a signed decimal, but Hotkey as unsigned hexadecimal of 32 bits, so -1
// becomes FFFFFFFF and must read back as -1.
TEST(ItemText, EveryFieldSurvivesTheRoundTrip) {
    Item item{L"--->Mail", L"\"C:\\Program Files\\m.exe\" -x", L"C:\\w", L"**57", 2, L"Inbox", -103, -1};
    std::wstring text = FormatItemText(item, L"[MenuItem]", false);
    // The parser gets the lines after the header.
    EXPECT_EQ(ParseItemText(text.substr(text.find(L"\r\n") + 2)), item);
    EXPECT_NE(text.find(L"Hotkey=FFFFFFFF\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"Style=-103\r\n"), std::wstring::npos);
}

// The clipboard form has no lines for working directory, icon, title and style. Whatever they held
// is gone after reading: Style 3 comes back as 0.
TEST(ItemText, ClipboardFormHoldsTextLines) {
    Item item{L"Greeting", L"a\r\nb", L"ignored", L"ignored", 1, L"ignored", 3, 0x1F};
    std::wstring text = FormatItemText(item, L"[ClipboardItem]", true);
    EXPECT_EQ(text, L"[ClipboardItem]\r\nDesc=Greeting\r\nText=a\r\nText=b\r\nActivate=1\r\nHotkey=1F\r\n");
    Item back = ParseItemText(text.substr(text.find(L"\r\n") + 2));
    EXPECT_EQ(back.Path, L"a\r\nb");
    EXPECT_EQ(back.WrkDir, L"");
    EXPECT_EQ(back.Icon, L"");
    EXPECT_EQ(back.Title, L"");
    EXPECT_EQ(back.Style, 0);
    EXPECT_EQ(back.Activate, 1);
    EXPECT_EQ(back.Hotkey, 0x1F);

    // An empty text still gets one "Text=" line, which reads back as an empty Path and not as a
    // line break.
    Item empty{L"E", L"", L"", L"", 0, L"", 0, 0};
    std::wstring emptyText = FormatItemText(empty, L"[ClipboardItem]", true);
    EXPECT_NE(emptyText.find(L"\r\nText=\r\n"), std::wstring::npos);
    Item emptyBack = ParseItemText(emptyText.substr(emptyText.find(L"\r\n") + 2));
    EXPECT_EQ(emptyBack.Desc, L"E");
    EXPECT_EQ(emptyBack.Path, L"");
}

// A lone LF and a lone CR each start a new "Text=" line. The parser joins these lines with CR LF,
// so the text comes back with uniform breaks.
TEST(ItemText, LoneLineBreaksInStoredTextKeepTheirLines) {
    Item item{L"Unix", L"one\ntwo\rthree", L"", L"", 0, L"", 0, 0};
    std::wstring text = FormatItemText(item, L"[ClipboardItem]", true);
    EXPECT_EQ(ParseItemText(text.substr(text.find(L"\r\n") + 2)).Path, L"one\r\ntwo\r\nthree");
}

// Members left out of an expected item keep their defaults. Activate is limited to 0 to 2, except
// that 255 counts as 1. A number ends at its first foreign character, so "103abc" gives 103, and
// only the first "=" splits a line, so "a=b" stays a value.
TEST(ItemParse, EdgeCases) {
    struct Case {
        const wchar_t* text;
        Item expected;
    } cases[] = {
        {L"Desc=", {L"-"}},
        {L"", {L"-"}},
        {L"Desc=X\r\nActivate=255", {L"X", L"", L"", L"", 1}},
        {L"Desc=X\r\nActivate=7", {L"X", L"", L"", L"", 2}},
        {L"Desc=X\r\nActivate=-3", {L"X", L"", L"", L"", 0}},
        {L"Desc=X\r\nHotkey=FFFFFFFF", {L"X", L"", L"", L"", 0, L"", 0, -1}},
        {L"Desc=X\r\nHotkey=", {L"X"}},
        {L"Desc=X\r\nStyle=103abc", {L"X", L"", L"", L"", 0, L"", 103}},
        // Trailing spaces go, spaces right after "=" stay, indented lines are read.
        {L"   Desc=  X   \r\n  Path=p  ", {L"  X", L"p"}},
        // Keys are exact; lines without "=" and unknown keys are skipped.
        {L"desc=X\r\nnoise\r\nColor=3\r\nDesc=Y", {L"Y"}},
        // A header of any list ends the item.
        {L"Desc=X\r\n[MenuItem]\r\nDesc=Y", {L"X"}},
        {L"Desc=X\r\n[Unknown]\r\nPath=p", {L"X", L"p"}},
        // Text lines replace a Path value.
        {L"Desc=X\r\nPath=p\r\nText=t1  \r\nText=  t2", {L"X", L"t1\r\n  t2"}},
        {L"Desc=X\r\nText=t\r\nPath=p", {L"X", L"t"}},
        {L"Desc=X\r\nPath=a=b", {L"X", L"a=b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseItemText(c.text), c.expected) << c.text;
}

// Line breaks as the settings file reads them back: each a CR LF.
std::wstring WithCrLf(std::wstring_view text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
        out += text[i];
    }
    return out;
}

// One rule keeps a clipboard text at the limit: what the import cuts, what the writer writes
// and what the reader takes back are the same text, read by either of the reader's paths.
TEST(ClipboardTextLimit, ReaderWriterAndCutAgreeAtBelowAndAboveTheLimit) {
    const std::size_t max = kMaxClipboardText;
    const std::wstring line98(98, L'l');
    std::wstring lines12000;
    for (int i = 0; i < 12000; ++i) lines12000 += (i ? L"\r\n" : L"") + line98;
    std::wstring first100 = line98;  // what fits of them: 100 characters a line, the last without break
    for (std::size_t i = 1; i < (max + 2) / 100; ++i) first100 += L"\r\n" + line98;
    const std::wstring pair = L"\xD83D\xDE00";  // one character in two halves
    struct Case {
        const char* what;
        std::wstring text, kept;
        bool cut;
    } cases[] = {
        {"one line below", std::wstring(max - 1, L'a'), std::wstring(max - 1, L'a'), false},
        {"one line at", std::wstring(max, L'a'), std::wstring(max, L'a'), false},
        {"one line above", std::wstring(max + 1, L'a'), std::wstring(max, L'a'), true},
        {"a character's halves across the limit", std::wstring(max - 1, L'a') + pair, std::wstring(max - 1, L'a'),
         true},
        {"two lines at", std::wstring(max - 5, L'a') + L"\r\nbbb", std::wstring(max - 5, L'a') + L"\r\nbbb", false},
        {"two lines above: the second goes whole", std::wstring(max - 5, L'a') + L"\r\nbbbb",
         std::wstring(max - 5, L'a'), true},
        {"a shorter line after the one that does not fit goes too",
         std::wstring(max - 5, L'a') + L"\r\nbbbbbbbbbb\r\nc", std::wstring(max - 5, L'a'), true},
        // A lone line break is written as a line of its own and reads back as CR LF.
        {"lone line feeds at", std::wstring(max - 6, L'a') + L"\nb\nc", std::wstring(max - 6, L'a') + L"\nb\nc",
         false},
        {"lone line feeds above", std::wstring(max - 3, L'a') + L"\nb\nc", std::wstring(max - 3, L'a') + L"\nb",
         true},
        {"12,000 lines", lines12000, first100, true},
    };
    ItemLists lists;
    NameLists(lists, true);
    Latin1Codec latin1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CutText cut = CutClipboardText(c.text);
        EXPECT_EQ(cut.wasCut, c.cut);
        ASSERT_EQ(cut.text.size(), c.kept.size());
        EXPECT_TRUE(cut.text == c.kept);
        EXPECT_EQ(KeptClipboardTextLength(c.text), c.kept.size());
        Item item{L"Long", c.text, L"", L"", 1, L"", 0, 0};
        // Written from the whole text, the file holds what the cut holds: it reads back to the
        // cut text, and that is written and read back unchanged.
        const std::wstring form = FormatItemText(item, L"[ClipboardItem]", true);
        const Item back = ParseItemText(form.substr(form.find(L"\r\n") + 2));
        const std::wstring readBack = WithCrLf(cut.text);
        EXPECT_TRUE(back.Path == readBack) << back.Path.size();
        EXPECT_EQ(FormatItemText(back, L"[ClipboardItem]", true), form);
        for (auto& list : lists) list.Clear();
        lists[kClipboardList].AddItem(item);
        Options options;
        const std::string bytes = FormatSettingsBytes(lists, options, latin1);
        ASSERT_TRUE(ParseSettingsBytes(bytes, latin1, lists, options, {}));
        ASSERT_EQ(lists[kClipboardList].Count(), 1);
        EXPECT_TRUE(lists[kClipboardList].At(0).Path == readBack) << lists[kClipboardList].At(0).Path.size();
        EXPECT_EQ(FormatSettingsBytes(lists, options, latin1), bytes);
        // A text already cut is kept whole.
        EXPECT_FALSE(CutClipboardText(cut.text).wasCut);
    }
}

}  // namespace

namespace {

// Line breaks are removed from these fields, not replaced by a space. Otherwise the description
// would start a second "Path=" line, and the title would yield a section header, which ends the
// item.
TEST(ItemText, LineBreaksCannotInjectKeysThroughOneLineFields) {
    Item item{L"Evil\r\nPath=format.com", L"a\nb", L"", L"", 0, L"x\r[Settings]", 0, 0};
    std::wstring text = FormatItemText(item, L"[Button]", false);
    Item back = ParseItemText(text.substr(text.find(L"\r\n") + 2));
    EXPECT_EQ(back.Desc, L"EvilPath=format.com");
    EXPECT_EQ(back.Path, L"ab");
    EXPECT_EQ(back.Title, L"x[Settings]");
}

}  // namespace

namespace {

// The clipboard text "a \rb  " loses the spaces at the end of both lines but keeps the break.
// Formatting the parsed item again must give the same text as the first time.
TEST(ItemText, WhatIsWrittenReadsBackToItself) {
    // Trailing spaces never survive reading; written anyway, a second save would differ.
    Item item{L"Tab  ", L" \r", L"", L"", 0, L"", 0, 0};
    std::wstring text = FormatItemText(item, L"[Button]", false);
    EXPECT_NE(text.find(L"Desc=Tab\r\nPath=\r\n"), std::wstring::npos);
    Item clip{L"C", L"a \rb  ", L"", L"", 0, L"", 0, 0};
    std::wstring once = FormatItemText(clip, L"[ClipboardItem]", true);
    Item back = ParseItemText(once.substr(once.find(L"\r\n") + 2));
    EXPECT_EQ(back.Path, L"a\r\nb");
    EXPECT_EQ(FormatItemText(back, L"[ClipboardItem]", true), once);
}

}  // namespace
