#pragma once
#include <windows.h>

class frmButtons;

extern UINT ShellHookMsg;       // the registered "SHELLHOOK" message
extern HMODULE HookDll;         // Qiko.dll, null when not loaded
extern HHOOK ShellHook;         // the installed hook, null when none
extern bool ConfigCommandRunning;  // a main-menu command runs: no re-activation of the last window
extern int HotkeyModifiers;     // modifier bits of the last hotkey: 1 Alt, 2 Ctrl, 4 Shift

// Makes the bar hear about top-level windows created or activated anywhere: the shell's message
// reaches bar, the library's notifications its hidden child notify.
void InstallShellHook(HWND bar, HWND notify);
void RemoveShellHook();
// What the bar does when such a window appears or comes to the front.
void HandleWindowNotification(frmButtons& bar, HWND window, bool fromLibrary);
// A WM_HOTKEY at the bar window.
void OnHotkeyMessage(HWND bar, WPARAM id, LPARAM lp);
