/*
 * Checks how running programs and their windows are found, using real processes and windows.
 * PeerProcess starts a second program and waits until its window is visible, while OwnWindows
 * creates a main, an owned and a hidden window inside the test process. Both waits pump messages,
 * so windows of the test thread keep responding. Paths are compared through ProgramKey, which
 * makes letter case and short names irrelevant. Process counts are held against a system snapshot
 * with a small tolerance, since processes come and go during the test.
 */
#include "win/processes.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <array>
#include <string>

#include "../test_support.h"
#include "win/win_handles.h"

namespace {

// If the call fails the zeroed buffer gives an empty string, which SameFile refuses as its first
// path.
std::wstring OwnExe() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// An empty first path never matches, so a lookup that found nothing cannot equal another empty
// result.
bool SameFile(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && ProgramKey(a) == ProgramKey(b);
}

// Handles the thread's messages for about the given time; the loop body runs at least once, even
// for 0.
void PumpFor(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        // With no handles given, the wait ends on new input or after 10 ms, so the loop does not
        // spin and still notices its end time.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount64() < end);
}

// The hook tests' peer: another program with one visible top-level window, ended on scope exit.
class PeerProcess {
public:
    // A constructor cannot use the ASSERT macros, so a failed start is only recorded and window()
    // stays null. Tests must assert window() before they go on.
    PeerProcess() {
        // Quoted because CreateProcessW gets no separate program name and would otherwise try to
        // split the path at its spaces.
        std::wstring commandLine = L"\"" + m_exe + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        // CreateProcessW may write into the command line, so it gets the buffer of a local string
        // and not a constant.
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info)) {
            ADD_FAILURE() << "could not start the peer, error " << GetLastError();
            return;
        }
        m_process.reset(info.hProcess);
        // Owned only so that the thread handle is closed at the end of the constructor.
        UniqueKernelHandle thread(info.hThread);
        m_id = info.dwProcessId;
        // Waits until the peer is idle, for 10 seconds at most. That does not promise a window, so
        // the loop below looks for one for up to 15 seconds more.
        WaitForInputIdle(m_process.get(), 10000);
        for (ULONGLONG deadline = GetTickCount64() + 15000; !m_window && GetTickCount64() < deadline;) {
            HWND w = FindWindowW(L"QikoHookPeer", nullptr);
            DWORD pid = 0;
            // FindWindowW searches by class over the whole desktop and may return the window of
            // another running peer, so the process id has to match as well.
            if (w) GetWindowThreadProcessId(w, &pid);
            if (w && pid == m_id && IsWindowVisible(w))
                m_window = w;
            else
                PumpFor(50);
        }
        EXPECT_NE(m_window, nullptr) << "the peer's window did not appear";
    }
    ~PeerProcess() {
        // The close request lets the peer end by itself. If it has not ended after 5 seconds, or
        // never had a window to ask, it is terminated.
        if (m_window) PostMessageW(m_window, WM_CLOSE, 0, 0);
        if (m_process && WaitForSingleObject(m_process.get(), 5000) != WAIT_OBJECT_0)
            TerminateProcess(m_process.get(), 1);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    const std::wstring& exe() const { return m_exe; }
    DWORD id() const { return m_id; }
    HWND window() const { return m_window; }

private:
    // Initialised before the constructor body runs, which builds the command line from it.
    std::wstring m_exe = BuildOutputPath(QIKO_PEER);
    UniqueKernelHandle m_process;
    DWORD m_id = 0;
    HWND m_window = nullptr;
};

// Top-level windows of the test itself: a normal one, a dialog-like popup it owns, a hidden one.
class OwnWindows : public ::testing::Test {
protected:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept {
        return DefWindowProcW(w, m, wp, lp);
    }
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QikoProcessTestWindow";
        RegisterClassW(&wc);
        const DWORD normal = WS_OVERLAPPEDWINDOW;
        // Created first, because the next window needs its handle as owner.
        m_main.reset(CreateWindowExW(0, wc.lpszClassName, L"Process test main", normal, 50, 50, 300, 200,
                                     nullptr, nullptr, wc.hInstance, nullptr));
        // For a popup the parent argument names the owner, so this stays a top-level window and is
        // met when those are enumerated.
        m_owned.reset(CreateWindowExW(0, wc.lpszClassName, L"Process test owned",
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU, 80, 80, 200, 120, m_main.get(),
                                      nullptr, wc.hInstance, nullptr));
        // Same style as the main window but never shown, so visibility is what sets the two apart.
        m_hidden.reset(CreateWindowExW(0, wc.lpszClassName, L"Process test hidden", normal, 60, 60, 300, 200,
                                       nullptr, nullptr, wc.hInstance, nullptr));
        ASSERT_TRUE(m_main && m_owned && m_hidden);
        // Shown without activation, so the test does not take the focus from whatever is in front.
        ShowWindow(m_main.get(), SW_SHOWNOACTIVATE);
        ShowWindow(m_owned.get(), SW_SHOWNOACTIVATE);
        PumpFor(100);
    }
    UniqueWindow m_owned, m_main, m_hidden;  // the owned one goes first
};

