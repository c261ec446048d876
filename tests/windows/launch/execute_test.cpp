#include "launch/execute.h"

#include <gtest/gtest.h>

#include "execute_support.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../box_watcher.h"
#include "../temp_folder.h"
#include "core/lists.h"
#include "core/options.h"
#include "core/program_state.h"
#include "core/texts.h"
#include "launch/path_rules_win.h"
#include "win/shell_links.h"
#include "win/window_utils.h"
#include "version.h"

namespace {

using execute_support::OwnFolder;
using execute_support::OwnPath;
using execute_support::ReadRecord;
using execute_support::Record;
using execute_support::WaitForRecord;
using execute_support::WindowsTitled;

using Clock = std::chrono::steady_clock;
// Folds case by the Windows rules, letters outside ASCII included, because equal paths may be
// spelled differently.
std::wstring Lower(std::wstring text) {
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// Brings a folder into one form for comparing. "C:\Temp\" becomes "c:\temp", but "C:\" keeps its
// backslash, since "C:" alone would mean the drive's current folder.
std::wstring WithoutSlash(std::wstring path) {
    if (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return Lower(path);
}

// Input and result of one FindOwnBox enumeration: callers set found to null, and it stays null
// when no box is open.
struct BoxSearch {
    DWORD process;
    HWND found;
};

// Matches the system's dialog class, which message boxes use too. FALSE ends the enumeration at
// the first match, so found holds one box even if several are open.
BOOL CALLBACK FindOwnBox(HWND wnd, LPARAM lp) noexcept {
    auto* search = reinterpret_cast<BoxSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(wnd, cls, 64);
    if (pid == search->process && std::wstring(cls) == L"#32770" && IsWindowVisible(wnd)) {
        search->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// Returns what the last look found: fewer windows than count after a timeout, possibly more on
// success. Callers therefore check the size themselves.
std::vector<HWND> WaitForWindows(const std::wstring& title, std::size_t count, int milliseconds = 10000) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::vector<HWND> found;
    while (Clock::now() < end) {
        found = WindowsTitled(title);
        if (found.size() >= count) break;
        Pump(20);
    }
    return found;
}

// Closes the windows and waits for their programs to end: a closing program hides its window
// before it is gone, and until then a search by program still finds it.
void CloseTitled(const std::wstring& title) {
    std::vector<UniqueKernelHandle> programs;
    for (HWND wnd : WindowsTitled(title)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(wnd, &pid);
        // The process is opened before WM_CLOSE is posted; afterwards it could be gone and its id
        // taken by another one. Waiting needs no right but SYNCHRONIZE.
        if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid)) programs.emplace_back(process);
        PostMessageW(wnd, WM_CLOSE, 0, 0);
    }
    // About two seconds for the windows to vanish, then up to ten for each process to end.
    for (int i = 0; i < 100 && !WindowsTitled(title).empty(); ++i) Pump(20);
    for (const auto& program : programs) WaitForSingleObject(program.get(), 10000);
}

// A fresh state of a program started now.
ProgramState StartedNow() {
    ProgramState state;
    state.StartTime.Tick = GetTickCount();
    return state;
}

class ExecuteTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyFileW((OwnFolder() + L"\\qiko_recorder.exe").c_str(), Recorder().c_str(), FALSE);
        // Checks that the file exists, which also catches a failed copy above.
        ASSERT_NE(GetFileAttributesW(Recorder().c_str()), INVALID_FILE_ATTRIBUTES);
        SetEnvironmentVariableW(L"QIKO_RECORDER_OUT", RecordFile().c_str());
        // Null removes the variable. Tests that need a window to stay open set it themselves
        // before their first start.
        SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", nullptr);
        SetEnvironmentVariableW(L"QIKO_RECORDER_TITLE", m_title.c_str());
        DeleteFileW(RecordFile().c_str());
    }
    void TearDown() override {
        // Runs before the members are destroyed: Windows does not delete the program file of a
        // process that is still running.
        CloseTitled(m_title);
        SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", nullptr);
    }

