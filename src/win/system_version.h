#pragma once
#include <cstdint>

#include "core/program_state.h"

// The system's real version; compatibility shims cannot lie about it.
struct SystemVersion {
    std::uint32_t platformId = 2;  // 2: Windows NT family
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};

SystemVersion ReadSystemVersion();
// What the program needs to know about a system of this version.
SystemFlags SystemFlagsOf(const SystemVersion& version);
