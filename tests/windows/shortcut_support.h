#pragma once
// Reading shortcut files back the way the tests check them.
#include <windows.h>

#include <string>

#include "win/win_handles.h"

// The show command as stored in the file: a 32-bit value at offset 60 of the link header (Wine's
// link reader ignores the stored one, so the file itself shows what was written).
inline int StoredShowCommand(const std::wstring& link) {
    UniqueFile f(CreateFileW(link.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    unsigned char header[64] = {};
    DWORD read = 0;
    if (!f || !ReadFile(f.get(), header, sizeof header, &read, nullptr) || read != sizeof header) return -1;
    return header[60] | header[61] << 8 | header[62] << 16 | header[63] << 24;
}