    std::wstring Recorder() const { return m_folder / L"qiko_recorder.exe"; }
    std::wstring RecordFile() const { return m_folder / L"record.txt"; }

    // Runs one item through the executor as a button press would.
    void Run(const std::wstring& path, const std::wstring& folder, int activate = 0, int style = 1,
             const std::wstring& title = {}, HWND bar = nullptr) {
        Item item;
        item.Desc = L"Recorder";
        item.Path = path;
        item.WrkDir = folder;
        item.Activate = static_cast<std::uint8_t>(activate);
        item.Style = style;
        item.Title = title;
        state.Lists[kButtonList].Clear();
        state.Lists[kButtonList].AddItem(item);
        launcher.ExecuteItem(LaunchOwner{bar, {}}, kButtonList, 0, false);
    }

    TempFolder m_folder{L"qiko exec"};
    std::wstring m_title = L"Qiko Recorder " + std::to_wstring(GetCurrentProcessId());
    ProgramState state = StartedNow();
    ForegroundHistory foreground;
    // Members are built in the order of their declaration, so state and foreground must stand
    // above the launcher that receives them.
    Launcher launcher{state, foreground};
};

TEST_F(ExecuteTest, StartsProgramsNamedInEveryWayTheUserWritesThem) {
    SetEnvironmentVariableW(L"QIKO_EXEC_DIR", m_folder.path().c_str());
    // A folder other than the recorder's own shows that the working folder comes from the item and
    // not from where the program lies.
    TempFolder other{L"qiko other"};
    struct Case {
        std::wstring path;
        std::wstring folder;
        std::wstring expectedArgs;  // what follows the program in the recorded command line
        std::wstring expectedFolder;
    } cases[] = {
        {L"\"" + Recorder() + L"\" one \"two three\"", other.path(), L"one \"two three\"", other.path()},
        {Recorder() + L" alpha beta", other.path(), L"alpha beta", other.path()},
        {Recorder(), m_folder.path(), L"", m_folder.path()},
        {L"%QIKO_EXEC_DIR%\\qiko_recorder.exe /x", L"%QIKO_EXEC_DIR%", L"/x", m_folder.path()},
        {L"qiko_recorder.exe rel", m_folder.path(), L"rel", m_folder.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A record left by the case before would satisfy WaitForRecord at once.
        DeleteFileW(RecordFile().c_str());
        BoxWatcher boxes;
        Run(c.path, c.folder);
        auto record = WaitForRecord(RecordFile());
        ASSERT_TRUE(record.has_value());
        EXPECT_TRUE(boxes.Texts().empty());
        const std::wstring cmd = (*record)[L"cmd"];
        EXPECT_NE(Lower(cmd).find(L"qiko_recorder.exe"), std::wstring::npos) << cmd;
        // Only the end is compared, as the program may be recorded with or without quotes;
        // std::min keeps the start from wrapping below zero when cmd is too short. Without
        // arguments, closing blanks and quotes are cut and the 17 characters of the program's name
        // must come last: "C:\r\qiko_recorder.exe" in quotes is cut to 23 characters, so the name
        // must begin at 23 - 17 = 6.
        if (!c.expectedArgs.empty())
            EXPECT_EQ(cmd.substr(cmd.size() - std::min(cmd.size(), c.expectedArgs.size())), c.expectedArgs)
                << cmd;
        else  // nothing follows the program
            EXPECT_EQ(Lower(cmd.substr(0, cmd.find_last_not_of(L" \"") + 1)).rfind(L"qiko_recorder.exe"),
                      cmd.find_last_not_of(L" \"") + 1 - 17)
                << cmd;
        EXPECT_EQ(WithoutSlash((*record)[L"cwd"]), WithoutSlash(c.expectedFolder));
        // The default style of Run has to arrive unchanged.
        EXPECT_EQ((*record)[L"show"], L"1");
    }
}

TEST_F(ExecuteTest, ProgramFolderReferenceAndUnicodePathsStart) {
    // The folder, the program and the argument below carry letters outside ASCII, and each must
    // come back from the recorder unharmed.
    TempFolder unicode{L"Pr\u00FCfung \u03A9\u6587"};
    const std::wstring program = unicode / L"rec\u00E4rder.exe";
    ASSERT_TRUE(CopyFileW(Recorder().c_str(), program.c_str(), FALSE));
    {
        BoxWatcher boxes;
        Run(L"\"" + program + L"\" \u00FCber", unicode.path());
        auto record = WaitForRecord(RecordFile());
        ASSERT_TRUE(record.has_value());
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_NE((*record)[L"cmd"].find(L"rec\u00E4rder.exe"), std::wstring::npos);
        EXPECT_NE((*record)[L"cmd"].find(L"\u00FCber"), std::wstring::npos);
        EXPECT_EQ(WithoutSlash((*record)[L"cwd"]), WithoutSlash(unicode.path()));
    }
    DeleteFileW(RecordFile().c_str());
    // Set after the launcher was built: %QIKO% must follow the state as it is at the start, for
    // the program as well as for the working folder.
    state.AppPath = unicode.path();
    {
        BoxWatcher boxes;
        Run(L"%QIKO%\\rec\u00E4rder.exe", L"%QIKO%");
        auto record = WaitForRecord(RecordFile());
        ASSERT_TRUE(record.has_value());
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_NE((*record)[L"cmd"].find(L"rec\u00E4rder.exe"), std::wstring::npos);
        EXPECT_EQ(WithoutSlash((*record)[L"cwd"]), WithoutSlash(unicode.path()));
    }
}

TEST_F(ExecuteTest, EmptyOrMissingWorkingFolderStartsInWindowsFolder) {
    // An empty folder, one of blanks and one that does not exist are treated alike: the program
    // still starts and no box appears.
    for (const std::wstring& folder : {std::wstring(), std::wstring(L"   "), m_folder / L"gone"}) {
        SCOPED_TRACE(folder);
        DeleteFileW(RecordFile().c_str());
        BoxWatcher boxes;
        Run(Recorder(), folder);
        auto record = WaitForRecord(RecordFile());
        ASSERT_TRUE(record.has_value());
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_EQ(WithoutSlash((*record)[L"cwd"]), WithoutSlash(GetWindowsFolder()));
    }
}

TEST_F(ExecuteTest, ShellGetsTheStyleWithoutTheForcingOffset) {
    // Styles from 100 up ask for forcing; the shell gets the remainder, so 102 arrives as 102 %
    // 100 = 2 while 0, 2 and 3 pass as they are.
    for (int style : {0, 2, 3, 102}) {
        SCOPED_TRACE(style);
        DeleteFileW(RecordFile().c_str());
        Run(Recorder(), m_folder.path(), 0, style);
        auto record = WaitForRecord(RecordFile());
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ((*record)[L"show"], std::to_wstring(style % 100));
    }
}

TEST_F(ExecuteTest, CommandLineNamingNothingTellsProgramNotFoundInBothLanguages) {
    // Makes the expansion visible: the message has to show the line with "nowhere" in place of the
    // variable, arguments included.
    SetEnvironmentVariableW(L"QIKO_EXEC_MISSING", L"nowhere");
    for (bool english : {true, false}) {
        state.IsEnglish = english;
        BoxWatcher boxes;
        // Line, folder and style are set up anew for each language, so whatever one call does to
        // them cannot reach the next.
        std::wstring line = L"C:\\%QIKO_EXEC_MISSING%\\nothing.exe /a";
        std::wstring folder = m_folder.path();
        std::int32_t style = 1;
        EXPECT_FALSE(launcher.ExecuteCommand(LaunchOwner{}, line, folder, style, L""));
        Pump(300);
        auto texts = boxes.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], std::wstring(english ? L"Program not found:" : L"Programm nicht gefunden:") +
                                L"\r\nC:\\nowhere\\nothing.exe /a");
        EXPECT_EQ(boxes.Titles()[0], QIKO_PROGRAM_TITLE_W);
    }
    // No record means that neither attempt started the recorder.
    EXPECT_FALSE(ReadRecord(RecordFile()).has_value());
}

