#include "menus/menu_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Narrow(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// Every caption 20 pixels a character, so a width tells which caption set it.
int Measure(std::wstring_view caption) { return static_cast<int>(caption.size()) * 20; }

MenuEntryList ListOf(const std::vector<std::wstring>& texts) {
    MenuEntryList list;
    for (std::size_t i = 0; i < texts.size(); ++i) list.Add(texts[i], static_cast<std::uint32_t>(0x20000 + i), -1);
    return list;
}

// The plan as text: each entry "caption:width", a submenu in braces behind its parent, and the
// entries placed nowhere after " | nowhere:". Checks on the way that the plan and the entries
// agree about popups and positions.
std::string Render(const MenuPlan& plan, const MenuEntryList& list, int popup) {
    std::string out;
    const auto& entries = plan.popups[static_cast<std::size_t>(popup)].entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& entry = list[entries[i]];
        EXPECT_EQ(entry.popup, popup);
        EXPECT_EQ(entry.position, static_cast<int>(i));
        if (!out.empty()) out += " ";
        out += (entry.IsSeparator() ? std::string("-") : Narrow(entry.caption)) + ":" + std::to_string(entry.width);
        for (std::size_t child = 1; child < plan.popups.size(); ++child)
            if (plan.popups[child].parent == entries[i])
                out += " {" + Render(plan, list, static_cast<int>(child)) + "}";
    }
    return out;
}

std::string PlanText(const std::vector<std::wstring>& texts, int maxPopupEntries = kMenuMaxPopupEntries) {
    MenuEntryList list = ListOf(texts);
    const MenuPlan plan = PlanMenu(list, Measure, kMenuMinLevelWidth, maxPopupEntries);
    std::string out = Render(plan, list, 0);
    std::string nowhere;
    for (int n = 1; n <= list.Count(); ++n)
        if (!list[n].IsPlaced()) nowhere += " " + Narrow(list[n].caption);
    if (!nowhere.empty()) out += " | nowhere:" + nowhere;
    return out;
}

TEST(MenuPlanning, NestsEntriesByTheirDepthAndGivesEachLevelItsWidestCaption) {
    struct Case {
        std::vector<std::wstring> texts;
        std::string plan;
    };
    const Case cases[] = {
        {{L"A", L"B"}, "A:70 B:70"},
        {{L"Alpha", L"--->Bc", L"--->Defghi", L"Xy"}, "Alpha:100 {Bc:120 Defghi:120} Xy:100"},
        // The last entries of the list close their submenus too.
        {{L"A", L"--->Bbbbbbbb", L"--->--->C", L"--->--->Ddddddddd"}, "A:70 {Bbbbbbbb:160 {C:180 Ddddddddd:180}}"},
        // Two levels closed by one entry.
        {{L"A", L"--->B", L"--->--->Cccccc", L"D"}, "A:70 {B:70 {Cccccc:120}} D:70"},
        // A reopened level starts from the minimum width again.
        {{L"A", L"--->Long long", L"B", L"--->x"}, "A:70 {Long long:180} B:70 {x:70}"},
        // Measured without the "&", which the caption keeps.
        {{L"&Save all", L"-"}, "&Save all:160 -:160"},
        // A jump over a level and a submenu below nothing are placed nowhere; the rest stays.
        {{L"A", L"--->--->B", L"--->C"}, "A:70 {C:70} | nowhere: B"},
        {{L"A", L"--->B", L"--->--->--->C", L"--->D"}, "A:70 {B:70 D:70} | nowhere: C"},
        {{L"A", L"--->--->B", L"--->--->C", L"D"}, "A:70 D:70 | nowhere: B C"},
        {{L"--->A", L"B"}, "B:70 | nowhere: A"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& t : c.texts) name += Narrow(t) + "|";
        SCOPED_TRACE(name);
        EXPECT_EQ(PlanText(c.texts), c.plan);
    }
}

// A menu holds so many entries and no more; what comes later at its level, with everything below
// it, is placed nowhere, while the levels above and beside go on.
TEST(MenuPlanning, AFullMenuTakesNoFurtherEntriesNorWhatHangsBelowThem) {
    struct Case {
        std::vector<std::wstring> texts;
        std::string plan;
    };
    const Case cases[] = {
        {{L"A", L"B", L"C", L"D"}, "A:70 B:70 C:70 | nowhere: D"},
        // The entry left out takes its submenu with it; the next root entry is left out too.
        {{L"A", L"B", L"C", L"D", L"--->E", L"--->--->F", L"G"}, "A:70 B:70 C:70 | nowhere: D E F G"},
        // A full submenu: the root goes on after it.
        {{L"A", L"--->B", L"--->C", L"--->D", L"--->E", L"--->--->F", L"G"},
         "A:70 {B:70 C:70 D:70} G:70 | nowhere: E F"},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& t : c.texts) name += Narrow(t) + "|";
        SCOPED_TRACE(name);
        EXPECT_EQ(PlanText(c.texts, 3), c.plan);
    }
    // The real limit: entries up to it are placed.
    std::vector<std::wstring> many(kMenuMaxPopupEntries + 1, L"x");
    many.push_back(L"--->child");
    MenuEntryList list = ListOf(many);
    PlanMenu(list, Measure);
    EXPECT_TRUE(list[kMenuMaxPopupEntries].IsPlaced());
    EXPECT_FALSE(list[kMenuMaxPopupEntries + 1].IsPlaced());
    EXPECT_FALSE(list[kMenuMaxPopupEntries + 2].IsPlaced());
}

