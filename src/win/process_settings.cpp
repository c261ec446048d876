#include "win/process_settings.h"

#include "core/program_state.h"
#include "win/system_library.h"

HANDLE OwnProcess = nullptr;
DWORD StartTick = 0;

void OpenOwnProcess() {
    OwnProcess = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_SET_INFORMATION, FALSE, GetCurrentProcessId());
}

void CloseOwnProcess() {
    if (OwnProcess) {
        CloseHandle(OwnProcess);
        OwnProcess = nullptr;
    }
}

void RestrictDllSearchPath() {
    // The system folder alone: Qiko.dll is loaded by its full path, and a library planted beside
    // the program must never be found. Systems without the call keep the program's folder.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    auto setDefault =
        GetProc<SetDefaultDllDirectoriesFn>(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (!setDefault || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");  // at least the current folder is no longer searched
}

void SetProcessPriority(bool high) {
    if (OwnProcess) SetPriorityClass(OwnProcess, high ? HIGH_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
}

void KeepWorkingSet() {
    if (!IsNT || !OwnProcess) return;
    SIZE_T minimum = 0, maximum = 0;
    if (GetProcessWorkingSetSize(OwnProcess, &minimum, &maximum) && minimum < 4096000)
        SetProcessWorkingSetSize(OwnProcess, 5120000, 6144000);
}
