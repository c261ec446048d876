#include "app/shutdown.h"
#include "app/commands.h"

#include <windows.h>

#include "app/program.h"
#include "win/callback_guard.h"
#include "win/clsCallBackTimer.h"
#include "bar/frm_buttons.h"
#include "bar/frm_buttons_show_hide.h"

namespace {

BOOL CALLBACK CloseOtherWindow(HWND wnd, LPARAM) noexcept {
    return Guarded(TRUE, [&]() -> BOOL {
        if (wnd != BarWnd && IsWindowVisible(wnd)) PostMessageW(wnd, WM_CLOSE, 0, 0);
        return TRUE;
    });
}

}  // namespace

void RunShutdown(Program& program) {
    ProgramState& state = program.state;
    if (state.Exiting) return;
    state.Exiting = true;
    CallBackTimers.StopAll();
    StopBarTimers();
    if (state.SavePending) program.settings.SaveActive(BarSaveContext());
    program.autostart.RunAutoclose();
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
    program.shellHook.Remove();
}
