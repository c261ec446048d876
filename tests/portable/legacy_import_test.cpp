#include "core/legacy_import.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/settings_format.h"
#include "core/text_codec.h"
#include "core/texts.h"

namespace {

// The older store as a table: values under the application "Qiko" unless a test says otherwise.
class TableReader : public LegacySettingsReader {
public:
    using Key = std::tuple<std::wstring, std::wstring, std::wstring>;
    // Keyed by application, section and value name, so values of another application can lie
    // beside the usual ones without being found.
    std::map<Key, std::wstring> values;

    void Set(const std::wstring& section, const std::wstring& name, const std::wstring& value) {
        values[{L"Qiko", section, name}] = value;
    }
    // Entries 01, 02, … of a section.
    void SetList(const std::wstring& section, const std::vector<std::wstring>& entries) {
        // The numbering starts at 1, so the entry at index 0 is stored under "01".
        for (std::size_t i = 0; i < entries.size(); ++i)
            Set(section, LegacyValueName(static_cast<int>(i + 1)), entries[i]);
    }

    std::wstring Read(std::wstring_view app, std::wstring_view section, std::wstring_view name,
                      std::wstring_view defaultValue) override {
        // The default is returned only when the value is absent. A value stored as empty text
        // comes back empty, and the flag test relies on that difference.
        auto it = values.find({std::wstring(app), std::wstring(section), std::wstring(name)});
        return it == values.end() ? std::wstring(defaultValue) : it->second;
    }
};

ItemLists NamedLists() {
    ItemLists lists;
    NameLists(lists, true);
    return lists;
}

// Copies whole items, so a comparison covers every field and also the number of items.
std::vector<Item> ItemsOf(const clsItems& list) {
    std::vector<Item> items;
    for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list.At(i));
    return items;
}

// Enough for tests that ask only which entries were read and where reading stopped.
std::vector<std::wstring> DescsOf(const clsItems& list) {
    std::vector<std::wstring> descs;
    for (std::int32_t i = 0; i < list.Count(); ++i) descs.push_back(list.At(i).Desc);
    return descs;
}

// Hotkey is fixed at 0, because the entries in these tests have no field for it and an imported
// item must not get one.
Item MakeItem(std::wstring desc, std::wstring path, std::wstring wrkDir, std::wstring icon,
              std::uint8_t activate, std::wstring title, std::int32_t style) {
    return Item{std::move(desc),
                std::move(path),
                std::move(wrkDir),
                std::move(icon),
                activate,
                std::move(title),
                style,
                0};
}

// The zero is padding up to two digits, not a fixed prefix: 9 gives "09", while 100 stays as it
// is.
TEST(LegacyValueName, HasAtLeastTwoDigits) {
    EXPECT_EQ(LegacyValueName(1), L"01");
    EXPECT_EQ(LegacyValueName(9), L"09");
    EXPECT_EQ(LegacyValueName(10), L"10");
    EXPECT_EQ(LegacyValueName(99), L"99");
    EXPECT_EQ(LegacyValueName(100), L"100");
    EXPECT_EQ(LegacyValueName(1234), L"1234");
}

// The options start with values other than the expected ones, so a field the import failed to
// reset would show. An absent value counts as off or 0, even where the option was set before.
TEST(ImportOldOptions, EmptyStoreLeavesOptionsOffAndKeepsTheRest) {
    TableReader reader;
    Options options;
    options.AutoRed = 2;
    options.SoftRed = true;
    options.ASDelay = 9;
    options.Hole = true;          // no older value: kept
    options.TransparencyIdx = 3;  // likewise
    ImportOldOptions(reader, options);
    EXPECT_EQ(options.AutoRed, 0);
    EXPECT_EQ(options.AutoRedSaved, 0);
    EXPECT_FALSE(options.SoftRed);
    EXPECT_FALSE(options.ToolTip);
    EXPECT_FALSE(options.W4Idle);
    EXPECT_FALSE(options.TaskbarTop);
    EXPECT_EQ(options.ASDelay, 0);
    EXPECT_EQ(options.ButH_id, 0);
    EXPECT_FALSE(options.UseLayered);
    EXPECT_TRUE(options.Hole);
    EXPECT_EQ(options.TransparencyIdx, 3);
}