// A line far longer than any path reaches no system call that cannot take it: it is refused as
// naming no program, whether or not it has blanks in it.
TEST_F(ExecuteTest, CommandLineLongerThanAnyPathTellsProgramNotFound) {
    state.IsEnglish = true;
    for (const std::wstring& line0 : {std::wstring(40000, L'a'), L"C:\\" + std::wstring(1100, L'x') + L" /arg",
                                      std::wstring(20000, L'a') + L" " + std::wstring(20000, L'b')}) {
        SCOPED_TRACE(line0.size());
        BoxWatcher boxes;
        std::wstring line = line0;
        std::wstring folder = m_folder.path();
        std::int32_t style = 1;
        EXPECT_FALSE(launcher.ExecuteCommand(LaunchOwner{}, line, folder, style, L""));
        Pump(300);
        auto texts = boxes.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].starts_with(L"Program not found:\r\n")) << "the message does not say so";
    }
    EXPECT_FALSE(ReadRecord(RecordFile()).has_value());
}

// The bar's side of a failed start: how often the foreground was handed back, and whether one of
// this process's message boxes was still open at that moment.
int g_handBacks = 0;
bool g_boxOpenAtHandBack = false;

// Handed to the launcher as the bar's callback. The flag is only ever switched on here, so a later
// call without a box cannot hide an earlier one with a box. Both globals outlive a test and must
// be reset before the start.
void CountHandBack() {
    ++g_handBacks;
    BoxSearch search{GetCurrentProcessId(), nullptr};
    EnumWindows(FindOwnBox, reinterpret_cast<LPARAM>(&search));
    g_boxOpenAtHandBack = g_boxOpenAtHandBack || search.found != nullptr;
}

