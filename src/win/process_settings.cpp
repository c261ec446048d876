#include "win/process_settings.h"

#include "win/system_library.h"

void RestrictDllSearchPath() {
    // The system folder alone: Qiko.dll is loaded by its full path, and a library planted beside
    // the program must never be found. Systems without the call keep the program's folder.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    auto setDefault =
        GetProc<SetDefaultDllDirectoriesFn>(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (!setDefault || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");  // at least the current folder is no longer searched
}

// The pseudo handle of the own process carries every right and needs no closing.
void SetProcessPriority(bool high) {
    SetPriorityClass(GetCurrentProcess(), high ? HIGH_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
}

void KeepWorkingSet(bool isNT) {
    if (!isNT) return;
    SIZE_T minimum = 0, maximum = 0;
    if (GetProcessWorkingSetSize(GetCurrentProcess(), &minimum, &maximum) && minimum < 4096000)
        SetProcessWorkingSetSize(GetCurrentProcess(), 5120000, 6144000);
}
