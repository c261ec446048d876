/*
 * Holds back the bar's first appearance after boot until the system looks settled.
 * ScheduleFirstShow either shows the bar at once or starts a timer, whose callback finds the
 * IdleWait through the timer's context and calls Tick. Tick compares each set of readings with the
 * previous one.
 */
#include "app/idle_wait.h"

#include <windows.h>

#include "win/callback_guard.h"
#include "win/clsCallBackTimer.h"
#include "bar/frm_buttons.h"
#include "core/options.h"
#include "win/win_handles.h"
#include "win/processes.h"

namespace {

using IdleReadings = IdleWait::Readings;

// Returning TRUE keeps the enumeration going; counter is the address of the long being counted up.
BOOL CALLBACK CountWindow(HWND, LPARAM counter) noexcept {
    return Guarded(FALSE, [&]() -> BOOL {
        ++*reinterpret_cast<long*>(counter);
        return TRUE;
    });
}

IdleReadings TakeReadings() {
    IdleReadings r;
    EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&r.windows));
    wchar_t windows[MAX_PATH];
    ULARGE_INTEGER available{}, total{}, free{};
    // The Ex form takes any folder of the drive, not only its root.
    if (GetWindowsDirectoryW(windows, MAX_PATH) && GetDiskFreeSpaceExW(windows, &available, &total, &free))
        r.freeKb = free.QuadPart / 1024;
    r.processes = CountProcesses();
    return r;
}

}  // namespace

// The timer is looked up by its callback, so it is deleted only if it still points to this object,
// which it must not outlive.
IdleWait::~IdleWait() {
    if (CallBackTimers.Context(WaitForIdleTick) == this) CallBackTimers.DeleteTimer(WaitForIdleTick);
}

void IdleWait::Tick() {
    ++m_ticks;
    IdleReadings now = TakeReadings();
    const bool settled = now == m_previous;
    m_previous = now;
    // Two equal readings in a row end the wait; 16 ticks of 2000 ms cap it at about 32 seconds.
    if (settled || m_ticks >= 16) {
        CallBackTimers.DeleteTimer(WaitForIdleTick);
        if (m_bar) m_bar->FirstShow();
    }
}

void CALLBACK WaitForIdleTick(HWND, UINT, UINT_PTR, DWORD) noexcept {
    Guarded([] {
        if (auto* wait = static_cast<IdleWait*>(CallBackTimers.Context(WaitForIdleTick)))
            wait->Tick();
        else
            CallBackTimers.DeleteTimer(WaitForIdleTick);
    });
}

// 180000 ms is three minutes of uptime.
void IdleWait::ScheduleFirstShow(frmButtons& bar, const Options& options) {
    // Right after boot the system is still busy starting; the bar can wait.
    if (GetTickCount64() >= 180000 || !options.W4Idle) {
        bar.FirstShow();
        return;
    }
    m_bar = &bar;
    // The first tick compares with these default readings, so settling normally takes two ticks.
    m_previous = IdleReadings{};
    m_ticks = 0;
    CallBackTimers.CreateTimer(2000, WaitForIdleTick, this);
}
