#include "app/shell_hook.h"

#include "win/message_box.h"
#include "win/system_library.h"

namespace {

using SetValuesShellFn = HHOOK(WINAPI*)(HWND, HHOOK);

// Systems before XP deliver the same notifications through the shell's own message.
void RegisterWithShell(HWND bar) {
    using RegisterShellHookFn = BOOL(WINAPI*)(HWND, DWORD);
    // The program imports shell32, so it is loaded already.
    if (auto fn = GetProc<RegisterShellHookFn>(GetModuleHandleW(L"shell32.dll"), MAKEINTRESOURCEA(181))) fn(bar, 1);
}

}  // namespace

void ShellHookLink::InstallLibraryHook(HWND notify, const std::wstring& programFolder) {
    // By full path from the program's folder only, never through the search path. Its own
    // imports are known system libraries, so the altered search finds nothing beside it.
    const std::wstring path = programFolder + L"\\Qiko.dll";
    m_library.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!m_library) {
        ShowMessage(nullptr, L"Unable to load Qiko.DLL", MB_ICONERROR | MB_OK);
        return;
    }
    m_proc = GetProc<HOOKPROC>(m_library.get(), "ShellProc");
    auto setValues = GetProc<SetValuesShellFn>(m_library.get(), "SetValuesShell");
    if (!m_proc || !setValues) {
        ShowMessage(nullptr, L"Unable to find entry point in Qiko.DLL", MB_ICONERROR | MB_OK);
        m_library.reset();
        m_proc = nullptr;
        return;
    }
    m_hook.reset(SetWindowsHookExW(WH_SHELL, m_proc, m_library.get(), 0));
    // The values are in place before the first notification can use them.
    if (m_hook) setValues(notify, m_hook.get());
}

void ShellHookLink::Install(HWND bar, HWND notify, bool isWinXP, const std::wstring& programFolder) {
    m_message = RegisterWindowMessageW(L"SHELLHOOK");
    if (!isWinXP)
        RegisterWithShell(bar);
    else
        InstallLibraryHook(notify, programFolder);
}

void ShellHookLink::Remove() {
    if (m_hook) {
        m_hook.reset();
        Sleep(10);
        // A hook of the own thread, set and removed at once, makes the system
        // let go of the library in the other processes sooner.
        if (HHOOK local = SetWindowsHookExW(WH_SHELL, m_proc, m_library.get(), GetCurrentThreadId())) {
            Sleep(10);
            UnhookWindowsHookEx(local);
        }
    }
    m_library.reset();
    m_proc = nullptr;
}
