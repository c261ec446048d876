// Stands in for a system library planted beside a program: whatever process loads it leaves
// "<this file>.loaded" beside it, holding that process's path. It does nothing else.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t marker[MAX_PATH + 8];
    const DWORD n = GetModuleFileNameW(self, marker, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return TRUE;
    lstrcpyW(marker + n, L".loaded");
    HANDLE file = CreateFileW(marker, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return TRUE;
    wchar_t process[MAX_PATH];
    const DWORD m = GetModuleFileNameW(nullptr, process, MAX_PATH);
    DWORD written = 0;
    WriteFile(file, process, m * sizeof(wchar_t), &written, nullptr);
    CloseHandle(file);
    return TRUE;
}
