#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/program.h"
#include "win/foreground.h"
#include "win/system_version.h"
#include "bar/frm_buttons.h"
#include "core/program_state.h"
#include "../bar/bar_test_peer.h"
#include "../test_support.h"
#include "win/win_handles.h"

namespace {

// Without a backslash rfind gives npos and the whole path comes back; "C:\out\a.dll" gives
// "C:\out".
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

// Ends when done() holds or the time is up, without telling which, so callers test their condition
// again afterwards. The unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to
// 0x10 is 32 ms.
void Pump(DWORD ms, const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

// Stays 0 for a window that is already gone, which matches no started process.
DWORD ProcessOf(HWND wnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    return pid;
}

TEST(SystemFlags, FollowTheRealVersion) {
    struct Case {
        SystemVersion v;
        // nt4 and w95 mark one version, while w2000 and xp mean that version or a newer one of the
        // NT family: 6.0 sets both. lock is off only for Windows 95 and NT 4.
        bool nt, nt4, w2000, xp, w95, lock;
    } cases[] = {
        {{1, 4, 0}, false, false, false, false, true, false},   // Windows 95
        {{1, 4, 10}, false, false, false, false, false, true},  // Windows 98
        {{2, 4, 0}, true, true, false, false, false, false},    // NT 4
        {{2, 5, 0}, true, false, true, false, false, true},     // 2000
        {{2, 5, 1}, true, false, true, true, false, true},      // XP
        {{2, 6, 0}, true, false, true, true, false, true},      // Vista: newer than XP, too
        {{2, 10, 0}, true, false, true, true, false, true},     // Windows 10 and 11
    };
    for (const auto& c : cases) {
        const SystemFlags f = SystemFlagsOf(c.v);
        EXPECT_EQ(f.IsNT, c.nt) << c.v.major << "." << c.v.minor;
        EXPECT_EQ(f.IsNT4, c.nt4) << c.v.major << "." << c.v.minor;
        EXPECT_EQ(f.IsWin2000, c.w2000) << c.v.major << "." << c.v.minor;
        EXPECT_EQ(f.IsWinXP, c.xp) << c.v.major << "." << c.v.minor;
        EXPECT_EQ(f.IsWin95, c.w95) << c.v.major << "." << c.v.minor;
        EXPECT_EQ(f.ForegroundLock, c.lock) << c.v.major << "." << c.v.minor;
        EXPECT_EQ(f.MajorVersion, c.v.major);
    }
    EXPECT_TRUE(SystemFlagsOf(ReadSystemVersion()).IsWinXP);  // Wine reports a current Windows
}

TEST(RecentForegroundWindows, SkipWindowsThatAreGone) {
    HWND a = CreateWindowExW(0, L"STATIC", L"a", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND b = CreateWindowExW(0, L"STATIC", L"b", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(a && b);
    ForegroundHistory history;
    EXPECT_EQ(history.Last(), nullptr);
    history.SetLast(a);
    history.SetLast(b);
    EXPECT_EQ(history.Last(), b);
    // The newest entry is now a dead handle, so Last() has to fall back to the older window.
    DestroyWindow(b);
    EXPECT_EQ(history.Last(), a);
    // Null hides the older entry: a still exists here, yet Last() no longer returns it.
    history.SetLast(nullptr);
    EXPECT_EQ(history.Last(), nullptr);
    DestroyWindow(a);
}

// The real bar window, made in this process: its start sequence installs the global hook.
class BarWithHook : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramState& state = m_program.state;
        state.Sys = SystemFlagsOf(ReadSystemVersion());
        state.AppPath = FolderOf(BuildOutputPath(QIKO_HOOK_DLL));
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test programs running side by side from sharing a settings file.
        state.IniPath = std::wstring(temp) + L"qiko-app-test-" + std::to_wstring(GetCurrentProcessId()) + L".ini";
        ASSERT_TRUE(frmButtons::RegisterClasses(GetModuleHandleW(nullptr)));
        m_bar = std::make_unique<frmButtons>(m_program.commands, state);
        bar = m_bar->Create(GetModuleHandleW(nullptr));
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, so bar may still be null here.
        if (IsWindow(bar)) DestroyWindow(bar);
        m_program.shellHook.Remove();
        DeleteFileW(m_program.state.IniPath.c_str());
    }
    HWND bar = nullptr;
    // Declared before m_program, whose initializer takes it: members are built in order of
    // declaration.
    ProgramState m_state;
    Program m_program{m_state};
    std::unique_ptr<frmButtons> m_bar;  // gone before the host it was made for
};

TEST_F(BarWithHook, WindowOfAnotherProcessReachesTheNotificationHandling) {
    ASSERT_NE(m_program.shellHook.Hook(), nullptr) << "the library did not load from " << std::string(QIKO_HOOK_DLL);
    ASSERT_NE(m_bar->NotifyWindow(), nullptr);
    ASSERT_EQ(GetParent(m_bar->NotifyWindow()), bar);

    std::wstring peer = BuildOutputPath(QIKO_HOOK_PEER);
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write to the command line, so it needs a buffer of its own; the quotes
    // keep a path with spaces together.
    std::wstring commandLine = L"\"" + peer + L"\"";
    ASSERT_TRUE(CreateProcessW(peer.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                               &pi));
    UniqueKernelHandle process(pi.hProcess), thread(pi.hThread);

    const unsigned long before = m_bar->WindowNotificationCount();
    // Windows of other processes may be reported as well, so the wait goes on until the last one
    // belongs to the peer.
    Pump(10000, [&] { return m_bar->LastNotifiedWindow() && ProcessOf(m_bar->LastNotifiedWindow()) == pi.dwProcessId; });
    HWND peerWindow = m_bar->LastNotifiedWindow();
    ASSERT_TRUE(peerWindow && ProcessOf(peerWindow) == pi.dwProcessId);
    EXPECT_GT(m_bar->WindowNotificationCount(), before);
    // The notice may be about the peer's input-method window; close its main window.
    HWND peerMain = FindWindowW(L"QikoHookPeer", nullptr);
    // FindWindowW searches by class name alone; the process id makes sure that this run's peer
    // gets closed.
    ASSERT_TRUE(peerMain && ProcessOf(peerMain) == pi.dwProcessId);
    PostMessageW(peerMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process.get(), 10000), WAIT_OBJECT_0);
}

TEST_F(BarWithHook, ShowsAtTheTopEdgeWithoutTakingTheFocus) {
    RECT rc;
    // On a screen 1920 wide with a caption button width of 36, the right edge is expected at 1920
    // - (3 * 36 + 4) = 1808.
    ASSERT_TRUE(GetWindowRect(bar, &rc));
    EXPECT_EQ(rc.top, 0);  // shown at once: the machine has been up for minutes
    // The row ends the standard gap left of the screen's right edge.
    EXPECT_EQ(rc.right, GetSystemMetrics(SM_CXSCREEN) - (3 * GetSystemMetrics(SM_CXSIZE) + 4));
    EXPECT_TRUE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    EXPECT_TRUE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Without this class style a quick second click arrives as another button-down message, not as
    // a double click.
    EXPECT_FALSE(GetClassLongW(bar, GCL_STYLE) & CS_DBLCLKS);
    EXPECT_NE(GetForegroundWindow(), bar);
}

}  // namespace