TEST(MenuPlanning, PlacesTwelveLevelsButNotAThirteenth) {
    std::vector<std::wstring> texts;
    std::wstring prefix;
    for (int depth = 0; depth <= 13; ++depth, prefix += L"--->") texts.push_back(prefix + L"E" + std::to_wstring(depth));
    MenuEntryList list = ListOf(texts);
    const MenuPlan plan = PlanMenu(list, Measure);
    EXPECT_EQ(plan.popups.size(), 13u);
    EXPECT_EQ(list[13].depth, 12);
    EXPECT_TRUE(list[13].IsPlaced());
    EXPECT_EQ(list[14].depth, 13);
    EXPECT_FALSE(list[14].IsPlaced());
    EXPECT_EQ(plan.popups[12].parent, 12);
}

TEST(MenuPlanning, ARebuildAfterClearForgetsTheOldEntries) {
    MenuEntryList list = ListOf({L"A", L"--->Bbbbbbbbbbb"});
    PlanMenu(list, Measure);
    list.Clear();
    list.Add(L"C", 1, -1);
    const MenuPlan plan = PlanMenu(list, Measure);
    EXPECT_EQ(list.Count(), 1);
    ASSERT_EQ(plan.popups.size(), 1u);
    EXPECT_EQ(list[1].width, 70);
}

TEST(MenuEntries, ReadDepthCaptionSeparatorAndIconFromTheText) {
    struct Case {
        std::wstring text;
        int icon;
        int depth;
        std::wstring caption;  // empty: separator
        int iconX, iconY;
    };
    const Case cases[] = {
        {L"&Execute", 3, 0, L"&Execute", 48, 0},
        {L"--->--->&Name", 105, 2, L"&Name", 80, 16},
        {L"-", -1, 0, L"", -1, 0},
        {L"--->-", 99, 1, L"", 1584, 0},
        {L"- ", 250, 0, L"- ", 800, 32},
        {L"--->->", 0, 1, L"->", 0, 0},
        {L"A--->", -5, 0, L"A--->", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        MenuEntryList list;
        const int number = list.Add(c.text, 0x10001, c.icon);
        EXPECT_EQ(number, 1);
        const MenuEntry& entry = list[number];
        EXPECT_EQ(entry.depth, c.depth);
        EXPECT_EQ(entry.caption, c.caption);
        EXPECT_EQ(entry.IsSeparator(), c.caption.empty());
        EXPECT_EQ(entry.icon.x, c.iconX);
        if (c.iconX >= 0) {
            EXPECT_EQ(entry.icon.y, c.iconY);
        }
        EXPECT_EQ(entry.value, 0x10001u);
    }
    MenuEntryList list;
    list.Add(L"A", 1, -1);
    EXPECT_EQ(list.Add(L"B", 2, -1), 2);
    EXPECT_EQ(list[0].value, 0u);  // what a dismissed menu answers
    EXPECT_EQ(list[3].value, 0u);
}

TEST(MenuEntries, MnemonicIsTheLowerCasedCharacterAfterTheFirstAmpersand) {
    const std::pair<std::wstring, wchar_t> cases[] = {
        {L"&Execute", L'e'}, {L"E&xit", L'x'}, {L"Ex&port &Settings", L'p'},
        {L"No mnemonic", 0}, {L"End&", 0},    {L"Clipboard&2-Men\u00fc", L'2'},
    };
    for (const auto& [caption, mnemonic] : cases) {
        SCOPED_TRACE(Narrow(caption));
        EXPECT_EQ(MenuMnemonic(caption), mnemonic);
    }
}

// A root with two entries for 'e', a submenu with two for 'u' and 'c' (and one below it).
class MenuCharLookup : public ::testing::Test {
protected:
    MenuCharLookup()
        : list(ListOf({L"&Execute", L"&Clipboard", L"--->&Copy", L"--->C&ut", L"--->&Cancel", L"--->--->&Deep",
                       L"--->&Undo", L"E&xit", L"&Extra"})) {
        PlanMenu(list, Measure);
    }
    MenuEntryList list;
};

TEST_F(MenuCharLookup, FindsTheFirstMatchInTheMenuOfTheEntryDrawnLast) {
    struct Case {
        int lastDrawn;
        wchar_t key;
        int chosen;
    };
    const Case cases[] = {
        {0, L'x', 8},  // nothing drawn yet: the root
        {1, L'E', 1},  // the key is lower-cased; the first of two wins
        {8, L'c', 2},  // the root's 'c', not the submenu's
        {4, L'c', 3},  // inside the submenu, from an entry after the first match
        {7, L'u', 4},  // C&ut before &Undo
        {7, L'd', 0},  // one level deeper is another menu
        {6, L'd', 6},
        {6, L'c', 0},
        {3, L'x', 0},  // the root is not open at the submenu's depth
        {3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lastDrawn) + " " + static_cast<char>(c.key));
        EXPECT_EQ(FindMnemonicEntry(list, c.lastDrawn, c.key), c.chosen);
    }
    EXPECT_EQ(list[4].position, 1);  // what the answer to the system carries
}

