#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lists.h"
#include "editor/list_editor_rules.h"

namespace {

// A list written as descriptions joined by "|".
clsItems ListOf(std::wstring_view descs, int list) {
    ItemLists lists;
    NameLists(lists, true);
    clsItems items = lists[static_cast<std::size_t>(list)];
    std::size_t pos = 0;
    while (!descs.empty() && pos <= descs.size()) {
        std::size_t bar = descs.find(L'|', pos);
        if (bar == std::wstring_view::npos) bar = descs.size();
        Item item;
        item.Desc = std::wstring(descs.substr(pos, bar - pos));
        item.Path = L"p" + item.Desc;
        items.AddItem(item);
        pos = bar + 1;
    }
    return items;
}

ListEditorModel Editor(std::wstring_view descs, int list, std::vector<int> selected, int current) {
    ListEditorModel model(ListOf(descs, list), list);
    model.SetSelection(selected, current);
    return model;
}

// Every line, the empty last one included, "*" before a selected one, ">" before the current.
std::wstring Lines(const ListEditorModel& model) {
    std::wstring out;
    for (int i = 0; i < model.LineCount(); ++i) {
        if (i) out += L'|';
        if (model.Current() == i) out += L'>';
        if (model.Selected(i)) out += L'*';
        out += i < model.EntryCount() ? model.Entry(i).Desc : L"";
    }
    return out;
}

TEST(ListEditorModel, OpensWithLineZeroCurrentAndSelectedAndTheEmptyLastLine) {
    ListEditorModel model(ListOf(L"A&b|B", kButtonList), kButtonList);
    EXPECT_EQ(Lines(model), L">*A&b|B|");
    EXPECT_EQ(model.LineText(0), L"Ab");
    EXPECT_EQ(model.LineText(2), L"");
    ListEditorModel empty(ListOf(L"", kMainMenuList), kMainMenuList);
    EXPECT_EQ(Lines(empty), L">*");
}

TEST(ListEditorModel, ButtonStatesFollowSelectionAndCurrentLine) {
    struct Case {
        std::vector<int> selected;
        int current;
        ListButtonStates expected;  // edit, remove, cut/copy, paste
    };
    const Case cases[] = {
        {{1}, 1, {true, true, true, true}},
        {{3}, 3, {false, false, false, true}},  // only the empty last line: paste appends
        {{0, 1}, 1, {false, true, true, false}},
        {{0, 3}, 0, {false, false, false, false}},
        {{}, 2, {false, true, false, false}},
        {{}, -1, {false, false, false, false}},
        {{2}, 3, {true, false, true, true}},  // current on the empty line, an entry selected
    };
    for (const Case& c : cases) {
        ListEditorModel model = Editor(L"A|B|C", kButtonList, c.selected, c.current);
        EXPECT_EQ(model.ButtonStates(), c.expected) << Lines(model);
    }
}

TEST(ListEditorModel, MovingBlocksUpAndDown) {
    struct Case {
        std::vector<int> selected;
        int current;
        bool up;
        const wchar_t* after;
        LineChange change;
    };
    const Case cases[] = {
        // A block of lines 2 to 4 up: lines 1 to 3 hold it, still selected.
        {{2, 3, 4}, 4, true, L"A|*C|*D|>*E|B|F|", {1, 4, 4}},
        {{2, 3, 4}, 2, false, L"A|B|F|>*C|*D|*E|", {2, 4, 4}},
        {{0}, 0, true, L">*A|B|C|D|E|F|", {}},             // the first line cannot go up
        {{5}, 5, false, L"A|B|C|D|E|>*F|", {}},            // the last entry cannot go down
        {{4, 6}, 4, true, L"A|B|C|D|>*E|F|*", {}},         // the empty last line selected
        {{1, 3}, 1, true, L">*B|A|*D|C|E|F|", {0, 4, 4}},  // two blocks move together
        {{}, 1, true, L"A|>B|C|D|E|F|", {}},
    };
    for (const Case& c : cases) {
        ListEditorModel model = Editor(L"A|B|C|D|E|F", kButtonList, c.selected, c.current);
        const LineChange change = c.up ? model.MoveUp() : model.MoveDown();
        EXPECT_EQ(Lines(model), c.after);
        EXPECT_EQ(change, c.change) << Lines(model);
    }
    // The entries' other fields travel with their descriptions.
    ListEditorModel model = Editor(L"A|B", kButtonList, {1}, 1);
    model.MoveUp();
    EXPECT_EQ(model.Entry(0).Path, L"pB");
}

TEST(ListEditorModel, DepthChangesFollowTheRulesAndRefuseSilently) {
    struct Case {
        const wchar_t* list;
        std::vector<int> selected;
        bool deeper;
        const wchar_t* after;
    };
    const Case cases[] = {
        {L"A|B|C", {1}, true, L"A|>*--->B|C|"},
        {L"A|B|C", {1, 2}, true, L"A|>*--->B|*--->C|"},
        {L"A|B|C", {0}, true, L">*A|B|C|"},                  // line 0 cannot go deeper
        {L"-|B", {1}, true, L"-|>*B|"},                      // not below a separator
        {L"--->-|--->B", {1}, true, L"--->-|>*--->--->B|"},  // a nested separator is no "-"
        {L"A|--->B|C", {2}, true, L"A|--->B|>*--->C|"},      // below a deeper entry
        {L"A|--->B|--->C", {1}, true, L"A|>*--->B|--->C|"},  // above is less deep
        {L"X|--->--->--->--->--->--->--->--->--->A|--->--->--->--->--->--->--->--->--->B",
         {2},
         true,
         L"X|--->--->--->--->--->--->--->--->--->A|>*--->--->--->--->--->--->--->--->--->B|"},  // depth 9
                                                                                                // goes no
                                                                                                // deeper
        {L"A|B|C", {1, 3}, true, L"A|>*B|C|*"},  // the empty last line selected
        {L"A|--->B|C", {1}, false, L"A|>*B|C|"},
        {L"A|B", {1}, false, L"A|>*B|"},                          // depth 0 goes no higher
        {L"A|--->B|--->--->C", {1}, false, L"A|>*B|--->--->C|"},  // the child stays within two levels
        {L"A|--->B|--->--->--->C", {1}, false, L"A|>*--->B|--->--->--->C|"},  // the child would be too deep
        {L"A|--->B|--->--->C", {1, 2}, false, L"A|>*B|*--->C|"},              // a block goes up together
    };
    for (const Case& c : cases) {
        ListEditorModel model = Editor(c.list, kMainMenuList, c.selected, c.selected.front());
        model.ItemDepthChange(c.deeper);
        EXPECT_EQ(Lines(model), c.after) << c.list;
    }
    // The empty last line as the current line changes nothing.
    ListEditorModel model = Editor(L"A|B", kMainMenuList, {1}, 2);
    EXPECT_FALSE(model.ItemDepthChange(true).Any());
}

TEST(ListEditorModel, DeleteSelectedMakesTheLowestRemovedLineCurrent) {
    ListEditorModel model = Editor(L"A|B|C|D|E|F|G", kButtonList, {3, 5}, 5);
    EXPECT_EQ(model.DeleteSelected(), (std::vector<int>{5, 3}));
    EXPECT_EQ(Lines(model), L"A|B|C|>*E|G|");
    // Nothing selected, or only the empty last line: nothing removed.
    ListEditorModel none = Editor(L"A|B", kButtonList, {2}, 2);
    EXPECT_TRUE(none.DeleteSelected().empty());
    EXPECT_EQ(Lines(none), L"A|B|>*");
    // Everything: the empty last line is all that is left.
    ListEditorModel all = Editor(L"A|B", kButtonList, {0, 1}, 1);
    all.DeleteSelected();
    EXPECT_EQ(Lines(all), L">*");
}

TEST(ListEditorModel, SeparatorsTakeTheDepthOfTheEntryTheyGoInFrontOf) {
    ListEditorModel nested = Editor(L"A|--->B", kMainMenuList, {1}, 1);
    EXPECT_EQ(nested.AddSeparator(), (LineChange{1, 0, 1}));
    EXPECT_EQ(Lines(nested), L"A|>*--->-|--->B|");
    EXPECT_EQ(nested.Entry(1).Style, 1);
    ListEditorModel atEnd = Editor(L"A|--->B", kMainMenuList, {2}, 2);
    atEnd.AddSeparator();
    EXPECT_EQ(Lines(atEnd), L"A|--->B|>*-|");
    ListEditorModel noCurrent = Editor(L"--->A", kMainMenuList, {}, -1);
    noCurrent.AddSeparator();
    EXPECT_EQ(Lines(noCurrent), L">*--->-|--->A|");
}

TEST(ListEditorModel, AddedEntriesGoInAtTheCurrentLine) {
    struct Case {
        std::vector<int> selected;
        int current;
        const wchar_t* after;
    };
    const Case cases[] = {
        {{1}, 1, L"A|>*--->N|--->B|"},      // only the current line selected: the selection moves
        {{}, 1, L"A|>*--->N|--->B|"},       // nothing selected
        {{0, 1}, 1, L"*A|>--->N|*--->B|"},  // more selected: the selection stays
        {{2}, 2, L"A|--->B|>*N|"},          // the empty last line appends, no depth
        {{}, -1, L">*N|A|--->B|"},          // no current line: the top
    };
    for (const Case& c : cases) {
        ListEditorModel model = Editor(L"A|--->B", kMainMenuList, c.selected, c.current);
        Item item;
        item.Desc = L"--->--->N";  // the editor's own prefix is replaced by the line's depth
        model.AddEntry(item);
        EXPECT_EQ(Lines(model), c.after);
    }
    ListEditorModel model = Editor(L"A|--->B", kMainMenuList, {1}, 1);
    Item item;
    item.Desc = L"X";
    EXPECT_EQ(model.ReplaceEntry(1, item), (LineChange{1, 1, 1}));
    EXPECT_EQ(Lines(model), L"A|>*--->X|");
    EXPECT_EQ(model.EditIndex(), 1);
    model.SetSelection(std::vector<int>{2}, 2);
    EXPECT_EQ(model.EditIndex(), -1);
}

TEST(ListEditorModel, SubmenuParentsAreEntriesFollowedByDeeperOnes) {
    ListEditorModel model(ListOf(L"A|--->B|--->C|--->--->D", kMainMenuList), kMainMenuList);
    const bool expected[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(model.OpensSubmenu(i), expected[i]) << i;
}

TEST(ListEditorModel, ValidateDepthsFindsTheFirstBrokenLine) {
    struct Case {
        const wchar_t* list;
        DepthCheck check;
        int line;
    };
    const Case cases[] = {
        {L"A|--->B|--->--->C|D", DepthCheck::Ok, -1},
        {L"", DepthCheck::Ok, -1},
        {L"--->A|B", DepthCheck::FirstNotTop, 0},
        {L"A|--->B|--->--->--->C|--->--->D", DepthCheck::SkippedLevel, 2},
    };
    for (const Case& c : cases) {
        ListEditorModel model = Editor(c.list, kMainMenuList, {0}, 0);
        int line = -1;
        EXPECT_EQ(model.ValidateDepths(&line), c.check) << c.list;
        EXPECT_EQ(line, c.line) << c.list;
        if (c.check == DepthCheck::SkippedLevel) {
            EXPECT_EQ(model.Current(), c.line);
            EXPECT_EQ(model.SelectedCount(), 1);
            EXPECT_TRUE(model.Selected(c.line));
        }
    }
}

TEST(ListEditorText, CopiedEntriesLoseTheDepthOfTheShallowestAboveThem) {
    // A submenu entry of depth 2 with its child of depth 3, pasted in front of a top-level line.
    ListEditorModel from = Editor(L"A|--->B|--->--->C|--->--->--->D|E", kMainMenuList, {2, 3}, 2);
    const std::wstring text = from.GetSelItemsAsString();
    EXPECT_EQ(text.substr(0, 24), L"[MenuItem]\r\nDesc=C\r\nPath");
    EXPECT_NE(text.find(L"\r\nHotkey=0\r\n\r\n[MenuItem]\r\nDesc=--->D\r\n"), std::wstring::npos);
    ListEditorModel to = Editor(L"X|Y", kMainMenuList, {1}, 1);
    LineChange change;
    EXPECT_EQ(to.AddItemsByString(text, &change), EntriesText::Added);
    EXPECT_EQ(Lines(to), L"X|>*C|--->D|Y|");
    EXPECT_EQ(change, (LineChange{1, 0, 2}));
    EXPECT_EQ(to.Entry(1).Path, L"p--->--->C");
    // Pasted below a submenu entry, the entries take that line's depth.
    ListEditorModel deep = Editor(L"X|--->Y", kMainMenuList, {1}, 1);
    deep.AddItemsByString(text);
    EXPECT_EQ(Lines(deep), L"X|>*--->C|--->--->D|--->Y|");
    // Nothing selected: nothing to copy.
    EXPECT_EQ(Editor(L"A", kMainMenuList, {}, 0).GetSelItemsAsString(), L"");
}

TEST(ListEditorText, EntriesMoveBetweenListsOfOneKindOnly) {
    const std::wstring button = L"[Button]\r\nDesc=Btn\r\nPath=b.exe\r\n\r\n";
    const std::wstring menu = L"[MenuItem]\r\nDesc=Menu\r\n";
    const std::wstring autostart = L"[AutostartItem]\r\nDesc=Auto\r\n";
    const std::wstring clip = L"[ClipboardItem]\r\nDesc=Clip\r\nText=a\r\nText=b\r\nActivate=1\r\n";
    const std::wstring clip2 = L"[Clipboard2Item]\r\nDesc=Clip2\r\n";
    const std::wstring settings = L"[Settings]\r\nAutoRed=1\r\n";
    struct Case {
        std::wstring text;
        int list;
        EntriesText result;
        const wchar_t* descs;  // what the list's text gave
    };
    const Case cases[] = {
        {button + menu + autostart, kMainMenuList, EntriesText::Added, L"Btn|Menu|Auto"},
        {menu, kButtonList, EntriesText::Added, L"Menu"},
        {menu, kClipboardList, EntriesText::InvalidData, L""},
        {clip + clip2, kClipboard2List, EntriesText::Added, L"Clip|Clip2"},
        {clip, kAutocloseList, EntriesText::InvalidData, L""},
        {settings + button + menu, kMainMenuList, EntriesText::Added, L"Btn|Menu"},  // a whole file
        {settings + button + clip, kMainMenuList, EntriesText::InvalidData, L""},
        {button + settings + menu, kMainMenuList, EntriesText::Added, L"Btn|Menu"},
        {L"Desc=No header\r\nPath=x\r\n", kMainMenuList, EntriesText::NoValidData, L""},
        {L"", kButtonList, EntriesText::NoValidData, L""},
        {L"[Item]\r\nDesc=x\r\n", kButtonList, EntriesText::NoValidData, L""},
        // Other line ends, blanks around the header, a last line cut short.
        {L"[Button]\nDesc=Lf\n  [Button]  \rDesc=Cr\r\r\n[Button]\r\nDesc=Cut", kButtonList,
         EntriesText::Added, L"Lf|Cr|Cut"},
        {L"[Button]", kButtonList, EntriesText::Added, L"-"},  // a header alone is a separator
    };
    for (const Case& c : cases) {
        const ParsedEntries parsed = ParseEntriesText(c.text, c.list);
        EXPECT_EQ(parsed.result, c.result) << c.list << " " << std::string(c.text.begin(), c.text.end());
        std::wstring descs;
        for (const Item& item : parsed.items) descs += (descs.empty() ? L"" : L"|") + item.Desc;
        EXPECT_EQ(descs, c.descs);
    }
    const ParsedEntries texts = ParseEntriesText(clip, kClipboardList);
    ASSERT_EQ(texts.items.size(), 1u);
    EXPECT_EQ(texts.items[0].Path, L"a\r\nb");
    EXPECT_EQ(texts.items[0].Activate, 1);
}

TEST(ListEditorText, RefusedTextsChangeNothing) {
    ListEditorModel model = Editor(L"A|B", kClipboardList, {1}, 1);
    LineChange change{7, 7, 7};
    EXPECT_EQ(model.AddItemsByString(L"[Button]\r\nDesc=x\r\n", &change), EntriesText::InvalidData);
    EXPECT_EQ(model.AddItemsByString(std::wstring(100000, L'\x4E2D'), &change), EntriesText::NoValidData);
    EXPECT_EQ(Lines(model), L"A|>*B|");
    EXPECT_EQ(change, (LineChange{7, 7, 7}));
}

TEST(ListEditorText, ClipboardEntriesRoundTripWithTheirTexts) {
    clsItems list = ListOf(L"", kClipboardList);
    Item item;
    item.Desc = L"--->Gr\u00FC\u00DFe \u4E2D";
    item.Path = L"line one\r\nline two";
    item.Activate = 2;
    item.Hotkey = -1;
    list.AddItem(item);
    ListEditorModel model(list, kClipboardList);
    const std::wstring text = model.GetSelItemsAsString();
    EXPECT_NE(text.find(L"Text=line one\r\nText=line two\r\n"), std::wstring::npos);
    ListEditorModel other(ListOf(L"", kClipboard2List), kClipboard2List);
    ASSERT_EQ(other.AddItemsByString(text), EntriesText::Added);
    item.Desc = L"Gr\u00FC\u00DFe \u4E2D";  // the copy lost the depth of the shallowest entry
    EXPECT_EQ(other.Entry(0), item);
    clsItems back = other.TakeList();
    EXPECT_EQ(back.Count(), 1);
    EXPECT_EQ(back.SectionName, L"[Clipboard2Item]");
}

TEST(ListEditorText, PastingAppendsOnTheEmptyLastLineAndKeepsOtherSelections) {
    ListEditorModel model = Editor(L"A|B", kButtonList, {2}, 2);
    model.AddItemsByString(L"[Button]\r\nDesc=N1\r\n\r\n[Button]\r\nDesc=N2\r\n");
    EXPECT_EQ(Lines(model), L"A|B|>*N1|N2|");
    // Read from a file with several lines selected: the ones below move down with their lines.
    ListEditorModel several = Editor(L"A|B|C", kButtonList, {1, 2}, 1);
    several.AddItemsByString(L"[Button]\r\nDesc=N\r\n");
    EXPECT_EQ(Lines(several), L"A|>*N|B|*C|");
}

TEST(ListEditorModel, LargeListsStayLinear) {
    // A block of all but the first of 100,000 entries moved up and down, and removed: each a
    // single pass (a quadratic one would take minutes here).
    std::wstring descs;
    for (int i = 0; i < 100000; ++i) descs += (i ? L"|" : L"") + std::to_wstring(i);
    ListEditorModel model(ListOf(descs, kButtonList), kButtonList);
    std::vector<int> block;
    for (int i = 1; i < 100000; ++i) block.push_back(i);
    model.SetSelection(block, 1);
    EXPECT_EQ(model.MoveUp(), (LineChange{0, 100000, 100000}));
    EXPECT_EQ(model.Entry(99999).Desc, L"0");
    model.MoveDown();
    EXPECT_EQ(model.Entry(0).Desc, L"0");
    const std::wstring text = model.GetSelItemsAsString();
    EXPECT_EQ(model.DeleteSelected().size(), 99999u);
    EXPECT_EQ(model.AddItemsByString(text), EntriesText::Added);
    EXPECT_EQ(model.EntryCount(), 100000);
}

}  // namespace
