#pragma once
// Helpers the Windows test programs share.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

// Build outputs are named by their host path; under Wine the host's root is drive Z:.
inline std::wstring BuildOutputPath(const char* hostPath) {
    std::string path = hostPath;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return std::wstring(path.begin(), path.end());
}

// True under Wine on the display that every window-only test shares (tools/wine-test.sh): ctest
// names the private desktop's pool in QIKO_DESKTOP. A window that takes the front or the keyboard
// focus there (a message box, a dialog) is handed back and forth with other tests' windows.
inline bool OnSharedWineDisplay() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return false;
    wchar_t pool[16]{};
    return GetEnvironmentVariableW(L"QIKO_DESKTOP", pool, 16) == 0;
}

// Lets this thread's windows and timers run for the given time.
inline void Pump(int milliseconds = 50) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

// The wall clock in milliseconds since 1601, as the recorder writes its start time.
inline std::uint64_t NowMs() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    return t.QuadPart / 10000;
}