TEST_F(ExecuteTest, FailedStartShowsItsMessageOverTheBarAndHandsTheForegroundBackOnce) {
    state.IsEnglish = true;
    HWND bar = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"bar", WS_POPUP | WS_VISIBLE, 100, 0, 300, 20,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(bar, nullptr);
    g_handBacks = 0;
    g_boxOpenAtHandBack = false;
    struct Seen {
        int boxes = 0;
        std::wstring text;
        HWND owner = nullptr;
    } seen;
    // Only this flag is shared while both threads run: seen is written by the watcher and read
    // after the join.
    std::atomic<bool> done{false};
    // Reads the box and its owner, then answers it, while the test's thread waits in it.
    std::thread watcher([&] {
        while (!done) {
            BoxSearch search{GetCurrentProcessId(), nullptr};
            EnumWindows(FindOwnBox, reinterpret_cast<LPARAM>(&search));
            if (search.found) {
                ++seen.boxes;
                wchar_t text[1024] = {};
                // The text of a system message box sits in the control with this id.
                GetDlgItemTextW(search.found, 0xFFFF, text, 1024);
                seen.text = text;
                seen.owner = GetWindow(search.found, GW_OWNER);
                // Posted, because the box belongs to the test's thread and the watcher must not
                // wait for it.
                PostMessageW(search.found, WM_COMMAND, IDOK, 0);
                // Leaves the answered box time to disappear; found again, it would be counted
                // twice.
                Sleep(200);
            }
            Sleep(20);
        }
    });
    std::wstring line = m_folder / L"missing.exe";
    std::wstring folder = m_folder.path();
    std::int32_t style = 1;
    EXPECT_FALSE(launcher.ExecuteCommand(LaunchOwner{bar, CountHandBack}, line, folder, style, L""));
    // The watcher keeps looking during this time, so a second box that came late would still be
    // counted.
    Pump(300);
    done = true;
    watcher.join();

    EXPECT_EQ(seen.boxes, 1);
    EXPECT_EQ(seen.text, L"Program not found:\r\n" + line);
    EXPECT_EQ(seen.owner, bar) << "the box belongs to the bar";
    EXPECT_EQ(g_handBacks, 1) << "the foreground goes back once";
    EXPECT_FALSE(g_boxOpenAtHandBack) << "and only after the box was closed";
    DestroyWindow(bar);
}

