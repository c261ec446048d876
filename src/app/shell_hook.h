#pragma once
#include <windows.h>

#include <string>

#include "win/win_handles.h"

// The link that makes the bar hear about top-level windows created or activated anywhere: the
// shell's own message before XP, the hook library Qiko.dll from XP on.
class ShellHookLink {
public:
    ShellHookLink() = default;
    ~ShellHookLink() { Remove(); }
    ShellHookLink(const ShellHookLink&) = delete;
    ShellHookLink& operator=(const ShellHookLink&) = delete;

    // The library is loaded from programFolder by its full path; notify is the window its
    // notifications go to. Failures are told to the user.
    void Install(HWND bar, HWND notify, bool isWinXP, const std::wstring& programFolder);
    void Remove();

    // The registered "SHELLHOOK" message.
    UINT Message() const noexcept { return m_message; }
    // The installed hook, null when none.
    HHOOK Hook() const noexcept { return m_hook.get(); }

private:
    void InstallLibraryHook(HWND notify, const std::wstring& programFolder);

    UINT m_message = 0;
    // Declared first: the hook goes before the library it lives in.
    UniqueModule m_library;
    UniqueHook m_hook;
    HOOKPROC m_proc = nullptr;
};
