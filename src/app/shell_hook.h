#pragma once
#include <windows.h>

extern UINT ShellHookMsg;       // the registered "SHELLHOOK" message
extern HMODULE HookDll;         // Qiko.dll, null when not loaded
extern HHOOK ShellHook;         // the installed hook, null when none
extern bool ConfigCommandRunning;  // a main-menu command runs: no re-activation of the last window
extern int HotkeyModifiers;     // modifier bits of the last hotkey: 1 Alt, 2 Ctrl, 4 Shift

// Makes the bar hear about top-level windows created or activated anywhere.
void InstallShellHook(HWND bar);
void RemoveShellHook();
// What the bar does when such a window appears or comes to the front.
void HandleWindowNotification(HWND window, bool fromLibrary);
// A WM_HOTKEY at the bar window.
void OnHotkeyMessage(WPARAM id, LPARAM lp);
