/*
 * Connects the key-name rules, which ask a KeyNameSource, to the running system; the helpers pass
 * a temporary SystemKeyNames, which holds no state.
 */
#include "input/system_key_names.h"

#include "win/input_send.h"

std::uint32_t SystemKeyNames::ScanCode(std::uint8_t vk) const { return KeyScanCode(vk); }
std::wstring SystemKeyNames::SystemKeyName(std::int32_t lParam) const { return SystemKeyNameText(lParam); }
std::wstring SystemKeyNames::DecimalSeparator() const { return UserDecimalSeparator(); }

std::wstring GetKeyName(std::uint8_t vk, bool english) { return KeyName(vk, SystemKeyNames{}, english); }

std::wstring GetHotkeyName(std::int32_t value, bool english) { return HotkeyName(value, SystemKeyNames{}, english); }

SpecialKeyTable InitSpecialKeys(bool english) {
    // Captured by value, the language stays valid however long the callback is kept.
    return SpecialKeyTable::WithKeyboardNames([english](std::uint8_t vk) { return GetKeyName(vk, english); });
}
