#pragma once
#include <windows.h>

#include "core/options.h"

class frmButtons;

// The wait for a freshly booted system to become idle before the bar first shows.
class IdleWait {
public:
    IdleWait() = default;
    // Stops a wait still going.
    ~IdleWait();
    IdleWait(const IdleWait&) = delete;
    IdleWait& operator=(const IdleWait&) = delete;

    // Shows the bar now, or once the system has become idle after a fresh boot.
    void ScheduleFirstShow(frmButtons& bar, const Options& options);

    struct Readings {
        long windows = 0;
        unsigned long long freeKb = 0;
        long processes = 0;
        bool operator==(const Readings&) const = default;
    };

private:
    friend void CALLBACK WaitForIdleTick(HWND, UINT, UINT_PTR, DWORD) noexcept;
    void Tick();

    frmButtons* m_bar = nullptr;  // the bar to show, while a wait runs
    Readings m_previous;
    int m_ticks = 0;
};

// The start-up wait's timer procedure, every 2000 ms.
void CALLBACK WaitForIdleTick(HWND, UINT, UINT_PTR, DWORD) noexcept;
