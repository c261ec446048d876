#pragma once
#include <cstdint>

// The system's real version; compatibility shims cannot lie about it.
struct SystemVersion {
    std::uint32_t platformId = 2;  // 2: Windows NT family
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};

SystemVersion ReadSystemVersion();
// Sets IsNT, IsNT4, IsWin2000, IsWinXP, IsWin95, MajorVersion and ForegroundLock.
void SetSystemFlags(const SystemVersion& version);

extern std::uint32_t MajorVersion;
