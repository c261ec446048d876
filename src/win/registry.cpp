#include "win/registry.h"

#include <windows.h>

#include <cstring>

#include "win/win_handles.h"

namespace {

constexpr DWORD kBufferBytes = 254;

// Reads one value into a 254-byte buffer; false when it cannot be read or does not fit.
bool ReadValue(HKEY root, const std::wstring& keyPath, const std::wstring& valueName, BYTE (&buffer)[kBufferBytes],
               DWORD& size, DWORD& type) {
    UniqueRegKey key;
    if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return false;
    // On input this is the room in the buffer, on return the bytes stored. A longer value gives
    // ERROR_MORE_DATA and so counts as unreadable.
    size = kBufferBytes;
    return RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, buffer, &size) == ERROR_SUCCESS;
}

std::wstring ReadText(HKEY root, const std::wstring& keyPath, const std::wstring& valueName) {
    BYTE buffer[kBufferBytes] = {};
    DWORD size = 0, type = 0;
    if (!ReadValue(root, keyPath, valueName, buffer, size, type)) return {};
    // The text ends at its first NUL, or at the end of the data.
    std::wstring text(size / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), buffer, text.size() * sizeof(wchar_t));
    if (auto nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
    return text;
}

}  // namespace

std::uint32_t ReadUserRegNumber(const std::wstring& keyPath, const std::wstring& valueName) {
    // Zeroed so that a value shorter than four bytes still gives a defined number: the single byte
    // 05 reads as 5.
    BYTE buffer[kBufferBytes] = {};
    DWORD size = 0, type = 0;
    if (!ReadValue(HKEY_CURRENT_USER, keyPath, valueName, buffer, size, type)) return 0;
    // Lowest byte first: 10 27 00 00 in hex gives 0x2710, which is 10000.
    return static_cast<std::uint32_t>(buffer[0]) | static_cast<std::uint32_t>(buffer[1]) << 8 |
           static_cast<std::uint32_t>(buffer[2]) << 16 | static_cast<std::uint32_t>(buffer[3]) << 24;
}

std::wstring ReadMachineRegText(const std::wstring& keyPath, const std::wstring& valueName) {
    return ReadText(HKEY_LOCAL_MACHINE, keyPath, valueName);
}

std::wstring ReadClassesRegText(const std::wstring& keyPath, const std::wstring& valueName) {
    return ReadText(HKEY_CLASSES_ROOT, keyPath, valueName);
}

std::optional<std::uint32_t> ReadUserRegDword(const std::wstring& keyPath, const std::wstring& valueName) {
    BYTE buffer[kBufferBytes] = {};
    DWORD size = 0, type = 0;
    if (!ReadValue(HKEY_CURRENT_USER, keyPath, valueName, buffer, size, type)) return std::nullopt;
    if (type != REG_DWORD || size != sizeof(DWORD)) return std::nullopt;
    DWORD value = 0;
    std::memcpy(&value, buffer, sizeof value);
    return value;
}
