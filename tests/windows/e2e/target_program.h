#pragma once
// The form of another process that pasted and typed texts go to, for the tests that paste into it.
#include "e2e_support.h"

#include <optional>
#include <string>
#include <utility>

namespace e2e {

// The form of another process the texts go to (input_target.exe of the input tests): field 1 a
// one-line edit box, 2 a multi-line one, 3 a rich edit box; Tab moves between them.
class TargetProgram {
public:
    static std::optional<TargetProgram> Start() {
        const std::wstring exe = WindowsPath(QIKO_INPUT_TARGET_EXE);
        const std::wstring title = L"Qiko e2e target " + std::to_wstring(GetCurrentProcessId());
        std::wstring commandLine = L"\"" + exe + L"\" \"" + title + L"\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info))
            return std::nullopt;
        CloseHandle(info.hThread);
        TargetProgram target{UniqueKernelHandle(info.hProcess)};
        WaitUntil(
            [&] {
                target.m_wnd = FindWindowW(L"QikoInputTarget", title.c_str());
                return target.m_wnd != nullptr;
            },
            10000);
        if (!target.m_wnd) return std::nullopt;
        return target;
    }
    TargetProgram(TargetProgram&&) noexcept = default;
    ~TargetProgram() {
        if (!m_process) return;
        if (m_wnd) PostMessageW(m_wnd, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(m_process.get(), 5000) != WAIT_OBJECT_0) TerminateProcess(m_process.get(), 1);
    }

    HWND Window() const { return m_wnd; }
    HWND Field(int n) const { return GetDlgItem(m_wnd, n); }
    std::wstring Text(int n) const {
        wchar_t buffer[1024]{};
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(Field(n), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                            2000, &copied);
        return buffer;
    }
    void Clear() const {
        for (int n = 1; n <= 3; ++n)
            SendMessageTimeoutW(Field(n), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_ABORTIFHUNG,
                                2000, nullptr);
    }
    // A click into field n, as the user puts the caret there: the form comes to the front with the
    // focus in that field.
    bool ClickInto(int n) const {
        const auto rect = WindowRect(Field(n));
        if (!rect) return false;
        const int x = (rect->left + rect->right) / 2, y = (rect->top + rect->bottom) / 2;
        MovePointer(x, y);
        Sleep(100);
        HeldClick(x, y);
        return WaitUntil([&] { return GetForegroundWindow() == m_wnd && FocusIn() == Field(n); }, 3000);
    }
    // The focused window of the form's thread.
    HWND FocusIn() const {
        GUITHREADINFO info{sizeof info};
        return GetGUIThreadInfo(GetWindowThreadProcessId(m_wnd, nullptr), &info) ? info.hwndFocus : nullptr;
    }

private:
    explicit TargetProgram(UniqueKernelHandle process) : m_process(std::move(process)) {}
    UniqueKernelHandle m_process;
    HWND m_wnd = nullptr;
};

}  // namespace e2e
