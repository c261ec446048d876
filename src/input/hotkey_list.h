#pragma once
// The list of every hotkey that the options dialog puts on the clipboard: the program's own, by
// list or by hotkey, and those that Windows and other programs hold.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/lists.h"

enum class HotkeyListOrder { ByType, ByHotkey };

// The display name of a stored hotkey (GetHotkeyName in the program, a fixed table in tests).
using HotkeyNamer = std::function<std::wstring(std::int32_t value)>;

// The text, lines ending in CR LF. foreign holds the entries of GetAllRegisteredHotkeyNames in
// their order (each the hexadecimal sort key, a blank and the name); none when empty.
std::wstring BuildHotkeyList(HotkeyListOrder order, const ItemLists& lists, std::int32_t mnuHotkey,
                             const std::vector<std::wstring>& foreign, const HotkeyNamer& name);
