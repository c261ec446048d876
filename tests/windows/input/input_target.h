#pragma once
// The form of another process that the paste and typing tests send into.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "../test_support.h"
#include "win/win_handles.h"

namespace {

inline std::wstring OwnFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring file(path, n);
    return file.substr(0, file.find_last_of(L'\\'));
}

class InputTarget {
public:
    // More arguments after the title: see input_target.cpp.
    explicit InputTarget(const std::wstring& title = L"Qiko input target " +
                                                     std::to_wstring(GetCurrentProcessId()),
                         const std::wstring& arguments = L"") {
        const std::wstring exe = OwnFolder() + L"\\input_target.exe";
        std::wstring commandLine = L"\"" + exe + L"\" \"" + title + L"\"";
        if (!arguments.empty()) commandLine += L" " + arguments;
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &info)) {
            ADD_FAILURE() << "could not start the target program, error " << GetLastError();
            return;
        }
        m_process.reset(info.hProcess);
        UniqueKernelHandle thread(info.hThread);
        WaitForInputIdle(m_process.get(), 5000);
        for (int i = 0; i < 500 && !m_wnd; ++i) {
            m_wnd = FindWindowW(L"QikoInputTarget", title.c_str());
            if (!m_wnd) Sleep(20);
        }
        EXPECT_NE(m_wnd, nullptr) << "the target's window did not appear";
    }
    ~InputTarget() {
        if (m_wnd) PostMessageW(m_wnd, WM_CLOSE, 0, 0);
        if (m_process && WaitForSingleObject(m_process.get(), 5000) != WAIT_OBJECT_0)
            TerminateProcess(m_process.get(), 1);
    }
    InputTarget(const InputTarget&) = delete;
    InputTarget& operator=(const InputTarget&) = delete;

    HWND window() const { return m_wnd; }
    // 1 the one-line edit box, 2 the multi-line one, 3 the rich edit box, 4 the late reader's
    // own field (late and slow targets only).
    HWND field(int n) const { return GetDlgItem(m_wnd, n); }
    std::wstring text(int n) const {
        wchar_t buffer[1024] = {};
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(field(n), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                            &copied);
        return std::wstring(buffer);
    }
    // Brings the form to the front with the focus in field n.
    void focus(int n) const {
        for (int i = 0; i < 50 && GetForegroundWindow() != m_wnd; ++i) {
            SetForegroundWindow(m_wnd);
            Sleep(20);
        }
        ASSERT_EQ(GetForegroundWindow(), m_wnd) << "set-up: the target did not come to the front";
        const DWORD own = GetCurrentThreadId(), theirs = GetWindowThreadProcessId(m_wnd, nullptr);
        // The form's activation, when it comes late, hands the focus to its first field again.
        GUITHREADINFO info{sizeof info};
        for (int i = 0; i < 20; ++i) {
            AttachThreadInput(own, theirs, TRUE);
            SetFocus(field(n));
            AttachThreadInput(own, theirs, FALSE);
            Sleep(50);
            if (GetGUIThreadInfo(theirs, &info) && info.hwndFocus == field(n)) break;
        }
        ASSERT_EQ(info.hwndFocus, field(n)) << "set-up: field " << n << " did not get the focus";
    }

private:
    UniqueKernelHandle m_process;
    HWND m_wnd = nullptr;
};

// Waits until the condition holds, at most the time given.
template <typename Condition>
bool Eventually(Condition condition, int milliseconds = 3000) {
    // With the default of 3000 this makes 150 checks; the one after the loop covers the last 20
    // ms.
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (condition()) return true;
        Pump(20);
    }
    return condition();
}

}  // namespace
