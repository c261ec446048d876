#pragma once
#include <windows.h>

// What the launch benchmark's target leaves for its starter: when its entry point ran, who it
// was, and that both are written.
struct LaunchStamp {
    LONGLONG counter;
    DWORD pid;
    volatile LONG done;
};
