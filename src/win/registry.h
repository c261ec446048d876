#pragma once
#include <cstdint>
#include <string>

// Single values from the registry; an unreadable key or value, or one longer
// than 254 bytes, gives 0 or the empty text.
std::uint32_t ReadUserRegNumber(const std::wstring& keyPath, const std::wstring& valueName);
std::wstring ReadMachineRegText(const std::wstring& keyPath, const std::wstring& valueName);
std::wstring ReadClassesRegText(const std::wstring& keyPath, const std::wstring& valueName);
