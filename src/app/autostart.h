#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "core/program_state.h"
#include "launch/execute.h"

// The autostart list's run after the start, one item per timer expiry, and the autoclose list's
// run inside the shutdown.
class AutostartRun {
public:
    // owner gives the window the items' failure boxes belong to, when they run.
    AutostartRun(ProgramState& state, Launcher& launcher, std::function<LaunchOwner()> owner) noexcept
        : m_state(state), m_launcher(launcher), m_owner(std::move(owner)) {}
    // Stops a run still going.
    ~AutostartRun();
    AutostartRun(const AutostartRun&) = delete;
    AutostartRun& operator=(const AutostartRun&) = delete;

    // Decides at the end of the start sequence whether the autostart list runs, and arms its timer.
    void Start();
    // Runs the autoclose list, unless the user skips it.
    void RunAutoclose();
    // The index of the next autostart item.
    std::int32_t NextIndex() const noexcept { return m_next; }

private:
    friend void CALLBACK AutostartTick(HWND, UINT, UINT_PTR, DWORD) noexcept;
    void Step();
    void RunListItem(int list, std::int32_t index);

    ProgramState& m_state;
    Launcher& m_launcher;
    std::function<LaunchOwner()> m_owner;
    std::int32_t m_next = 0;
};

// Timer procedure of the callback timer table: starts the next autostart item and re-arms itself
// until the list is done.
void CALLBACK AutostartTick(HWND, UINT, UINT_PTR, DWORD) noexcept;
// Days (fractional) since the current user last logged on; 0 when it cannot be found, and always
// outside the NT family.
double TimeSinceLogon(bool isNT);
