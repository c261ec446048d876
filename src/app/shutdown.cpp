#include "app/shutdown.h"

#include <windows.h>

#include "app/autostart.h"
#include "app/program_start.h"
#include "app/shell_hook.h"
#include "bar/clsCallBackTimer.h"
#include "bar/frmButtons.h"
#include "core/program_state.h"
#include "core/settings_win.h"

namespace {

BOOL CALLBACK CloseOtherWindow(HWND wnd, LPARAM) noexcept {
    if (wnd != BarWnd && IsWindowVisible(wnd)) PostMessageW(wnd, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

void RunShutdown() {
    if (Exiting) return;
    Exiting = true;
    CallBackTimers.StopAll();
    StopBarTimers();
    if (OwnProcess) {
        CloseHandle(OwnProcess);
        OwnProcess = nullptr;
    }
    if (SavePending) SaveActiveINI();
    RunAutoclose();
    for (int i = 0; i < 100; ++i) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    EnumThreadWindows(GetCurrentThreadId(), CloseOtherWindow, 0);
    // The owner-drawn menus are destroyed here.
    RemoveShellHook();
}