// The text itself is compared, not a number read from it. "0 " with a trailing blank therefore
// counts as on, and so does a value that is present but empty.
TEST(ImportOldOptions, FlagsAreOffOnlyForZero) {
    struct Case {
        std::wstring text;
        bool on;
    };
    const Case cases[] = {{L"0", false},   {L"1", true}, {L"-1", true},
                          {L"True", true}, {L"", true},  {L"0 ", true}};
    for (const Case& c : cases) {
        // Each wide character is narrowed by itself, which is enough for the plain ASCII texts
        // used here.
        SCOPED_TRACE(testing::Message() << "text '" << std::string(c.text.begin(), c.text.end()) << "'");
        TableReader reader;
        for (const wchar_t* name : {L"AutoReduce", L"SoftReduce", L"ToolTips", L"Wait4Idle", L"TaskbarOnTop"})
            reader.Set(L"Options", name, c.text);
        Options options;
        ImportOldOptions(reader, options);
        // AutoRed is a number and not a bool, so the flag must become exactly 1 or 0. AutoRedSaved
        // has to follow it.
        EXPECT_EQ(options.AutoRed, c.on ? 1 : 0);
        EXPECT_EQ(options.AutoRedSaved, options.AutoRed);
        EXPECT_EQ(options.SoftRed, c.on);
        EXPECT_EQ(options.ToolTip, c.on);
        EXPECT_EQ(options.W4Idle, c.on);
        EXPECT_EQ(options.TaskbarTop, c.on);
    }
}

// Only two of the five flags are set, so a flag read under the wrong name would come out with the
// wrong state.
TEST(ImportOldOptions, EachFlagComesFromItsOwnValue) {
    TableReader reader;
    reader.Set(L"Options", L"ToolTips", L"1");
    reader.Set(L"Options", L"TaskbarOnTop", L"1");
    Options options;
    ImportOldOptions(reader, options);
    EXPECT_EQ(options.AutoRed, 0);
    EXPECT_FALSE(options.SoftRed);
    EXPECT_TRUE(options.ToolTip);
    EXPECT_FALSE(options.W4Idle);
    EXPECT_TRUE(options.TaskbarTop);
}

// A number up to 60 is taken as seconds. A larger one is divided by 1000 and the fraction is cut:
// 3999 gives 3 and 61 gives 0. Fractions in the text itself are rounded, so "44.6" gives 45. The
// result is then kept within 0 to 60, which turns 120000 from 120 into 60 and -5 into 0.
TEST(ImportOldOptions, AutostartDelayAboveAMinuteIsMilliseconds) {
    struct Case {
        std::wstring text;
        std::int32_t seconds;
    };
    const Case cases[] = {
        {L"2000", 2},
        {L"3000", 3},
        {L"45", 45},
        {L"60", 60},
        {L"500", 0},
        {L"61", 0},
        {L"3999", 3},
        {L"44.6", 45},
        {L"7 s", 7},
        {L"abc", 0},
        // Beyond what the settings file holds: limited to it.
        {L"120000", 60},
        {L"-5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text '" << std::string(c.text.begin(), c.text.end()) << "'");
        TableReader reader;
        reader.Set(L"Options", L"AutoStartDelay", c.text);
        Options options;
        ImportOldOptions(reader, options);
        EXPECT_EQ(options.ASDelay, c.seconds);
    }
}

