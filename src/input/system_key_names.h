#pragma once
// The system's answers for the key names, and the special-key table with this keyboard's names.
#include <windows.h>

#include "input/hotkey_rules.h"
#include "input/keystroke_script.h"

class SystemKeyNames final : public KeyNameSource {
public:
    std::uint32_t ScanCode(std::uint8_t vk) const override;
    std::wstring SystemKeyName(std::int32_t lParam) const override;
    std::wstring DecimalSeparator() const override;
};

// The display name of one key on this system.
std::wstring GetKeyName(std::uint8_t vk, bool english);
// The display name of a stored hotkey value ("Ctrl+Shift+A").
std::wstring GetHotkeyName(std::int32_t value, bool english);
// The program's key names, then this keyboard's own.
SpecialKeyTable InitSpecialKeys(bool english);
