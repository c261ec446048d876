#pragma once
// Helpers shared by the execution tests.
#include <windows.h>

#include <string>
#include <vector>

#include "../test_support.h"

namespace execute_support {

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

// The visible top-level windows with exactly this title.
inline std::vector<HWND> WindowsTitled(const std::wstring& title) {
    struct Search {
        const std::wstring& title;
        std::vector<HWND> found;
    } search{title, {}};
    EnumWindows(
        [](HWND wnd, LPARAM lp) noexcept -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            wchar_t text[256] = {};
            GetWindowTextW(wnd, text, 256);
            if (s->title == text && IsWindowVisible(wnd)) s->found.push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace execute_support