// A fraction is rounded, so "1.6" gives 2, and text without a leading number gives 0. The 7 passes
// through unchanged, so code that uses the id must not expect a checked range.
TEST(ImportOldOptions, ButtonSizeIsItsLeadingNumber) {
    struct Case {
        std::wstring text;
        std::int32_t id;
    };
    // Values the bar cannot use are settled when it is built, not here.
    const Case cases[] = {{L"1", 1}, {L"2", 2}, {L"1.6", 2}, {L"7", 7}, {L"x", 0}};
    for (const Case& c : cases) {
        TableReader reader;
        reader.Set(L"Options", L"Buttonsize", c.text);
        Options options;
        ImportOldOptions(reader, options);
        EXPECT_EQ(options.ButH_id, c.id) << std::string(c.text.begin(), c.text.end());
    }
}

// The section and value names match those the import reads. Only the application differs, so both
// options must end as if the store were empty.
TEST(ImportOldOptions, ValuesOfAnotherApplicationAreNotRead) {
    TableReader reader;
    reader.values[{L"Other", L"Options", L"AutoReduce"}] = L"1";
    reader.values[{L"Other", L"Options", L"AutoStartDelay"}] = L"30";
    Options options;
    ImportOldOptions(reader, options);
    EXPECT_EQ(options.AutoRed, 0);
    EXPECT_EQ(options.ASDelay, 0);
}

// The order is name, command, working directory, icon, activate, title, style. Mail has no
// activate field and gets 1 from Editor before it, while Calc states its own 0. Calc's last field
// is blank, which counts as a missing style and gives 1.
TEST(ImportOldLists, ButtonsCarrySevenFieldsInOrder) {
    TableReader reader;
    reader.SetList(L"Bar",
                   {
                       L"Editor| %WINDIR%\\notepad.exe /a| C:\\Work| notepad.bmp| 1| Untitled - Notepad| 3",
                       // Blanks around the fields go; a missing field is empty, a missing style 1.
                       L"  Mail |  mailto:a@b.c  ",
                       L"Calc| calc.exe| | | 0| |  ",
                   });
    ItemLists lists = NamedLists();
    ImportOldLists(reader, lists);
    const std::vector<Item> expected = {
        MakeItem(L"Editor", L"%WINDIR%\\notepad.exe /a", L"C:\\Work", L"notepad.bmp", 1,
                 L"Untitled - Notepad", 3),
        MakeItem(L"Mail", L"mailto:a@b.c", L"", L"", 1, L"", 1),
        MakeItem(L"Calc", L"calc.exe", L"", L"", 0, L"", 1),
    };
    EXPECT_EQ(ItemsOf(lists[kButtonList]), expected);
}

// Name and command are judged after trimming, so blanks alone count as empty. Filled fields
// further on do not save the entry: in the first case "x.exe" stands in the place of the working
// directory. The entry itself is not added, and C after it is not read.
TEST(ImportOldLists, ButtonsEndAtAnEntryWithoutNameAndCommand) {
    const std::vector<std::wstring> ends = {L"| | x.exe| | 0| | 1", L"| | ", L"|  | ", L" | | 2"};
    for (const std::wstring& end : ends) {
        SCOPED_TRACE(std::string(end.begin(), end.end()));
        TableReader reader;
        reader.SetList(L"Bar", {L"A| a.exe", end, L"C| c.exe"});
        ItemLists lists = NamedLists();
        ImportOldLists(reader, lists);
        EXPECT_EQ(DescsOf(lists[kButtonList]), std::vector<std::wstring>{L"A"});
    }
}

// An empty name alone does not discard a button. The entry is added with all its fields, and only
// then does reading stop, so the list has two items and C is missing.
TEST(ImportOldLists, ButtonWithoutNameButWithCommandIsTheLast) {
    TableReader reader;
    reader.SetList(L"Bar", {L"A| a.exe", L"| b.exe| C:\\B| b.bmp| 0| B| 2", L"C| c.exe"});
    ItemLists lists = NamedLists();
    ImportOldLists(reader, lists);
    ASSERT_EQ(lists[kButtonList].Count(), 2);
    EXPECT_EQ(lists[kButtonList].At(1), MakeItem(L"", L"b.exe", L"C:\\B", L"b.bmp", 0, L"B", 2));
}

