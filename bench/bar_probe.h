#pragma once
// What the Windows-side probes need to run qiko.exe from a folder of their own and find its
// windows.
#include <windows.h>

#include <initializer_list>
#include <string>

#include "win/win_handles.h"

// The Qiko.dll that loads with the given qiko.exe: the one beside it.
inline std::wstring DllBeside(const std::wstring& qiko) {
    return qiko.substr(0, qiko.find_last_of(L"\\/") + 1) + L"Qiko.dll";
}

// The first of the files that is not there; empty when all are.
inline std::wstring FirstMissing(std::initializer_list<std::wstring> files) {
    for (const std::wstring& f : files)
        if (GetFileAttributesW(f.c_str()) == INVALID_FILE_ATTRIBUTES) return f;
    return {};
}

// Deletes the files in the folder (it holds no folders), then the folder.
inline void RemoveFolder(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((path + L"\\" + found.cFileName).c_str());
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

// Empty: process ids repeat under Wine, and an old run's files must not count as written now.
inline std::wstring TempFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring path = std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId());
    RemoveFolder(path);
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

inline bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

struct Started {
    UniqueKernelHandle process;
    DWORD pid = 0;
};

inline Started Start(const std::wstring& exe) {
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    std::wstring line = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return {};
    UniqueKernelHandle thread(pi.hThread);
    return {UniqueKernelHandle(pi.hProcess), pi.dwProcessId};
}

struct WindowSearch {
    const wchar_t* cls;
    DWORD pid;
    HWND found;
};

inline BOOL CALLBACK FindVisibleOf(HWND wnd, LPARAM lp) noexcept {
    auto* s = reinterpret_cast<WindowSearch*>(lp);
    wchar_t name[64];
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (pid == s->pid && GetClassNameW(wnd, name, 64) && std::wstring(name) == s->cls &&
        IsWindowVisible(wnd)) {
        s->found = wnd;
        return FALSE;
    }
    return TRUE;
}

inline HWND VisibleWindowOf(const wchar_t* cls, DWORD pid) {
    WindowSearch s{cls, pid, nullptr};
    EnumWindows(FindVisibleOf, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Asks the program's window to close; ends the program when it does not within ten seconds.
inline void Close(Started& s, const wchar_t* cls) {
    if (!s.process) return;
    if (HWND wnd = VisibleWindowOf(cls, s.pid)) PostMessageW(wnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(s.process.get(), 10000) != WAIT_OBJECT_0) TerminateProcess(s.process.get(), 1);
    s = {};
}

// One key of the virtual keyboard, pressed or released, with its scan code.
inline bool SendKey(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return SendInput(1, &in, sizeof in) == 1;
}
