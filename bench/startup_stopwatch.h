#pragma once
// What the start-up probes share: settings files with many buttons, and a stopwatch from starting
// a program until its window shows on the screen. Runs under Wine.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bar_probe.h"

// A settings file of `buttons` buttons with built-in icons (the 200 of them in turn), a
// separator every tenth; the bar stays shown and starts without waiting for an idle system.
inline std::string ButtonSettings(int buttons) {
    std::string s = "; Zelvorant V1.00\r\n\r\n\r\n";
    for (int i = 1; i <= buttons; ++i) {
        const bool sep = i % 10 == 0;
        s += "[Button]\r\nDesc=" + (sep ? std::string("-") : "Button " + std::to_string(i)) +
             "\r\nPath=%WINDIR%\\notepad.exe\r\nWrkDir=\r\nIcon=" +
             (sep ? std::string() : "**" + std::to_string((i - 1) % 200 + 1)) +
             "\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
    }
    return s + "\r\n\r\n\r\n\r\n\r\n\r\n[Settings]\r\n\r\nAutoRed=0\r\nW4Idle=0\r\n\r\n";
}

inline COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

// Milliseconds from the start until drawn() holds; -1 on time-out or when the program ends first.
inline double TimeUntil(const std::wstring& exe, const std::function<bool(DWORD)>& drawn, Started& started,
                        DWORD timeoutMs = 30000) {
    LARGE_INTEGER freq, begin, now;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&begin);
    started = Start(exe);
    if (!started.process) return -1;
    for (;;) {
        QueryPerformanceCounter(&now);
        const double ms =
            1000.0 * static_cast<double>(now.QuadPart - begin.QuadPart) / static_cast<double>(freq.QuadPart);
        if (drawn(started.pid)) return ms;
        if (ms > timeoutMs || WaitForSingleObject(started.process.get(), 0) == WAIT_OBJECT_0) return -1;
        Sleep(1);
    }
}

// The bar is drawn once its main-menu slot, last in the window, shows its light top edge.
inline bool BarDrawn(DWORD pid) {
    HWND bar = VisibleWindowOf(L"QikoBarWindow", pid);
    RECT rc;
    if (!bar || !GetWindowRect(bar, &rc) || rc.top != 0) return false;
    return ScreenPixel(rc.right - 20, 0) == GetSysColor(COLOR_BTNHIGHLIGHT) &&
           ScreenPixel(rc.right - 1, 10) == GetSysColor(COLOR_3DDKSHADOW);
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

inline int Fail(const char* why) {
    std::printf("error=%s\n", why);
    return 1;
}