// Activate is remembered from one entry to the next, which makes the order of entries matter. An
// explicit value is limited to 2, so 9 becomes 2, but 255 is taken as 1 before that limit could
// apply.
TEST(ImportOldLists, ButtonWithoutActivateTakesTheOneBefore) {
    TableReader reader;
    reader.SetList(L"Bar", {
                               L"A| a.exe| | | | | 1",  // none before: 0
                               L"B| b.exe| | | 1| | 1",
                               L"C| c.exe| | | | | 1",     // carried over from B
                               L"D| d.exe| | | 255| | 1",  // the "true" of older versions
                               L"E| e.exe| | | 0| | 1",
                               L"F| f.exe| | | 9| | 1",
                           });
    ItemLists lists = NamedLists();
    ImportOldLists(reader, lists);
    std::vector<int> activate;
    for (const Item& item : ItemsOf(lists[kButtonList])) activate.push_back(item.Activate);
    EXPECT_EQ(activate, (std::vector<int>{0, 1, 1, 1, 0, 2}));
}

// Only the first "|" splits an entry, so the bars in "dir | more| sort" belong to the text. Each
// mark becomes one CR LF, also when two stand side by side or one ends the text. A missing or
// blank text is stored as a single space, and Style stays 0 here, unlike the 1 used in the other
// lists.
TEST(ImportOldLists, ClipboardTextsKeepTheirLinesAndEveryMark) {
    TableReader reader;
    reader.SetList(L"ClpMenu", {
                                   L"Two lines| a//*CrLf*//b",
                                   L"Empty| ",
                                   L"No text",
                                   L"Pipe| dir | more| sort",
                                   L"Blank line| a//*CrLf*////*CrLf*//b//*CrLf*//",
                               });
    reader.SetList(L"Clp2Menu", {L"Second| x"});
    ItemLists lists = NamedLists();
    ImportOldLists(reader, lists);
    const std::vector<Item> expected = {
        MakeItem(L"Two lines", L"a\r\nb", L"", L"", 0, L"", 0),
        MakeItem(L"Empty", L" ", L"", L"", 0, L"", 0),
        MakeItem(L"No text", L" ", L"", L"", 0, L"", 0),
        MakeItem(L"Pipe", L"dir | more| sort", L"", L"", 0, L"", 0),
        MakeItem(L"Blank line", L"a\r\n\r\nb\r\n", L"", L"", 0, L"", 0),
    };
    EXPECT_EQ(ItemsOf(lists[kClipboardList]), expected);
    EXPECT_EQ(ItemsOf(lists[kClipboard2List]),
              (std::vector<Item>{MakeItem(L"Second", L"x", L"", L"", 0, L"", 0)}));
}

// A text does not keep an entry without a name. The button list differs here, as it still takes
// such an entry when there is a command.
TEST(ImportOldLists, ClipboardListEndsAtAnEntryWithoutName) {
    for (const std::wstring end : {L"| ", L"| text", L" | text"}) {
        SCOPED_TRACE(std::string(end.begin(), end.end()));
        TableReader reader;
        reader.SetList(L"ClpMenu", {L"A| a", end, L"C| c"});
        ItemLists lists = NamedLists();
        ImportOldLists(reader, lists);
        EXPECT_EQ(DescsOf(lists[kClipboardList]), std::vector<std::wstring>{L"A"});
    }
}

