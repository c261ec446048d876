#include "win/system_version.h"

#include <windows.h>

#include "core/program_state.h"
#include "win/system_library.h"

std::uint32_t MajorVersion = 0;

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

void SetSystemFlags(const SystemVersion& v) {
    IsNT = v.platformId == VER_PLATFORM_WIN32_NT;
    IsNT4 = IsNT && v.major == 4;
    IsWin2000 = IsNT && v.major >= 5;
    // Any version after 5.0 has what XP brought, including 6.0 and 10.0.
    IsWinXP = IsNT && (v.major > 5 || (v.major == 5 && v.minor >= 1));
    IsWin95 = !IsNT && v.minor == 0;
    MajorVersion = v.major;
    ForegroundLock = (!IsNT && v.major == 4 && v.minor >= 1) || v.major >= 5;
}
