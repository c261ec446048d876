#pragma once
// Timing for the bar's blocking animations (slides, fades, the hole, edge scrolling).
#include <windows.h>
#include <mmsystem.h>

// The platform's timer resolution at 1 ms while an animation runs, so its short waits hold.
class OneMsTimerResolution {
public:
    OneMsTimerResolution() noexcept : m_ok(timeBeginPeriod(1) == TIMERR_NOERROR) {}
    ~OneMsTimerResolution() {
        if (m_ok) timeEndPeriod(1);
    }
    OneMsTimerResolution(const OneMsTimerResolution&) = delete;
    OneMsTimerResolution& operator=(const OneMsTimerResolution&) = delete;

private:
    bool m_ok;
};

// Waits until ms milliseconds have passed since begin (a timeGetTime value).
inline void WaitUntilElapsed(DWORD begin, DWORD ms) {
    while (timeGetTime() - begin < ms) Sleep(1);
}