// The fields are name, command, working directory and style. Style is 1 when missing or not a
// number, but an explicit 0 is kept, and so is a 7. "1.5" is rounded to 2. Icon and title stay
// empty and Activate stays 0, as the entries have no place for them.
TEST(ImportOldLists, MenuAndAutoListsCarryFourFields) {
    TableReader reader;
    reader.SetList(L"Menu", {
                                L"Tools| ",
                                L"--->Paint| mspaint.exe| C:\\Pics| 2",
                                L"--->-",
                                L"Web| http://x| | max",
                                L"Odd| o.exe| | 1.5",
                            });
    reader.SetList(L"AutoStart", {L"Mail| mail.exe| C:\\Mail| 0"});
    reader.SetList(L"AutoClose", {L"Backup| backup.cmd| | 7"});
    ItemLists lists = NamedLists();
    ImportOldLists(reader, lists);
    const std::vector<Item> menu = {
        MakeItem(L"Tools", L"", L"", L"", 0, L"", 1),
        MakeItem(L"--->Paint", L"mspaint.exe", L"C:\\Pics", L"", 0, L"", 2),
        MakeItem(L"--->-", L"", L"", L"", 0, L"", 1),
        MakeItem(L"Web", L"http://x", L"", L"", 0, L"", 1),  // not a number: 1
        MakeItem(L"Odd", L"o.exe", L"", L"", 0, L"", 2),
    };
    EXPECT_EQ(ItemsOf(lists[kMainMenuList]), menu);
    EXPECT_EQ(ItemsOf(lists[kAutostartList]),
              (std::vector<Item>{MakeItem(L"Mail", L"mail.exe", L"C:\\Mail", L"", 0, L"", 0)}));
    EXPECT_EQ(ItemsOf(lists[kAutocloseList]),
              (std::vector<Item>{MakeItem(L"Backup", L"backup.cmd", L"", L"", 0, L"", 7)}));
}

// The second entry has a command, yet it is dropped and ends the list. Only the button list would
// have kept it as its last item.
TEST(ImportOldLists, FourFieldListEndsAtAnEntryWithoutName) {
    TableReader reader;
    reader.SetList(L"AutoStart", {L"A| a.exe", L"| b.exe| | 1", L"C| c.exe"});
    ItemLists lists = NamedLists();
    ImportOldLists(reader, lists);
    EXPECT_EQ(DescsOf(lists[kAutostartList]), std::vector<std::wstring>{L"A"});
}

TEST(ImportOldLists, EachListStopsAtItsFirstGap) {
    TableReader reader;
    // An entry such as "One| 1" is valid in both the button and the four-field format and as a
    // clipboard text, so one set of values serves all six sections.
    for (const wchar_t* section : {L"Bar", L"Menu", L"AutoStart", L"AutoClose", L"ClpMenu", L"Clp2Menu"}) {
        reader.Set(section, L"01", L"One| 1");
        reader.Set(section, L"02", L"Two| 2");
        reader.Set(section, L"04", L"Four| 4");  // after the gap: never read
        reader.Set(section, L"3", L"Three| 3");  // not a name the older versions wrote
    }
    ItemLists lists = NamedLists();
    ImportOldLists(reader, lists);
    // Runs over every list, so a section read into the wrong list or not read at all leaves a list
    // without its two items.
    for (int list = 0; list < kListCount; ++list)
        EXPECT_EQ(DescsOf(lists[list]), (std::vector<std::wstring>{L"One", L"Two"})) << "list " << list;
}

// The names grow from two to three digits at entry 100, and reading must go on across that step.
// Indexes start at 0, so index 99 holds B100 and index 122 the last button.
TEST(ImportOldLists, ListsGoPastNinetyNineEntries) {
    TableReader reader;
    std::vector<std::wstring> buttons, texts;
    for (int n = 1; n <= 123; ++n) {
        buttons.push_back(L"B" + std::to_wstring(n) + L"| b.exe");
        texts.push_back(L"T" + std::to_wstring(n) + L"| t");
    }
    reader.SetList(L"Bar", buttons);
    reader.SetList(L"Clp2Menu", texts);
    ItemLists lists = NamedLists();
    ImportOldLists(reader, lists);
    ASSERT_EQ(lists[kButtonList].Count(), 123);
    EXPECT_EQ(lists[kButtonList].At(99).Desc, L"B100");
    EXPECT_EQ(lists[kButtonList].At(122).Desc, L"B123");
    ASSERT_EQ(lists[kClipboard2List].Count(), 123);
    EXPECT_EQ(lists[kClipboard2List].At(100).Desc, L"T101");
}

