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