// A change of the lists made beside the bar reaches everything built from them in one call: the
// row, the main menu's entries, the hotkeys (whose identifiers follow the buttons' count) and
// the save a second later.
TEST_F(BarWithHook, ListsChangedRebuildsTheRowTheMenusAndTheHotkeysAndAsksForTheSave) {
    ProgramState& state = m_program.state;
    frmButtonsTestPeer peer(*m_bar);
    const int widthBefore = peer.BarWidth;
    const int entriesBefore = m_program.menus.MainMenu().Entries().Count();
    const std::size_t hotkeysBefore = m_program.hotkeys.Ids().size();
    Item button;
    button.Desc = L"New";
    button.Path = L"notepad.exe";
    button.Icon = L"**5";
    button.Hotkey = 0x077A;  // Ctrl+Alt+Shift+F11, which no other test takes
    state.Lists[kButtonList].AddItem(button);
    Item entry;
    entry.Desc = L"Menu entry";
    entry.Path = L"notepad.exe";
    state.Lists[kMainMenuList].AddItem(entry);
    state.SavePending = false;

    m_program.ListsChanged(ListBit(kButtonList) | ListBit(kMainMenuList));

    EXPECT_EQ(peer.BarWidth, widthBefore + peer.ButWidth) << "the row was not built anew";
    EXPECT_GT(m_program.menus.MainMenu().Entries().Count(), entriesBefore) << "the main menu lacks the entry";
    EXPECT_EQ(m_program.hotkeys.Ids().size(), hotkeysBefore + 1) << "the new button's hotkey was not registered";
    EXPECT_TRUE(state.SavePending);

    // Only the menu lists: the row stays as it is.
    const int width = peer.BarWidth;
    state.Lists[kMainMenuList].AddItem(entry);
    m_program.ListsChanged(ListBit(kMainMenuList));
    EXPECT_EQ(peer.BarWidth, width);
}
