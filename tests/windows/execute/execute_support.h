#pragma once
// Helpers shared by the execution tests.
#include <windows.h>

#include <chrono>
#include <string>

namespace execute_support {

// Lets this thread's windows and timers run for the given time.
inline void Pump(int milliseconds) {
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

// The test program's own file.
inline std::wstring OwnPath() {
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    return std::wstring(buffer, n);
}

// The folder of the test program, where the recorder is built too.
inline std::wstring OwnFolder() {
    std::wstring path = OwnPath();
    return path.substr(0, path.rfind(L'\\'));
}

}  // namespace execute_support
