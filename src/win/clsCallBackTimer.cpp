/*
 * Binds the timer table to the Win32 timer calls. The procedure's address, turned into an integer,
 * is the table's key, and Start turns that key back into the procedure for SetTimer.
 */
#include "win/clsCallBackTimer.h"

std::uintptr_t clsCallBackTimer::Win32Timers::Start(std::uint32_t intervalMs, std::uintptr_t key) noexcept {
    // Without a window the system picks the id; the procedure is called from DispatchMessage.
    return SetTimer(nullptr, 0, intervalMs, reinterpret_cast<TIMERPROC>(key));
}

void clsCallBackTimer::Win32Timers::Stop(std::uintptr_t id) noexcept {
    KillTimer(nullptr, id);
}

UINT_PTR clsCallBackTimer::CreateTimer(UINT intervalMs, TIMERPROC callback, void* context) noexcept {
    // A null procedure would become key 0, and SetTimer would then post WM_TIMER messages with
    // nothing to call.
    if (!callback) return 0;
    return m_table.CreateTimer(intervalMs, Key(callback), reinterpret_cast<std::uintptr_t>(context));
}

UINT_PTR clsCallBackTimer::ChangeInterval(TIMERPROC callback, UINT intervalMs) noexcept {
    return m_table.ChangeInterval(Key(callback), intervalMs);
}

void clsCallBackTimer::DeleteTimer(TIMERPROC callback) noexcept {
    m_table.DeleteTimer(Key(callback));
}

void clsCallBackTimer::DisableTimer(TIMERPROC callback) noexcept {
    m_table.DisableTimer(Key(callback));
}

UINT_PTR clsCallBackTimer::EnableTimer(TIMERPROC callback) noexcept {
    return m_table.EnableTimer(Key(callback));
}

constinit clsCallBackTimer CallBackTimers;