// Window and process id must match in the same entry; the right window under a wrong process does
// not count.
bool Holds(const std::vector<TaskWindowEntry>& list, HWND w, DWORD pid) {
    return std::any_of(list.begin(), list.end(),
                       [&](const TaskWindowEntry& e) { return e.window == w && e.processId == pid; });
}

TEST(ProcessList, ListsAStartedProgramWithItsFileAndCountsIt) {
    PeerProcess peer;
    ASSERT_NE(peer.window(), nullptr);
    // Taken after the peer's window has appeared, so the peer is surely running. The iterators
    // found below point into this list, so it must not change afterwards.
    std::vector<ProcessEntry> list = EnumerateProcesses();
    auto find = [&](DWORD id) {
        return std::find_if(list.begin(), list.end(), [id](const ProcessEntry& e) { return e.id == id; });
    };
    auto peerEntry = find(peer.id());
    ASSERT_NE(peerEntry, list.end()) << "the peer is not listed";
    EXPECT_TRUE(SameFile(peerEntry->name, peer.exe()))
        << "listed as " << std::string(peerEntry->name.begin(), peerEntry->name.end());
    // A std::wstring can carry a NUL inside, for instance from an API buffer taken at full length.
    EXPECT_EQ(peerEntry->name.find(L'\0'), std::wstring::npos);
    auto ownEntry = find(GetCurrentProcessId());
    ASSERT_NE(ownEntry, list.end());
    EXPECT_TRUE(SameFile(ownEntry->name, OwnExe()));

    // The count is every process the system reports, not a capped or sampled figure.
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    ASSERT_TRUE(snapshot);
    long inSnapshot = 0;
    PROCESSENTRY32W e{};
    // Process32FirstW fails unless the structure's size is filled in.
    e.dwSize = sizeof e;
    for (BOOL ok = Process32FirstW(snapshot.get(), &e); ok; ok = Process32NextW(snapshot.get(), &e))
        ++inSnapshot;
    const long counted = CountProcesses();
    // At least the test itself and the peer are running.
    EXPECT_GE(counted, 2);
    EXPECT_NEAR(counted, inSnapshot, 3) << "other tests may start or end a process in between";
    EXPECT_NEAR(static_cast<long>(list.size()), counted, 3);
}

TEST(ProgramWindows, FindsTheWindowsOfAStartedProgramAndItsProgram) {
    PeerProcess peer;
    ASSERT_NE(peer.window(), nullptr);
    std::array<HWND, 20> list{};

    // A title counts only at the start or the end of the window text and in the same letter case.
    // An empty title accepts the window, but an empty program finds nothing.
    struct Case {
        const char* what;
        std::wstring program;
        const wchar_t* title;
        bool found;
    } cases[] = {
        {"by its path", peer.exe(), L"", true},
        {"by its path in other letter case", ProgramKey(peer.exe()), L"", true},
        {"title at the start", peer.exe(), L"Qiko hook", true},
        {"title at the end", peer.exe(), L"hook peer", true},
        {"title in the middle", peer.exe(), L"hook", false},
        {"title in other case", peer.exe(), L"qiko hook peer", false},
        {"another program", OwnExe(), L"", false},
        {"no program", L"", L"", false},
    };
    for (const Case& c : cases) {
        list.fill(nullptr);
        // The result is the number of places filled, so the search below stops there and not at
        // the end of the array.
        std::size_t n = FindProgramWindows(list, c.program, c.title);
        const bool has = std::find(list.begin(), list.begin() + n, peer.window()) != list.begin() + n;
        EXPECT_EQ(has, c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(n, 1u) << c.what << ": the peer has one window";
        }
    }
    // A list of one place holds one window at most.
    std::array<HWND, 1> one{};
    EXPECT_EQ(FindProgramWindows(one, peer.exe(), L""), 1u);
    EXPECT_EQ(one[0], peer.window());

    EXPECT_TRUE(SameFile(GetExeNameOfWindow(peer.window()), peer.exe()));
    // GetExeOfWindow returns the finished key, so it is compared directly, while
    // GetExeNameOfWindow above needs SameFile.
    EXPECT_EQ(GetExeOfWindow(peer.window()), ProgramKey(peer.exe()));
    EXPECT_FALSE(IsNtvdmWindow(peer.window(), true));
    EXPECT_TRUE(Holds(CollectTaskWindows(false), peer.window(), peer.id()));
}

