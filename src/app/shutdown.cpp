#include "app/shutdown.h"

#include <windows.h>

#include "app/program.h"
#include "win/callback_guard.h"
#include "win/clsCallBackTimer.h"
#include "bar/frm_buttons.h"

namespace {

// lp: the bar window, which closes itself.
BOOL CALLBACK CloseOtherWindow(HWND wnd, LPARAM lp) noexcept {
    return Guarded(TRUE, [&]() -> BOOL {
        // Posted, so the enumeration does not wait for a window to close; the request is handled
        // when messages are next dispatched.
        if (wnd != reinterpret_cast<HWND>(lp) && IsWindowVisible(wnd)) PostMessageW(wnd, WM_CLOSE, 0, 0);
        return TRUE;
    });
}

}  // namespace

void CloseOtherWindows(HWND bar) {
    EnumThreadWindows(GetCurrentThreadId(), CloseOtherWindow, reinterpret_cast<LPARAM>(bar));
}

void RunShutdown(Program& program, frmButtons& bar) {
    ProgramState& state = program.state;
    if (state.Exiting) return;
    state.Exiting = true;
    CallBackTimers.StopAll();
    bar.StopBarTimers();
    if (state.SavePending) program.settings.SaveActive(program.BarSaveContext());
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
    CloseOtherWindows(bar.Window());
    program.menus.DestroyAll();
    program.shellHook.Remove();
}