TEST(ImportOldLists, ReplacesWhatTheListsHeldAndKeepsTheirNames) {
    ItemLists lists = NamedLists();
    // Each list gets an old item, also those for which the store has no entries. They must end up
    // empty, so an absent section clears its list and does not leave it alone.
    for (clsItems& list : lists) list.AddItem(MakeItem(L"Old", L"old.exe", L"", L"", 0, L"", 1));
    // A copy taken before the import, to compare with the name afterwards.
    const std::wstring header = lists[kClipboardList].SectionName;
    TableReader reader;
    reader.SetList(L"Menu", {L"New| new.exe"});
    ImportOldLists(reader, lists);
    EXPECT_EQ(DescsOf(lists[kMainMenuList]), std::vector<std::wstring>{L"New"});
    for (int list : {kButtonList, kAutostartList, kAutocloseList, kClipboardList, kClipboard2List})
        EXPECT_EQ(lists[list].Count(), 0) << "list " << list;
    EXPECT_EQ(lists[kClipboardList].SectionName, header);
    // Without this check the comparison above would also hold if the list had never had a name.
    EXPECT_FALSE(header.empty());
}

}  // namespace

// A text longer than a clipboard item holds is cut where the user is told, by the rule the
// settings file keeps; the next starts read and write it unchanged instead of cutting it again.
TEST(ImportOldLists, OverlongClipboardTextIsCutOnceAndToldByName) {
    std::wstring text;
    for (int line = 0; line < 12000; ++line) text += (line ? L"//*CrLf*//" : L"") + std::wstring(92, L'x');
    TableReader reader;
    reader.SetList(L"ClpMenu", {L"Short| fits", L"Letters| " + text});
    reader.SetList(L"Clp2Menu", {L"Also fits| y"});
    ItemLists lists = NamedLists();
    const std::vector<CutLegacyText> cut = ImportOldLists(reader, lists);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].list, kClipboardList);
    EXPECT_EQ(cut[0].desc, L"Letters");
    ASSERT_EQ(lists[kClipboardList].Count(), 2);
    const std::wstring imported = lists[kClipboardList].At(1).Path;
    std::wstring whole = text;
    for (auto at = whole.find(L"//*CrLf*//"); at != std::wstring::npos; at = whole.find(L"//*CrLf*//", at))
        whole.replace(at, 10, L"\r\n");
    EXPECT_TRUE(imported == CutClipboardText(whole).text);
    EXPECT_LE(imported.size(), kMaxClipboardText);
    EXPECT_EQ(imported.size() % 94, 92u) << "whole lines only";

    Latin1Codec latin1;
    Options options;
    std::string bytes = FormatSettingsBytes(lists, options, latin1);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(ParseSettingsBytes(bytes, latin1, lists, options, {}));
        ASSERT_EQ(lists[kClipboardList].Count(), 2);
        EXPECT_TRUE(lists[kClipboardList].At(1).Path == imported);
        const std::string again = FormatSettingsBytes(lists, options, latin1);
        EXPECT_EQ(again, bytes);
        bytes = again;
    }

    for (bool english : {true, false}) {
        const std::wstring notice = CutTextsNotice(cut, english);
        EXPECT_EQ(notice.rfind(std::wstring(Text(TextId::ClipboardTextsCut, english)), 0), 0u);
        EXPECT_NE(notice.find(L"\n" + lists[kClipboardList].ListName + L": Letters"), std::wstring::npos) << english;
    }
    EXPECT_TRUE(CutTextsNotice({}, true).empty());
}