TEST_F(OwnWindows, OwnedAndHiddenWindowsAreListedOnlyAsTheRulesSay) {
    const DWORD self = GetCurrentProcessId();
    std::vector<TaskWindowEntry> visible = CollectTaskWindows(false);
    // The argument true adds hidden windows; the owned one stays out in both lists.
    std::vector<TaskWindowEntry> all = CollectTaskWindows(true);
    EXPECT_TRUE(Holds(visible, m_main.get(), self));
    EXPECT_FALSE(Holds(visible, m_owned.get(), self)) << "a window with a visible owner is no task window";
    EXPECT_FALSE(Holds(all, m_owned.get(), self));
    EXPECT_FALSE(Holds(visible, m_hidden.get(), self));
    EXPECT_TRUE(Holds(all, m_hidden.get(), self));

    EXPECT_TRUE(SameFile(GetExeNameOfWindow(m_main.get()), OwnExe()));
    // The process is the same as for the main window, yet owned and hidden windows give an empty
    // name, as does a null handle.
    EXPECT_EQ(GetExeNameOfWindow(m_owned.get()), L"");
    EXPECT_EQ(GetExeNameOfWindow(m_hidden.get()), L"");
    EXPECT_EQ(GetExeOfWindow(m_owned.get()), L"");
    EXPECT_EQ(GetExeNameOfWindow(nullptr), L"");

    // Without a title only visible windows count; a title lets hidden ones in.
    std::array<HWND, 20> list{};
    std::size_t n = FindProgramWindows(list, OwnExe(), L"");
    EXPECT_NE(std::find(list.begin(), list.begin() + n, m_main.get()), list.begin() + n);
    EXPECT_EQ(std::find(list.begin(), list.begin() + n, m_hidden.get()), list.begin() + n);
    list.fill(nullptr);
    // The full title fits just one of the three windows, so the count must be exactly 1.
    n = FindProgramWindows(list, OwnExe(), L"Process test hidden");
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(list[0], m_hidden.get());
    EXPECT_FALSE(IsNtvdmWindow(m_main.get(), true));
}

TEST(ProgramKey, SameFileInLongShortAndOtherCaseFormsGivesOneKey) {
    const std::wstring exe = OwnExe();
    wchar_t shortPath[MAX_PATH] = {};
    // On a volume without short names this returns the long path, and the comparison then holds
    // trivially.
    ASSERT_GT(GetShortPathNameW(exe.c_str(), shortPath, MAX_PATH), 0u);
    std::wstring lower = exe;
    CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
    EXPECT_EQ(ProgramKey(exe), ProgramKey(shortPath));
    EXPECT_EQ(ProgramKey(exe), ProgramKey(lower));
    EXPECT_EQ(ProgramKey(L""), L"");
    // A file that is gone still has a key, so an item naming it finds no foreign window.
    EXPECT_EQ(ProgramKey(L"c:\\gone\\prog.exe"), L"C:\\GONE\\PROG.EXE");
}

TEST(VdmTask, SystemWithoutVirtualDosMachineNamesNoTask) {
    // 64-bit systems (and Wine here) have no virtual DOS machine; the name passes through.
    EXPECT_EQ(FindVdmTask(GetCurrentProcessId()), L"");
    // With no task found, the process id has no influence and the given path comes back unchanged.
    EXPECT_EQ(VdmTaskName(L"C:\\x\\prog.exe", 1234), L"C:\\x\\prog.exe");
}

}  // namespace
