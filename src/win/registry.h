#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Single values from the registry; an unreadable key or value, or one longer
// than 254 bytes, gives 0 or the empty text.
std::uint32_t ReadUserRegNumber(const std::wstring& keyPath, const std::wstring& valueName);
std::wstring ReadMachineRegText(const std::wstring& keyPath, const std::wstring& valueName);
std::wstring ReadClassesRegText(const std::wstring& keyPath, const std::wstring& valueName);
// A DWORD of the current user's; empty when the key or value is missing or not a DWORD, so that
// a missing setting can be told from a 0.
std::optional<std::uint32_t> ReadUserRegDword(const std::wstring& keyPath, const std::wstring& valueName);
