#include "editor/item_editor_rules.h"

#include <gtest/gtest.h>

#include <string>


namespace {

// The description rule as the system gives it for a few command lines.
std::wstring Described(const std::wstring& commandLine) {
    return commandLine == L"C:\\Windows\\notepad.exe" ? L"Notepad" : std::wstring();
}

TEST(ItemEditorRules, FieldsForItemShowTheItemAsTheFormHoldsIt) {
    struct Case {
        const char* name;
        Item item;
        std::wstring desc;
        int styleIndex;
        bool force;
        bool activate;
    } cases[] = {
        {"depth prefix kept apart", {L"--->--->Sub", L"a.exe", L"", L"", 0, L"", 1, 0}, L"Sub", 1, false, false},
        {"activate 2 shown as on", {L"A", L"", L"", L"", 2, L"", 1, 0}, L"A", 1, false, true},
        {"forced maximized", {L"A", L"", L"", L"", 1, L"", 103, 0}, L"A", 3, true, true},
        {"state beyond 3 shown as maximized", {L"A", L"", L"", L"", 0, L"", 7, 0}, L"A", 3, false, false},
        {"negative state shown as hidden", {L"A", L"", L"", L"", 0, L"", -4, 0}, L"A", 0, false, false},
        {"hidden", {L"A", L"", L"", L"", 0, L"", 0, 0}, L"A", 0, false, false},
    };
    for (const Case& c : cases) {
        const ItemEditorFields f = FieldsForItem(c.item);
        EXPECT_EQ(f.desc, c.desc) << c.name;
        EXPECT_EQ(f.styleIndex, c.styleIndex) << c.name;
        EXPECT_EQ(f.forceWindowState, c.force) << c.name;
        EXPECT_EQ(f.activate, c.activate) << c.name;
    }
    EXPECT_EQ(DepthPrefixOf(L"--->--->x"), L"--->--->");
    EXPECT_EQ(DepthPrefixOf(L"x--->"), L"");
}

TEST(ItemEditorRules, OkCompletesTheFields) {
    const std::wstring sixty(60, L'x');
    struct Case {
        const char* name;
        std::wstring desc, path, wrkDir, title;
        bool pathVisible;
        std::wstring wantDesc, wantPath, wantWrkDir, wantTitle;
    } cases[] = {
        {"everything empty is a separator", L"", L"", L"", L"", true, L"-", L"", L"", L""},
        {"blanks only are empty", L"  ", L" ", L"", L"", true, L"-", L"", L"", L""},
        {"submenu entry without command line is no separator", L"", L"", L"", L"", false, L"", L"", L"", L""},
        {"blanks trimmed in every field", L"  Ed  ", L" a.exe ", L" C:\\x ", L" T ", true, L"Ed", L"a.exe",
         L"C:\\x", L"T"},
        {"description from the program", L"", L"C:\\Windows\\notepad.exe", L"", L"", true, L"Notepad",
         L"C:\\Windows\\notepad.exe", L"", L""},
        {"60 characters cut to 40", sixty, L"", L"", L"", true, sixty.substr(0, 40), L"", L"", L""},
        {"separator typed stays", L"-", L"x.exe", L"", L"", true, L"-", L"x.exe", L"", L""},
    };
    for (const Case& c : cases) {
        ItemEditorFields f;
        f.desc = c.desc;
        f.path = c.path;
        f.wrkDir = c.wrkDir;
        f.title = c.title;
        CompleteFields(f, c.pathVisible, Described);
        EXPECT_EQ(f.desc, c.wantDesc) << c.name;
        EXPECT_EQ(f.path, c.wantPath) << c.name;
        EXPECT_EQ(f.wrkDir, c.wantWrkDir) << c.name;
        EXPECT_EQ(f.title, c.wantTitle) << c.name;
    }
}

TEST(ItemEditorRules, DescriptionFallsBackToTheCommandLineCutTo40) {
    ItemEditorFields f;
    // A command line the description rule makes nothing of.
    f.path = std::wstring(50, L'q');
    CompleteFields(f, true, Described);
    EXPECT_EQ(f.desc, std::wstring(40, L'q'));
}

TEST(ItemEditorRules, StyleIsTheStatePlus100WhenForced) {
    struct Case {
        int index;
        bool force;
        std::int32_t style;
    } cases[] = {{0, false, 0}, {1, false, 1}, {3, true, 103}, {-1, false, 1}, {-1, true, 101}, {2, true, 102}};
    for (const Case& c : cases) EXPECT_EQ(StyleFromFields(c.index, c.force), c.style) << c.index << c.force;
}

TEST(ItemEditorRules, EditingAStyle103ItemStoresItAgain) {
    Item item{L"A", L"x.exe", L"", L"**05", 2, L"T", 103, 0};
    const ItemEditorFields f = FieldsForItem(item);
    ItemEditorRequest request;
    const ItemEditorOutcome out = FinishItem(request, L"", f, L"**05");
    EXPECT_EQ(out.item.Style, 103);
    EXPECT_EQ(out.item.Activate, 1);
}

TEST(ItemEditorRules, FinishPlacesTheItemWhereTheOpenerWantsIt) {
    using Mode = ItemEditorRequest::Mode;
    using Target = ItemEditorRequest::Target;
    using Placement = ItemEditorOutcome::Placement;
    struct Case {
        const char* name;
        Mode mode;
        Target target;
        std::wstring depth, typed;
        std::int32_t index;
        Placement placement;
        std::int32_t at;
        std::wstring desc, line;
    } cases[] = {
        {"bar add goes after the clicked button", Mode::Add, Target::Bar, L"", L"New", 2, Placement::InsertAt, 3,
         L"New", L""},
        {"bar edit replaces", Mode::Edit, Target::Bar, L"", L"E", 2, Placement::ReplaceAt, 2, L"E", L""},
        {"bar keeps a typed depth prefix", Mode::Edit, Target::Bar, L"", L"--->E", 0, Placement::ReplaceAt, 0,
         L"--->E", L""},
        {"list edit keeps the item's depth", Mode::Edit, Target::WorkingList, L"--->--->", L"&Sub", 4,
         Placement::ReplaceAt, 4, L"--->--->&Sub", L"--->--->Sub"},
        {"list strips a typed prefix for its own", Mode::Edit, Target::WorkingList, L"--->", L"--->--->--->A&&B", 1,
         Placement::ReplaceAt, 1, L"--->A&&B", L"--->AB"},
        {"list add inserts at the current line", Mode::Add, Target::WorkingList, L"--->", L"N", 5,
         Placement::InsertAt, 5, L"--->N", L"--->N"},
    };
    for (const Case& c : cases) {
        ItemEditorRequest request;
        request.mode = c.mode;
        request.target = c.target;
        request.index = c.index;
        ItemEditorFields f;
        f.desc = c.typed;
        const ItemEditorOutcome out = FinishItem(request, c.depth, f, L"");
        EXPECT_EQ(out.placement, c.placement) << c.name;
        EXPECT_EQ(out.index, c.at) << c.name;
        EXPECT_EQ(out.item.Desc, c.desc) << c.name;
        EXPECT_EQ(out.listLine, c.line) << c.name;
    }
}

TEST(ItemEditorRules, ConflictCheckSkipsOnlyAnEditedItem) {
    ItemEditorRequest request;
    request.index = 3;
    request.mode = ItemEditorRequest::Mode::Edit;
    EXPECT_EQ(ConflictSkipIndex(request), 3);
    request.mode = ItemEditorRequest::Mode::Add;
    EXPECT_EQ(ConflictSkipIndex(request), -1);
}

TEST(ItemEditorRules, WorkingFolderAfterBrowse) {
    struct Case {
        const char* name;
        std::wstring chosen, wrkDir;
        WorkingFolderFacts facts;
        std::wstring want;
    } cases[] = {
        {"an existing folder of its own is kept", L"app.exe", L"C:\\Tools\\", {false, true}, L"C:\\Tools\\"},
        {"the old program's folder is replaced", L"app.exe", L"C:\\Tools", {true, true}, L"D:\\Data"},
        {"no folder is replaced", L"app.exe", L"C:\\Missing\\", {false, false}, L"D:\\Data"},
        {"empty is replaced", L"app.exe", L"", {false, false}, L"D:\\Data"},
        {"a shortcut brings its own", L"Tool.LNK", L"C:\\Tools\\", {false, true}, L""},
        {"lnk only as the extension", L"lnk.exe", L"C:\\Tools\\", {false, true}, L"C:\\Tools\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkingFolderAfterBrowse(c.chosen, L"D:\\Data", c.wrkDir, c.facts), c.want) << c.name;
}

TEST(ItemEditorRules, NetworkCommandLinesWaitLongerForTheirIcon) {
    EXPECT_EQ(DrawDelayFor(L"\\\\server\\share\\a.exe"), kNetworkDrawDelayMs);
    EXPECT_EQ(DrawDelayFor(L"//server/a.exe"), kNetworkDrawDelayMs);
    EXPECT_EQ(DrawDelayFor(L"C:\\a.exe"), kDrawDelayMs);
    EXPECT_EQ(DrawDelayFor(L"\\a.exe"), kDrawDelayMs);
}

}  // namespace
