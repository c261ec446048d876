#pragma once
#include <windows.h>

// What the launch benchmark's target leaves for its starter: when its entry point ran, when the
// system made its process, who it was, and that all are written.
struct LaunchStamp {
    LONGLONG counter;  // the performance counter at the entry point
    // The process's creation time (system time, 100 ns units): the system sets it while
    // CreateProcessW makes the process, so it marks the start's call without the child's load.
    LONGLONG created;
    DWORD pid;
    volatile LONG done;
};

// The system time in the units of a process's creation time.
inline LONGLONG SystemTimeNow() {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    return static_cast<LONGLONG>((static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}
