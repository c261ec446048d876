#include "bar/timer_procs.h"

#include "win/callback_guard.h"
#include "win/clsCallBackTimer.h"

void CALLBACK DelayedUnload(HWND, UINT, UINT_PTR, DWORD) noexcept {
    Guarded([] {
        HWND bar = static_cast<HWND>(CallBackTimers.Context(DelayedUnload));
        // Gone from the table first: the shutdown stops all callback timers and must not meet this one.
        CallBackTimers.DeleteTimer(DelayedUnload);
        // Sent, not posted: the shutdown runs now, from this message, as a close of the bar would.
        if (bar && IsWindow(bar)) SendMessageW(bar, WM_CLOSE, 0, 0);
    });
}