TEST_F(ExecuteTest, ItemThatFailsToStartLeavesNoForcedStateArmed) {
    BoxWatcher boxes;
    // 103 is style 3 with the forcing offset of 100, and a successful start leaves the request
    // armed until it is applied.
    Run(Recorder(), m_folder.path(), 0, 103);
    EXPECT_TRUE(launcher.ForcedStyle().armed);
    // The failed start must also clear the request left by the first one; otherwise
    // ApplyForcedStyle would still find it armed.
    Run(m_folder / L"missing.exe", m_folder.path(), 0, 103);
    EXPECT_FALSE(launcher.ForcedStyle().armed);
    Pump(300);
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST_F(ExecuteTest, FileWithoutAssociationTellsTheShellsReason) {
    const std::wstring document = m_folder / L"notes.qikonoassoc";
    { UniqueFile f(CreateFileW(document.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)); }
    BoxWatcher boxes;
    std::wstring line = document;
    std::wstring folder = m_folder.path();
    std::int32_t style = 1;
    EXPECT_FALSE(launcher.ExecuteCommand(LaunchOwner{}, line, folder, style, L""));
    Pump(300);
    auto texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 1u);
    // The reason after the prefix is not compared, as its wording may differ between systems; it
    // only has to be there.
    const std::wstring prefix = L"Error executing '" + document + L"'\r\n";
    EXPECT_EQ(texts[0].substr(0, prefix.size()), prefix) << texts[0];
    EXPECT_GT(texts[0].size(), prefix.size()) << "the shell's reason is missing";
}

// A button that cannot start says which one it is and where its command line is corrected; the
// run dialog's texts and the other lists' items keep the bare reason.
TEST_F(ExecuteTest, FailedButtonNamesTheButtonAndWhereToCorrectIt) {
    SetEnvironmentVariableW(L"QIKO_EXEC_MISSING", L"nowhere");
    const std::wstring document = m_folder / L"notes.qikonoassoc";
    { UniqueFile f(CreateFileW(document.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)); }
    struct Case {
        const wchar_t* what;
        std::wstring path;
        std::wstring reasonStart;  // the bare reason begins so
    };
    const Case cases[] = {
        {L"missing program", L"C:\\%QIKO_EXEC_MISSING%\\nothing.exe /a",
         L"Program not found:\r\nC:\\nowhere\\nothing.exe /a"},
        {L"no association", L"\"" + document + L"\"", L"Error executing '"},
    };
    for (const Case& c : cases) {
        for (bool english : {true, false}) {
            SCOPED_TRACE(std::wstring(c.what) + (english ? L" en" : L" de"));
            state.IsEnglish = english;
            BoxWatcher boxes;
            Run(c.path, m_folder.path());
            Pump(300);
            auto texts = boxes.Texts();
            ASSERT_EQ(texts.size(), 1u);
            const std::wstring head = english ? L"The button \"Recorder\" could not be started:\r\n"
                                              : L"Der Button \"Recorder\" konnte nicht gestartet werden:\r\n";
            const std::wstring tail =
                english ? L"\r\n\r\nCheck the command line in the item editor: Ctrl+click the button."
                        : L"\r\n\r\nPr\u00FCfen Sie die Befehlszeile im Editor: Strg+Klick auf den Button.";
            ASSERT_TRUE(texts[0].starts_with(head)) << texts[0];
            EXPECT_TRUE(texts[0].ends_with(tail)) << texts[0];
            if (english) EXPECT_TRUE(texts[0].substr(head.size()).starts_with(c.reasonStart)) << texts[0];
            EXPECT_EQ(texts[0].find(L"\r\n\r\n\r\n"), std::wstring::npos)
                << "a reason ending in a line break";
        }
    }
    // A main-menu item is no button: the reason alone, as the run dialog shows it.
    state.IsEnglish = true;
    Item item;
    item.Desc = L"Menu entry";
    item.Path = cases[0].path;
    item.Style = 1;
    state.Lists[kMainMenuList].Clear();
    state.Lists[kMainMenuList].AddItem(item);
    BoxWatcher boxes;
    launcher.ExecuteItem(LaunchOwner{}, kMainMenuList, 0, false);
    Pump(300);
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{cases[0].reasonStart});
    EXPECT_FALSE(ReadRecord(RecordFile()).has_value());
}

