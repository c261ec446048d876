#pragma once
// Helpers shared by the execution tests.
#include <windows.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../test_support.h"
#include "win/win_handles.h"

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
        [](HWND wnd, LPARAM lp) noexcept CALLBACK -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            wchar_t text[256] = {};
            GetWindowTextW(wnd, text, 256);
            if (s->title == text && IsWindowVisible(wnd)) s->found.push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What the recorder writes: its "key=value" lines.
using Record = std::map<std::wstring, std::wstring>;

// The recorder's record; nothing while the file is not there yet.
inline std::optional<Record> ReadRecord(const std::wstring& path) {
    // Write sharing is left out on purpose: the open fails while another handle still has the file
    // open for writing, and the caller tries again later.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::string bytes(65536, '\0');
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return std::nullopt;
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so this size suffices; the
    // resize then trims it to the units really produced.
    std::wstring text(read, L'\0');
    text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(read),
                                                             text.data(), static_cast<int>(read))));
    Record record;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        // Only the first '=' splits: "cmd=a=b" gives the key "cmd" and the value "a=b". Lines
        // without one are skipped.
        if (auto eq = line.find(L'='); eq != std::wstring::npos) record[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return record;
}

inline std::optional<Record> WaitForRecord(const std::wstring& path, int milliseconds = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (auto record = ReadRecord(path)) return record;
        Pump(20);
    }
    return std::nullopt;
}

}  // namespace execute_support