TEST(MenuMeasures, SeparatorIsTwoFifthsOfAnEntry) {
    const std::pair<int, int> cases[] = {{17, 7}, {16, 6}, {19, 8}, {20, 8}, {10, 4}, {21, 8}};
    for (const auto& [item, separator] : cases) EXPECT_EQ(SeparatorHeight(item), separator) << item;
}

TEST(MenuMeasures, IconFrameFollowsTheItemHeight) {
    struct Case {
        int itemHeight;
        bool framed;
        int topOffset, height;
        int iconTop;
    };
    const Case cases[] = {
        {16, false, 0, 0, 0},  {17, true, -1, 17, 0}, {18, true, 0, 17, 1}, {19, true, 0, 18, 2},
        {20, true, 0, 19, 2},  {21, true, 0, 19, 2},  {23, true, 2, 19, 4}, {24, true, 2, 19, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemHeight);
        const auto frame = IconFrameFor(c.itemHeight);
        ASSERT_EQ(frame.has_value(), c.framed);
        if (frame) {
            EXPECT_EQ(frame->topOffset, c.topOffset);
            EXPECT_EQ(frame->height, c.height);
        }
        EXPECT_EQ(IconTopOffset(c.itemHeight), c.iconTop);
    }
}

TEST(MenuMeasures, OnOtherScreensTheFrameKeepsToTheScaledIcon) {
    struct Case {
        int itemHeight, dpi;
        bool framed;
        int topOffset, height;
    };
    const Case cases[] = {
        // 200 %: a 32-pixel icon; 2 pixels above it and 6 taller where there is room, else 2 and 2.
        {31, 192, false, 0, 0},
        {33, 192, true, -2, 34},
        {36, 192, true, 0, 34},
        {40, 192, true, 0, 38},
        {44, 192, true, 2, 38},
        // 150 %: a 24-pixel icon.
        {23, 144, false, 0, 0},
        {26, 144, true, -1, 26},
        {30, 144, true, 0, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.itemHeight) + " at " + std::to_string(c.dpi));
        const auto frame = IconFrameFor(c.itemHeight, c.dpi);
        ASSERT_EQ(frame.has_value(), c.framed);
        if (!frame) continue;
        EXPECT_EQ(frame->topOffset, c.topOffset);
        EXPECT_EQ(frame->height, c.height);
    }
    // 96 DPI keeps its own table.
    EXPECT_EQ(IconFrameFor(17, 96)->topOffset, -1);
    EXPECT_EQ(IconFrameFor(19, 96)->height, 18);
}

TEST(MenuMeasures, TheNarrowestLevelIsTheGivenWidth) {
    MenuEntryList entries;
    entries.Add(L"A", 1, -1);
    entries.Add(L"--->B", 2, -1);
    const MenuPlan plan = PlanMenu(
        entries, [](std::wstring_view) { return 10; }, 140);
    ASSERT_EQ(plan.popups.size(), 2u);
    EXPECT_EQ(plan.popups[0].width, 140);
    EXPECT_EQ(plan.popups[1].width, 140);
    EXPECT_EQ(entries[2].width, 140);
}

TEST(MenuMeasures, TallRootMenuBreaksIntoASecondColumn) {
    struct Case {
        int count, itemHeight, screenHeight;
        int position;
        bool breakOn;
    };
    const Case cases[] = {
        {60, 17, 768, 31, true},
        {40, 17, 768, 21, false},
        {45, 17, 768, 23, false},  // 765 pixels still fit
        {46, 17, 768, 24, true},
        {1, 17, 10, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const WrapPlan wraps = PlanWraps(c.count, c.itemHeight, c.screenHeight);
        EXPECT_EQ(wraps.position, c.position);
        EXPECT_EQ(wraps.breakOn, c.breakOn);
    }
}

TEST(MenuMeasures, OnlyASelectedEntryDirectlyAboveReachesIntoTheNext) {
    MenuEntryList list = ListOf({L"A", L"--->Sub", L"B", L"C"});
    PlanMenu(list, Measure);
    EXPECT_TRUE(FrameAboveReachesInto(list, 3, true, 4));
    EXPECT_FALSE(FrameAboveReachesInto(list, 3, false, 4));
    EXPECT_FALSE(FrameAboveReachesInto(list, 4, true, 3));
    EXPECT_FALSE(FrameAboveReachesInto(list, 1, true, 2));  // the submenu is another menu
    EXPECT_TRUE(FrameAboveReachesInto(list, 1, true, 3));   // B follows A in the root
    EXPECT_FALSE(FrameAboveReachesInto(list, 0, true, 1));
}

}  // namespace
