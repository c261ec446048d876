#include "app/shutdown.h"
#include "app/commands.h"

#include <windows.h>

#include "app/autostart.h"
#include "win/callback_guard.h"
#include "win/process_settings.h"
#include "app/shell_hook.h"
#include "win/clsCallBackTimer.h"
#include "bar/frm_buttons.h"
#include "core/program_state.h"
#include "win/settings_win.h"

namespace {

// lp: the bar window, which closes itself.
BOOL CALLBACK CloseOtherWindow(HWND wnd, LPARAM lp) noexcept {
    return Guarded(TRUE, [&]() -> BOOL {
        if (wnd != reinterpret_cast<HWND>(lp) && IsWindowVisible(wnd)) PostMessageW(wnd, WM_CLOSE, 0, 0);
        return TRUE;
    });
}

}  // namespace

void RunShutdown(frmButtons& bar, const LaunchOwner& owner) {
    if (Exiting) return;
    Exiting = true;
    CallBackTimers.StopAll();
    bar.StopBarTimers();
    CloseOwnProcess();
    if (SavePending) SaveActiveINI(BarSaveContext(bar));
    RunAutoclose(owner);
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
    EnumThreadWindows(GetCurrentThreadId(), CloseOtherWindow, reinterpret_cast<LPARAM>(bar.Window()));
    // The owner-drawn menus are destroyed here.
    RemoveShellHook();
}
