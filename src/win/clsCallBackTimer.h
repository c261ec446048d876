#pragma once
#include <windows.h>

#include <cstddef>

#include "win/timer_table.h"

// Window-less thread timers (SetTimer without a window) whose expiry calls a timer procedure.
// The procedure is the key: at most one entry each. Runs on the user-interface thread only;
// the procedures are called while that thread dispatches messages.
class clsCallBackTimer {
public:
    constexpr clsCallBackTimer() noexcept = default;
    clsCallBackTimer(const clsCallBackTimer&) = delete;
    clsCallBackTimer& operator=(const clsCallBackTimer&) = delete;

    // Starts a new timer; 0 and no change when the procedure already has one. The procedure
    // finds its context through Context: the system hands a window-less timer nothing of its own.
    UINT_PTR CreateTimer(UINT intervalMs, TIMERPROC callback, void* context = nullptr) noexcept;
    // Restarts the procedure's timer with a new interval; the new id, 0 when absent.
    UINT_PTR ChangeInterval(TIMERPROC callback, UINT intervalMs) noexcept;
    // Stops the timer and forgets it; safe from inside the procedure itself.
    void DeleteTimer(TIMERPROC callback) noexcept;
    // Stops the timer, keeping its entry and interval.
    void DisableTimer(TIMERPROC callback) noexcept;
    // Starts the timer afresh with its stored interval; the new id, 0 when absent.
    UINT_PTR EnableTimer(TIMERPROC callback) noexcept;
    UINT_PTR RestartTimer(TIMERPROC callback) noexcept { return EnableTimer(callback); }
    // Stops every timer, last entry first, and empties the table (shutdown).
    void StopAll() noexcept { m_table.StopAll(); }

    std::size_t Count() const noexcept { return m_table.Count(); }
    bool Contains(TIMERPROC callback) const noexcept { return m_table.Contains(Key(callback)); }
    // The running timer's id; 0 when stopped or absent.
    UINT_PTR TimerId(TIMERPROC callback) const noexcept { return m_table.TimerId(Key(callback)); }
    UINT Interval(TIMERPROC callback) const noexcept { return m_table.Interval(Key(callback)); }
    // What the procedure's timer was made with; null when absent.
    void* Context(TIMERPROC callback) const noexcept {
        return reinterpret_cast<void*>(m_table.Context(Key(callback)));
    }

private:
    class Win32Timers final : public TimerPlatform {
    public:
        std::uintptr_t Start(std::uint32_t intervalMs, std::uintptr_t key) noexcept override;
        void Stop(std::uintptr_t id) noexcept override;
    };
    static std::uintptr_t Key(TIMERPROC callback) noexcept {
        return reinterpret_cast<std::uintptr_t>(callback);
    }

    // Declared first: the table stops its timers through it when destroyed.
    Win32Timers m_platform;
    TimerTable m_table{m_platform};
};

// The program's one timer table; constant-initialised, so it is there before any code runs.
extern clsCallBackTimer CallBackTimers;
