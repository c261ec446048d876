#include "win/legacy_registry.h"

#include <windows.h>

#include <vector>

namespace {

// A value that keeps changing size while it is read is given up after this many tries.
constexpr int kReadAttempts = 4;

// The value as text up to its first NUL; false when it is missing or holds no text.
bool QueryText(HKEY key, const std::wstring& name, std::wstring& text) {
    DWORD type = 0, size = 0;
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    std::vector<wchar_t> buffer;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return false;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
        // Room for a NUL the stored data may lack, and for an odd byte count.
        buffer.assign(size / sizeof(wchar_t) + 2, L'\0');
        DWORD got = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
        status =
            RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got);
        if (status == ERROR_SUCCESS) {
            if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
            const std::size_t chars = got / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < chars && buffer[length] != L'\0') ++length;
            text.assign(buffer.data(), length);
            return true;
        }
        size = got;  // ERROR_MORE_DATA: it grew meanwhile; got holds the size it has now
    }
    return false;
}

}  // namespace

std::wstring LegacySectionKey(std::wstring_view app, std::wstring_view section) {
    std::wstring path = L"Software\\VB and VBA Program Settings\\";
    path += app;
    path += L'\\';
    path += section;
    return path;
}

std::wstring LegacyRegistryReader::Read(std::wstring_view app, std::wstring_view section,
                                        std::wstring_view name, std::wstring_view defaultValue) {
    const std::wstring keyPath = LegacySectionKey(app, section);
    if (!m_opened || keyPath != m_keyPath) {
        m_key.reset();
        m_keyPath = keyPath;
        m_opened = true;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS)
            m_key.reset(key);
    }
    std::wstring text;
    if (m_key && QueryText(m_key.get(), std::wstring(name), text)) return text;
    return std::wstring(defaultValue);
}