TEST(GetErrorText, NamesTheMissingAssociationAndSystemCodesOnly) {
    // 31 is the shell's SE_ERR_NOASSOC and has a text of the program's own in both languages. The
    // text for 2 is not compared word for word, just checked to be present and trimmed.
    EXPECT_EQ(GetErrorText(31, true), L"No link for this type of file");
    EXPECT_EQ(GetErrorText(31, false), L"Keine Verkn\u00FCpfung f\u00FCr diesen Dateityp");
    const std::wstring fileNotFound = GetErrorText(2, true);
    EXPECT_FALSE(fileNotFound.empty());
    EXPECT_EQ(fileNotFound, TrimNul(fileNotFound)) << "no blanks or NUL left around the text";
    // Codes without a text give an empty string: 32 right after the last known one, a negative one
    // and a large one.
    EXPECT_EQ(GetErrorText(32, true), L"");
    EXPECT_EQ(GetErrorText(-1, true), L"");
    EXPECT_EQ(GetErrorText(1000, true), L"");
}

TEST_F(ExecuteTest, ActivateBringsTheRunningWindowForwardInsteadOfStartingAgain) {
    SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", L"30000");
    Run(Recorder(), m_folder.path());
    auto running = WaitForWindows(m_title, 1);
    ASSERT_EQ(running.size(), 1u);
    // The first record must have been written before it is deleted; arriving later, it would look
    // like a second start.
    ASSERT_TRUE(WaitForRecord(RecordFile()).has_value());
    DeleteFileW(RecordFile().c_str());

    // Another window takes the front, as the user's work would.
    HWND other = CreateWindowExW(0, L"STATIC", L"Qiko exec other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    ForceForeground(other);
    Pump(200);
    ASSERT_NE(GetForegroundWindow(), running[0]);

    // No cycle is open from here on, so the open one found at the end comes from this activation.
    launcher.CloseActivationCycle();
    Run(Recorder(), m_folder.path(), 1);
    // Long enough for a second instance started by mistake to show its window and write its
    // record.
    Pump(1500);
    EXPECT_EQ(GetForegroundWindow(), running[0]);
    EXPECT_FALSE(ReadRecord(RecordFile()).has_value()) << "a second instance was started";
    EXPECT_EQ(WindowsTitled(m_title).size(), 1u);
    EXPECT_TRUE(launcher.Cycle().open);
    DestroyWindow(other);
}

TEST_F(ExecuteTest, RepeatedActivationStepsThroughTheProgramsWindows) {
    SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", L"30000");
    Run(Recorder(), m_folder.path());
    ASSERT_EQ(WaitForWindows(m_title, 1).size(), 1u);
    // With activate at 0 a running window is ignored and a second instance starts.
    Run(Recorder(), m_folder.path());
    auto running = WaitForWindows(m_title, 2);
    ASSERT_EQ(running.size(), 2u);
    // The window of a program just started exists before its thread reads messages, and it
    // cannot be brought to the front until then: a user's second click comes later than this.
    for (HWND w : running) ASSERT_NE(SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr), 0);
    Pump(300);

    launcher.CloseActivationCycle();
    std::vector<HWND> fronts;
    // Two windows and three presses must give the order A, B, A: the second press moves on and the
    // third comes back round.
    for (int press = 0; press < 3; ++press) {
        Run(Recorder(), m_folder.path(), 1);
        Pump(600);
        fronts.push_back(GetForegroundWindow());
    }
    EXPECT_NE(fronts[0], fronts[1]);
    EXPECT_EQ(fronts[0], fronts[2]);
    for (HWND f : fronts) EXPECT_TRUE(f == running[0] || f == running[1]);
    EXPECT_EQ(WindowsTitled(m_title).size(), 2u) << "activation started another instance";
}

