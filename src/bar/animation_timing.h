#pragma once
// Timing for the bar's blocking animations (slides, fades, the hole, edge scrolling).
#include <windows.h>
#include <mmsystem.h>

#include "win/system_library.h"

// The multimedia timer's functions, looked up once; each is null when winmm cannot be loaded.
struct MultimediaTimer {
    decltype(&timeBeginPeriod) beginPeriod;
    decltype(&timeEndPeriod) endPeriod;
    decltype(&timeGetTime) now;
};

inline const MultimediaTimer& MultimediaTimerFunctions() noexcept {
    static const MultimediaTimer timer{
        GetProc<decltype(&timeBeginPeriod)>(MultimediaLibrary(), "timeBeginPeriod"),
        GetProc<decltype(&timeEndPeriod)>(MultimediaLibrary(), "timeEndPeriod"),
        GetProc<decltype(&timeGetTime)>(MultimediaLibrary(), "timeGetTime"),
    };
    return timer;
}

// Milliseconds of the multimedia clock; without it the system tick count, coarser but steady.
inline DWORD AnimationClockMs() noexcept {
    const auto now = MultimediaTimerFunctions().now;
    return now ? now() : GetTickCount();
}

// The platform's timer resolution at 1 ms while an animation runs, so its short waits hold.
class OneMsTimerResolution {
public:
    OneMsTimerResolution() noexcept
        : m_ok(MultimediaTimerFunctions().beginPeriod && MultimediaTimerFunctions().endPeriod &&
               MultimediaTimerFunctions().beginPeriod(1) == TIMERR_NOERROR) {}
    ~OneMsTimerResolution() {
        if (m_ok) MultimediaTimerFunctions().endPeriod(1);
    }
    OneMsTimerResolution(const OneMsTimerResolution&) = delete;
    OneMsTimerResolution& operator=(const OneMsTimerResolution&) = delete;

private:
    bool m_ok;
};

// Waits until ms milliseconds have passed since begin (an AnimationClockMs value).
inline void WaitUntilElapsed(DWORD begin, DWORD ms) {
    while (AnimationClockMs() - begin < ms) Sleep(1);
}
