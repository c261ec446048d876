// The launch benchmark's target: built without the C runtime, so that its entry point is the
// first code of its own that runs. It stamps the performance counter into the shared block
// named last on its command line, and ends.
#include <windows.h>

#include "launch_stamp.h"

extern "C" void LaunchTargetEntry() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);  // first: everything after it is not the starter's time
    const wchar_t* line = GetCommandLineW();
    const wchar_t* name = line;
    for (const wchar_t* p = line; *p; ++p)
        if (*p == L' ') name = p + 1;
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
    if (mapping) {
        if (auto* stamp = static_cast<LaunchStamp*>(
                MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(LaunchStamp)))) {
            stamp->counter = now.QuadPart;
            stamp->pid = GetCurrentProcessId();
            InterlockedExchange(&stamp->done, 1);
            UnmapViewOfFile(stamp);
        }
        CloseHandle(mapping);
    }
    ExitProcess(0);
}
