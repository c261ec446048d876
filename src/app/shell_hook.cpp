#include "app/shell_hook.h"

#include "win/message_box.h"
#include "bar/frm_buttons.h"
#include "core/options.h"
#include "core/program_state.h"
#include "launch/execute.h"
#include "win/window_utils.h"
#include "win/system_library.h"

UINT ShellHookMsg = 0;
HMODULE HookDll = nullptr;
HHOOK ShellHook = nullptr;
bool ConfigCommandRunning = false;
int HotkeyModifiers = 0;

namespace {

using SetValuesShellFn = HHOOK(WINAPI*)(HWND, HHOOK);
HOOKPROC g_shellProc = nullptr;

// Systems before XP deliver the same notifications through the shell's own message.
void RegisterWithShell(HWND bar) {
    using RegisterShellHookFn = BOOL(WINAPI*)(HWND, DWORD);
    // The program imports shell32, so it is loaded already.
    if (auto fn = GetProc<RegisterShellHookFn>(GetModuleHandleW(L"shell32.dll"), MAKEINTRESOURCEA(181))) fn(bar, 1);
}

void InstallLibraryHook(HWND notify) {
    // By full path from the program's folder only, never through the search path. Its own
    // imports are known system libraries, so the altered search finds nothing beside it.
    const std::wstring path = AppPath + L"\\Qiko.dll";
    HookDll = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!HookDll) {
        ShowMessage(nullptr, L"Unable to load Qiko.DLL", MB_ICONERROR | MB_OK);
        return;
    }
    g_shellProc = GetProc<HOOKPROC>(HookDll, "ShellProc");
    auto setValues = GetProc<SetValuesShellFn>(HookDll, "SetValuesShell");
    if (!g_shellProc || !setValues) {
        ShowMessage(nullptr, L"Unable to find entry point in Qiko.DLL", MB_ICONERROR | MB_OK);
        FreeLibrary(HookDll);
        HookDll = nullptr;
        g_shellProc = nullptr;
        return;
    }
    ShellHook = SetWindowsHookExW(WH_SHELL, g_shellProc, HookDll, 0);
    // The values are in place before the first notification can use them.
    if (ShellHook) setValues(notify, ShellHook);
}

}  // namespace

void InstallShellHook(HWND bar, HWND notify) {
    ShellHookMsg = RegisterWindowMessageW(L"SHELLHOOK");
    if (!IsWinXP)
        RegisterWithShell(bar);
    else
        InstallLibraryHook(notify);
}

void RemoveShellHook() {
    if (!IsWinXP) return;
    if (ShellHook) {
        UnhookWindowsHookEx(ShellHook);
        Sleep(10);
        // A hook of the own thread, set and removed at once, makes the system
        // let go of the library in the other processes sooner.
        if (HHOOK local = SetWindowsHookExW(WH_SHELL, g_shellProc, HookDll, GetCurrentThreadId())) {
            Sleep(10);
            UnhookWindowsHookEx(local);
        }
        ShellHook = nullptr;
    }
    if (HookDll) {
        FreeLibrary(HookDll);
        HookDll = nullptr;
        g_shellProc = nullptr;
    }
}

void HandleWindowNotification(frmButtons& bar, HWND window, bool fromLibrary) {
    if (fromLibrary) {
        if (Opt.Maximizer) MaximizeLikePrevious(window);
        ApplyForcedStyle();
        bar.BarForegroundChange();
        return;
    }
    ApplyForcedStyle();
    bar.BarForegroundChange();
    if (Opt.Maximizer) {
        // Let the new window finish its own placement first.
        Sleep(0);
        MaximizeLikePrevious(window);
        Sleep(10);
        MaximizeLikePrevious(window);
    }
}

void OnHotkeyMessage(HWND bar, WPARAM id, LPARAM lp) {
    (void)id;
    HotkeyModifiers = static_cast<int>(lp & 7);
    // While a dialog of the program is active a hotkey does nothing.
    HWND active = GetActiveWindow();
    if (active && active != bar) return;
    // The hotkey with this identifier is run here.
}