TEST_F(ExecuteTest, ActivationOfClosedProgramStartsItAnew) {
    SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", L"30000");
    Run(Recorder(), m_folder.path());
    ASSERT_EQ(WaitForWindows(m_title, 1).size(), 1u);
    Run(Recorder(), m_folder.path(), 1);  // opens the cycle on the running window
    CloseTitled(m_title);
    // The first start's record would otherwise pass for the new one.
    DeleteFileW(RecordFile().c_str());
    Run(Recorder(), m_folder.path(), 1);  // the remembered window is gone
    EXPECT_TRUE(WaitForRecord(RecordFile()).has_value());
    EXPECT_EQ(WaitForWindows(m_title, 1).size(), 1u);
}

TEST_F(ExecuteTest, ShortcutItemStartsItsTargetInItsFolderWithItsShowCommandInsteadOfTheForcedState) {
    TempFolder work{L"qiko exec link work"};
    const std::wstring link = m_folder / L"recorder.lnk";
    ShortcutFields fields;
    fields.target = Recorder();
    fields.workingFolder = work.path();
    fields.showCommand = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(CreateShortcut(L"test", link, fields));
    if (!FindExecutableFor(link, L"", state.AppPath).fromShortcut)
        GTEST_SKIP() << "the shell resolves shortcuts itself; the item keeps its own fields";

    // A forced style looks the program up before the start; the shortcut's own line, folder and
    // show command then replace the item's, and the start splits that line.
    Run(link, m_folder.path(), 0, 102);
    auto record = WaitForRecord(RecordFile());
    ASSERT_TRUE(record.has_value());
    EXPECT_NE(Lower((*record)[L"cmd"]).find(L"qiko_recorder.exe"), std::wstring::npos) << (*record)[L"cmd"];
    EXPECT_EQ(WithoutSlash((*record)[L"cwd"]), WithoutSlash(work.path()));
    // The show command as the shortcut reader gives it back (Wine keeps only some).
    const auto stored = ReadShortcut(link);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*record)[L"show"], std::to_wstring(stored->showCommand));
    EXPECT_FALSE(launcher.ForcedStyle().armed) << "the shortcut's show command is no forced state";
}

