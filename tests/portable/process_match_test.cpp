#include "win/process_match.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const std::wstring kEditor = L"C:\\PROGRA~1\\EDITOR\\EDIT.EXE";
const std::wstring kOther = L"C:\\WINDOWS\\NOTEPAD.EXE";

struct Desktop {
    std::vector<ProcessKey> processes;
    std::vector<ProcessWindow> windows;
    std::map<std::uintptr_t, std::wstring> texts;
    mutable std::vector<std::uintptr_t> asked;

    std::vector<std::uintptr_t> Match(std::wstring_view program, std::wstring_view title,
                                      std::size_t capacity = 20) const {
        asked.clear();
        return MatchProgramWindows(processes, windows, program, title, capacity, [this](std::uintptr_t w) {
            asked.push_back(w);
            auto t = texts.find(w);
            return t == texts.end() ? std::wstring{} : t->second;
        });
    }
};

// Two instances of the editor (ids 10 and 30) and one other program (id 20); windows in Z order.
Desktop TwoEditors() {
    Desktop d;
    d.processes = {{30, kEditor}, {20, kOther}, {10, kEditor}};
    d.windows = {{101, 10}, {201, 20}, {301, 30}, {102, 10}, {302, 30}};
    d.texts = {{101, L"a.txt - Editor"},
               {102, L"Editor - b.txt"},
               {201, L"Editor - notes"},
               {301, L"Find"},
               {302, L"c.txt - Editor"}};
    return d;
}

TEST(MatchProgramWindows, ListsWindowsProcessByProcessInListOrder) {
    Desktop d = TwoEditors();
    // Process 30 comes first in the process list, so its windows lead, each group in Z order.
    EXPECT_EQ(d.Match(kEditor, L""), (std::vector<std::uintptr_t>{301, 302, 101, 102}));
    EXPECT_TRUE(d.asked.empty()) << "without a title no window text is read";
    EXPECT_EQ(d.Match(kOther, L""), (std::vector<std::uintptr_t>{201}));
    EXPECT_TRUE(d.Match(L"C:\\GAMES\\X.EXE", L"").empty());
}

TEST(MatchProgramWindows, TitleMustBeginOrEndTheTextWithCase) {
    Desktop d = TwoEditors();
    struct Case {
        const wchar_t* title;
        std::vector<std::uintptr_t> expected;
    } cases[] = {
        {L"Editor", {302, 101, 102}},  // ends, ends, begins; 301 "Find" does not match
        {L"editor", {}},               // case counts
        {L"a.txt", {101}},             // begins
        {L" - ", {}},                  // only inside the texts
        {L"c.txt - Editor", {302}},    // the whole text
    };
    for (const Case& c : cases) EXPECT_EQ(d.Match(kEditor, c.title), c.expected) << "title " << c.title;
    // Texts of the other program's windows are never read: asking a foreign window costs a message.
    d.Match(kEditor, L"Editor");
    for (std::uintptr_t w : d.asked) EXPECT_NE(w, 201u);
}

TEST(MatchProgramWindows, StopsAtCapacity) {
    Desktop d = TwoEditors();
    EXPECT_EQ(d.Match(kEditor, L"", 3), (std::vector<std::uintptr_t>{301, 302, 101}));
    EXPECT_EQ(d.Match(kEditor, L"", 1), (std::vector<std::uintptr_t>{301}));
    EXPECT_TRUE(d.Match(kEditor, L"", 0).empty());
}

TEST(MatchProgramWindows, UnnamedProcessesNeverMatch) {
    Desktop d;
    // Processes that could not be named have an empty key; an empty program must not find them.
    d.processes = {{0, L""}, {40, L""}, {10, kEditor}};
    d.windows = {{401, 40}, {101, 10}};
    EXPECT_TRUE(d.Match(L"", L"").empty());
    EXPECT_EQ(d.Match(kEditor, L""), (std::vector<std::uintptr_t>{101}));
}

TEST(MatchProgramWindows, ProcessListedTwiceGivesItsWindowsOnce) {
    Desktop d;
    d.processes = {{10, kEditor}, {10, kEditor}};
    d.windows = {{101, 10}, {102, 10}};
    EXPECT_EQ(d.Match(kEditor, L""), (std::vector<std::uintptr_t>{101, 102}));
}

TEST(VdmNames, HostIsRecognisedByFileNameInAnyCase) {
    EXPECT_TRUE(IsVdmHostName(L"C:\\WINDOWS\\system32\\ntvdm.exe"));
    EXPECT_TRUE(IsVdmHostName(L"NTVDM.EXE"));
    EXPECT_FALSE(IsVdmHostName(L"C:\\WINDOWS\\system32\\ntvdm.exe.bak"));
    EXPECT_FALSE(IsVdmHostName(L"VDM.EXE"));
    EXPECT_FALSE(IsVdmHostName(L""));
}

TEST(VdmNames, LastTaskOtherThanWowexecWins) {
    EXPECT_EQ(PickVdmTaskFile({L"C:\\WINDOWS\\system32\\wowexec.exe", L"C:\\OLD\\CALC16.EXE",
                               L"C:\\OLD\\WRITE16.EXE", L"c:\\windows\\system32\\WOWEXEC.exe"}),
              L"C:\\OLD\\WRITE16.EXE");
    EXPECT_EQ(PickVdmTaskFile({L"C:\\WINDOWS\\system32\\WOWEXEC.EXE"}), L"");
    EXPECT_EQ(PickVdmTaskFile({}), L"");
}

}  // namespace
