#include "app/idle_wait.h"

#include <windows.h>

#include "core/program_state.h"
#include "win/callback_guard.h"
#include "win/clsCallBackTimer.h"
#include "bar/frm_buttons.h"
#include "core/options.h"
#include "win/win_handles.h"
#include "win/processes.h"

namespace {

struct IdleReadings {
    long windows = 0;
    unsigned long long freeKb = 0;
    long processes = 0;
    bool operator==(const IdleReadings&) const = default;
};

IdleReadings g_previous;
int g_ticks = 0;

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

void CALLBACK WaitForIdleTick(HWND, UINT, UINT_PTR, DWORD) noexcept {
    Guarded([] {
        ++g_ticks;
        IdleReadings now = TakeReadings();
        const bool settled = now == g_previous;
        g_previous = now;
        if (settled || g_ticks >= 16) {
            auto* bar = static_cast<frmButtons*>(CallBackTimers.Context(WaitForIdleTick));
            CallBackTimers.DeleteTimer(WaitForIdleTick);
            if (bar) bar->FirstShow();
        }
    });
}

void ScheduleFirstShow(frmButtons& bar) {
    // Right after boot the system is still busy starting; the bar can wait.
    if (GetTickCount64() >= 180000 || !Opt.W4Idle) {
        bar.FirstShow();
        return;
    }
    g_previous = IdleReadings{};
    g_ticks = 0;
    CallBackTimers.CreateTimer(2000, WaitForIdleTick, &bar);
}
