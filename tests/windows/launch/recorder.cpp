// Test program that writes down how it was started: its command line, current folder, show
// command and start time. The record goes to the file QIKO_RECORDER_OUT names, else beside the
// program as <program>.rec; with QIKO_RECORDER_RUNS set each start also adds a line to
// <record>.runs. With QIKO_RECORDER_STAY (milliseconds) it then shows a window titled
// QIKO_RECORDER_TITLE (default "Qiko Recorder") until it is closed or the time is up.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::wstring Env(const wchar_t* name) {
    wchar_t buffer[2048];
    DWORD n = GetEnvironmentVariableW(name, buffer, 2048);
    return n > 0 && n < 2048 ? std::wstring(buffer, n) : std::wstring();
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::wstring OwnPath() {
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    return std::wstring(buffer, n);
}

void WriteRecord() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    wchar_t folder[MAX_PATH * 4] = {};
    GetCurrentDirectoryW(MAX_PATH * 4, folder);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;

    std::wstring text = L"cmd=" + std::wstring(GetCommandLineW()) + L"\n";
    text += L"cwd=" + std::wstring(folder) + L"\n";
    text += L"show=" +
            std::to_wstring((startup.dwFlags & STARTF_USESHOWWINDOW) ? static_cast<int>(startup.wShowWindow)
                                                                     : -1) +
            L"\n";
    text += L"time=" + std::to_wstring(t.QuadPart / 10000) + L"\n";  // ms since 1601
    text += L"pid=" + std::to_wstring(GetCurrentProcessId()) + L"\n";
    // When the starter made this process (100 ns since 1601): the order of the starts, which the
    // moments the processes get to run need not keep.
    FILETIME created{}, exited{}, kernel{}, user{};
    if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
        const ULARGE_INTEGER c{{created.dwLowDateTime, created.dwHighDateTime}};
        text += L"created=" + std::to_wstring(c.QuadPart) + L"\n";
    }

    std::wstring target = Env(L"QIKO_RECORDER_OUT");
    if (target.empty()) target = OwnPath() + L".rec";
    // Written aside and moved in, so that a reader never sees half a record.
    const std::wstring part = target + L".part" + std::to_wstring(GetCurrentProcessId());
    HANDLE file =
        CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string bytes = Utf8(text);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
    // With QIKO_RECORDER_RUNS set, every start also adds a line to <record>.runs, so that a
    // test can count the starts.
    if (Env(L"QIKO_RECORDER_RUNS").empty()) return;
    HANDLE runs =
        CreateFileW((target + L".runs").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (runs == INVALID_HANDLE_VALUE) return;
    const std::string line = Utf8(L"pid=" + std::to_wstring(GetCurrentProcessId()) + L"\n");
    WriteFile(runs, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(runs);
}

LRESULT CALLBACK RecorderProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (msg == WM_TIMER) {
        DestroyWindow(wnd);
        return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WriteRecord();
    const std::wstring stay = Env(L"QIKO_RECORDER_STAY");
    if (stay.empty()) return 0;
    std::wstring title = Env(L"QIKO_RECORDER_TITLE");
    if (title.empty()) title = L"Qiko Recorder";

    WNDCLASSW wc{};
    wc.lpfnWndProc = RecorderProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"QikoRecorderWindow";
    RegisterClassW(&wc);
    HWND wnd = CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 100, 100, 300, 200,
                               nullptr, nullptr, instance, nullptr);
    if (!wnd) return 1;
    // The first call takes the starter's show command; the second makes the window plainly
    // visible, so that a forced state is the starter's doing.
    ShowWindow(wnd, SW_SHOWNORMAL);
    ShowWindow(wnd, SW_SHOWNORMAL);
    SetForegroundWindow(wnd);
    SetTimer(wnd, 1, static_cast<UINT>(std::wcstoul(stay.c_str(), nullptr, 10)), nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
