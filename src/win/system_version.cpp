#include "win/system_version.h"

#include <windows.h>

#include "win/system_library.h"

SystemVersion ReadSystemVersion() {
    SystemVersion v;
    // GetVersionEx reports what the manifest or a shim wants it to; ntdll's
    // RtlGetVersion reports the real system.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    auto rtlGetVersion = GetProc<RtlGetVersionFn>(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    if (rtlGetVersion && rtlGetVersion(&info) == 0) {
        v.platformId = info.dwPlatformId;
        v.major = info.dwMajorVersion;
        v.minor = info.dwMinorVersion;
    }
    return v;
}

SystemFlags SystemFlagsOf(const SystemVersion& v) {
    SystemFlags f;
    f.IsNT = v.platformId == VER_PLATFORM_WIN32_NT;
    f.IsNT4 = f.IsNT && v.major == 4;
    f.IsWin2000 = f.IsNT && v.major >= 5;
    // Any version after 5.0 has what XP brought, including 6.0 and 10.0.
    f.IsWinXP = f.IsNT && (v.major > 5 || (v.major == 5 && v.minor >= 1));
    f.IsWin95 = !f.IsNT && v.minor == 0;
    f.MajorVersion = v.major;
    f.ForegroundLock = (!f.IsNT && v.major == 4 && v.minor >= 1) || v.major >= 5;
    return f;
}