// The window stands above the other in the Z order.
bool StandsAbove(HWND wnd, HWND other) {
    for (HWND below = GetWindow(wnd, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
        if (below == other) return true;
    return false;
}

UniqueWindow Popup(DWORD exStyle, RECT r) {
    return UniqueWindow(CreateWindowExW(exStyle, L"STATIC", L"", WS_POPUP | WS_VISIBLE, r.left, r.top,
                                        r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr));
}

TEST_F(ExecuteTest, BarLeavesTheTopmostLayerForAFullscreenProgramInFrontAndTakesItsTopOtherwise) {
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const DWORD topmostTool = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    UniqueWindow bar = Popup(topmostTool, {0, 0, 400, 20});
    UniqueWindow cover = Popup(topmostTool, {100, 0, 300, 100});  // another program's topmost window
    UniqueWindow game = Popup(0, screen);
    ASSERT_TRUE(bar && cover && game);
    HWND ordinary = CreateWindowExW(0, L"STATIC", L"Qiko exec ordinary", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200,
                                    200, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(ordinary, nullptr);
    UniqueWindow ownsOrdinary(ordinary);
    const auto topmost = [&] { return (GetWindowLongW(bar.get(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    struct Case {
        const char* what;
        HWND front;
        bool barTopmostBefore, coverAboveBefore;
        bool barTopmostAfter;
    } cases[] = {
        {"ordinary window in front, bar out of the layer", ordinary, false, false, true},
        {"ordinary window in front, bar under another topmost window", ordinary, true, true, true},
        {"ordinary window in front, bar already on top", ordinary, true, false, true},
        {"fullscreen program in front, bar topmost", game.get(), true, false, false},
        {"fullscreen program in front, bar already out of the layer", game.get(), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowZOrder(bar.get(), c.barTopmostBefore ? HWND_TOPMOST : HWND_NOTOPMOST);
        if (c.coverAboveBefore) SetWindowZOrder(cover.get(), HWND_TOPMOST);
        for (int i = 0; i < 150 && GetForegroundWindow() != c.front; ++i) {
            ForceForeground(c.front);
            Pump(20);
        }
        ASSERT_EQ(GetForegroundWindow(), c.front) << "set-up: the window did not come to the front";
        ASSERT_EQ(topmost(), c.barTopmostBefore);
        DeleteFileW(RecordFile().c_str());
        Run(Recorder(), m_folder.path(), 0, 1, {}, bar.get());
        ASSERT_TRUE(WaitForRecord(RecordFile()).has_value());
        EXPECT_EQ(topmost(), c.barTopmostAfter);
        // In the layer it stands above every other window; out of it, below every topmost one.
        if (c.barTopmostAfter)
            EXPECT_TRUE(StandsAbove(bar.get(), cover.get()));
        else
            EXPECT_TRUE(StandsAbove(cover.get(), bar.get()));
    }
}

TEST_F(ExecuteTest, ForcedMaximizeIsAppliedToTheNewWindowOnce) {
    SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", L"30000");
    Run(Recorder(), m_folder.path(), 0, 103);
    ASSERT_TRUE(launcher.ForcedStyle().armed);
    auto running = WaitForWindows(m_title, 1);
    ASSERT_EQ(running.size(), 1u);
    // The shell hook would call this on every window event; here the test does.
    const auto end = Clock::now() + std::chrono::seconds(5);
    // The new window may not be ready at the first call, so the call is repeated until the request
    // disarms or five seconds have passed.
    while (launcher.ForcedStyle().armed && Clock::now() < end) {
        launcher.ApplyForcedStyle();
        Pump(50);
    }
    EXPECT_FALSE(launcher.ForcedStyle().armed);
    EXPECT_TRUE(IsZoomed(running[0]));

    // Once applied, the request is gone: the user may restore the window.
    ShowWindow(running[0], SW_RESTORE);
    // With nothing armed this call must leave the restored window alone.
    launcher.ApplyForcedStyle();
    Pump(100);
    EXPECT_FALSE(IsZoomed(running[0]));

    // A start below 100 disarms a pending request.
    SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", nullptr);
    // 101 arms a request that nothing applies, so it is still pending when the plain start with
    // style 1 follows.
    Run(Recorder(), m_folder.path(), 0, 101);
    EXPECT_TRUE(launcher.ForcedStyle().armed);
    Run(Recorder(), m_folder.path(), 0, 1);
    EXPECT_FALSE(launcher.ForcedStyle().armed);
}

}  // namespace
