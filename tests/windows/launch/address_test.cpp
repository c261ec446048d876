// Addresses reach the shell as written, and an item that activates its running program steps
// through all of that program's windows.
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "execute_support.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "core/lists.h"
#include "core/options.h"
#include "win/win_handles.h"
#include "launch/execute.h"
#include "launch/path_rules.h"
#include "win/window_utils.h"

namespace {

using execute_support::OwnFolder;
using execute_support::OwnPath;
using execute_support::WaitForRecord;
using execute_support::WindowsTitled;

using Clock = std::chrono::steady_clock;

bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    UniqueRegKey owner(key);
    return true;
}

bool WriteString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    UniqueRegKey owner(key);
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// A URL protocol whose open command is the recorder, in the machine's and the user's classes
// (Wine's HKEY_CLASSES_ROOT shows only the machine's), removed again with the test.
class TestProtocol {
public:
    TestProtocol(std::wstring scheme, const std::wstring& handler) : m_key(L"Software\\Classes\\" + scheme) {
        m_existed = KeyExists(HKEY_LOCAL_MACHINE, m_key) || KeyExists(HKEY_CURRENT_USER, m_key);
        if (m_existed) return;  // someone's real handler: not ours to replace
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            m_ok =
                WriteString(root, m_key, nullptr, L"URL:Qiko test protocol") &&
                WriteString(root, m_key, L"URL Protocol", L"") &&
                WriteString(root, m_key + L"\\shell\\open\\command", nullptr, L"\"" + handler + L"\" \"%1\"");
            if (!m_ok) return;
        }
    }
    ~TestProtocol() {
        if (m_existed) return;
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_key.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str());
    }
    bool existed() const { return m_existed; }
    bool ok() const { return m_ok; }

private:
    std::wstring m_key;
    bool m_existed = false;
    bool m_ok = false;
};

void RunItem(Launcher& launcher, ProgramState& state, const std::wstring& path, const std::wstring& folder,
             int activate, const std::wstring& title) {
    Item item;
    item.Desc = L"Address";
    item.Path = path;
    item.WrkDir = folder;
    item.Activate = static_cast<std::uint8_t>(activate);
    item.Style = 1;
    item.Title = title;
    state.Lists[kButtonList].Clear();
    state.Lists[kButtonList].AddItem(item);
    launcher.ExecuteItem(LaunchOwner{}, kButtonList, 0, false);
}

TEST(ExecuteAddress, AddressWithBlanksQueryAndFragmentReachesItsHandlerWhole) {
    ProgramState state;
    ForegroundHistory foreground;
    Launcher launcher{state, foreground};
    TempFolder folder{L"qiko address"};
    const std::wstring recorder = folder / L"qiko_recorder.exe";
    ASSERT_TRUE(CopyFileW((OwnFolder() + L"\\qiko_recorder.exe").c_str(), recorder.c_str(), FALSE));
    const std::wstring recordFile = folder / L"record.txt";
    SetEnvironmentVariableW(L"QIKO_RECORDER_OUT", recordFile.c_str());
    SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", nullptr);

    // nntp is one of the schemes the executor takes for an address; a scheme of our own would
    // be split at its blank like any command line.
    TestProtocol protocol(L"nntp", recorder);
    if (protocol.existed()) GTEST_SKIP() << "nntp has a real handler here";
    ASSERT_TRUE(protocol.ok());

    const std::wstring address = L"nntp://host/a b?x=1&y=2#f";
    ASSERT_TRUE(IsUrl(address));
    RunItem(launcher, state, address, folder.path(), 0, L"");
    auto record = WaitForRecord(recordFile);
    ASSERT_TRUE(record.has_value()) << "the handler was not started";
    const std::wstring cmd = (*record)[L"cmd"];
    // The handler's own command is "recorder" "%1": the address must be that one argument.
    const std::wstring expected = L"\"" + address + L"\"";
    ASSERT_GE(cmd.size(), expected.size()) << cmd;
    EXPECT_EQ(cmd.substr(cmd.size() - expected.size()), expected) << cmd;
    SetEnvironmentVariableW(L"QIKO_RECORDER_OUT", nullptr);
}

TEST(ExecuteAddress, PlainWebAddressesAreAddressesAndOtherTextIsNot) {
    // Only asked, never started: a browser must not open during the tests.
    for (const wchar_t* address : {L"http://example.com/a b?x=1&y=2#f", L"HTTPS://example.com",
                                   L"www.example.com", L"mailto:someone@example.com", L"ftp.example.com/x y"})
        EXPECT_TRUE(IsUrl(address)) << address;
    for (const wchar_t* other : {L"C:\\Windows\\notepad.exe http://example.com", L"qikotest://host/a b",
                                 L"example.com", L" http://example.com"})
        EXPECT_FALSE(IsUrl(other)) << other;
}

TEST(ExecuteActivation, ThreePressesWithinFiveSecondsVisitThreeWindowsThenTheFirstAgain) {
    ProgramState state;
    state.StartTime.Tick = GetTickCount();
    ForegroundHistory foreground;
    Launcher launcher{state, foreground};
    // The running program is this test itself, in three windows with the item's title. Should
    // the search fail, the start runs only a harmless listing of the tests.
    const std::wstring title = L"Qiko three windows " + std::to_wstring(GetCurrentProcessId());
    std::vector<HWND> windows;
    for (int i = 0; i < 3; ++i) {
        HWND wnd =
            CreateWindowExW(0, L"STATIC", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60 + 40 * i,
                            60 + 40 * i, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(wnd, nullptr);
        windows.push_back(wnd);
    }
    HWND other = CreateWindowExW(0, L"STATIC", L"Qiko three other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400,
                                 300, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    ForceForeground(other);
    Pump(200);
    ASSERT_EQ(GetForegroundWindow(), other);

    ASSERT_EQ(WindowsTitled(title).size(), 3u);

    launcher.CloseActivationCycle();
    const auto start = Clock::now();
    std::vector<HWND> fronts;
    for (int press = 0; press < 4; ++press) {
        RunItem(launcher, state, L"\"" + OwnPath() + L"\" --gtest_list_tests", OwnFolder(), 1, title);
        Pump(300);
        fronts.push_back(GetForegroundWindow());
    }
    ASSERT_LT(Clock::now() - start, std::chrono::seconds(5)) << "the presses took too long to share a cycle";

    for (int press = 0; press < 3; ++press)
        EXPECT_NE(std::find(windows.begin(), windows.end(), fronts[press]), windows.end())
            << "press " << press << " brought no window of the program forward";
    EXPECT_EQ(std::set<HWND>(fronts.begin(), fronts.begin() + 3).size(), 3u) << "a window was visited twice";
    EXPECT_EQ(fronts[3], fronts[0]) << "the fourth press did not return to the first window";
    EXPECT_TRUE(launcher.Cycle().open);

    EXPECT_EQ(WindowsTitled(title).size(), 3u) << "activation started another instance";

    for (HWND wnd : windows) DestroyWindow(wnd);
    DestroyWindow(other);
    Pump(100);
}

}  // namespace
