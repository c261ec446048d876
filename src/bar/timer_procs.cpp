#include "bar/timer_procs.h"

#include "bar/clsCallBackTimer.h"

namespace {
HWND g_unloadTarget = nullptr;
}

void SetDelayedUnloadTarget(HWND bar) noexcept {
    g_unloadTarget = bar;
}

void CALLBACK DelayedUnload(HWND, UINT, UINT_PTR, DWORD) noexcept {
    // Gone from the table first: the shutdown stops all callback timers and must not meet this one.
    CallBackTimers.DeleteTimer(DelayedUnload);
    // Sent, not posted: the shutdown runs now, from this message, as a close of the bar would.
    if (g_unloadTarget && IsWindow(g_unloadTarget)) SendMessageW(g_unloadTarget, WM_CLOSE, 0, 0);
}
