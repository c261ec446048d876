#pragma once
// Hotkey values, their registration identifiers and names, and which item already holds a
// hotkey: the window-free half of the global hotkeys.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lists.h"

// A stored hotkey: the key in bits 0-7, these flags in bits 8-15 (the system's registration
// modifiers shifted up by 8); 0 is no hotkey.
inline constexpr std::int32_t kHotkeyAlt = 0x100;
inline constexpr std::int32_t kHotkeyCtrl = 0x200;
inline constexpr std::int32_t kHotkeyShift = 0x400;
inline constexpr std::int32_t kHotkeyWin = 0x800;

// The system's registration modifiers.
inline constexpr std::uint32_t kModAlt = 1;
inline constexpr std::uint32_t kModControl = 2;
inline constexpr std::uint32_t kModShift = 4;
inline constexpr std::uint32_t kModWin = 8;

inline constexpr std::int32_t MakeHotkey(std::uint8_t vk, std::uint32_t mods) {
    return static_cast<std::int32_t>(((mods & 0xFFu) << 8) | vk);
}
inline constexpr std::uint8_t HotkeyKey(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
inline constexpr std::uint32_t HotkeyMods(std::int32_t value) { return (static_cast<std::uint32_t>(value) >> 8) & 0xFFu; }

// What the system's registration takes for a stored value.
struct HotkeyRegistration {
    std::uint32_t modifiers = 0;  // Alt, Ctrl, Shift, Win only
    std::uint32_t vk = 0;
    bool operator==(const HotkeyRegistration&) const = default;
};
// None for 0 and for a value without a key (a settings file may hold one): such a value never
// fires and would only block the key for other programs. Bits the system gives other meanings
// (repeat suppression) are not passed on.
std::optional<HotkeyRegistration> RegistrationOf(std::int32_t value);

// Between the stored layout and the hotkey entry control's (Shift and Alt flags swapped); its
// own inverse.
std::int32_t GetCorrectedHK(std::int32_t value);

// Registration identifiers: item i of list k under k * 4096 + i, the main menu under the number
// of buttons. They stay below 0x6000, inside the range the system leaves to programs.
inline constexpr std::int32_t kHotkeyIdsPerList = 4096;
inline constexpr std::int32_t kLastProgramHotkeyId = 0xBFFF;
// The identifier under which another program's hold on a hotkey is tried.
inline constexpr std::int32_t kProbeHotkeyId = kLastProgramHotkeyId;

// None outside the six lists and for items beyond the 4096th, which would take another
// list's identifiers.
std::optional<std::int32_t> ItemHotkeyId(std::int32_t list, std::int32_t index);
// None when the buttons would leave no identifier of their own for it.
std::optional<std::int32_t> MainMenuHotkeyId(std::int32_t buttonCount);

// What a pressed hotkey does.
struct HotkeyTarget {
    enum class Kind { None, RunItem, PasteClipboardItem, OpenMainMenu } kind = Kind::None;
    std::int32_t list = -1;
    std::int32_t index = -1;
    bool operator==(const HotkeyTarget&) const = default;
};
HotkeyTarget TargetOfHotkeyId(std::int32_t id, std::int32_t buttonCount);

struct HotkeyEntry {
    std::int32_t id = 0;
    std::int32_t value = 0;
    bool operator==(const HotkeyEntry&) const = default;
};
// Every registration to make, lists 0 to 5 in item order, then the main menu.
std::vector<HotkeyEntry> HotkeysToRegister(const ItemLists& lists, std::int32_t mnuHotkey);

// The system's answers about one key that the names need (the Win32 half asks the system).
class KeyNameSource {
public:
    virtual ~KeyNameSource() = default;
    // The key's scan code (the system's virtual-key to scan-code mapping).
    virtual std::uint32_t ScanCode(std::uint8_t vk) const = 0;
    // The system's name of a key, given its key-message lParam; empty when it has none.
    virtual std::wstring SystemKeyName(std::int32_t lParam) const = 0;
    // The user's decimal separator.
    virtual std::wstring DecimalSeparator() const = 0;
};

// The lParam with which the system is asked for a key's name: the scan code in bits 16-23, and
// the extended-key bit for the keys that need it to be told from their keypad twins.
std::int32_t KeyNameQuery(std::uint8_t vk, std::uint32_t scan);
// The display name of one key: the keypad keys fixed here with " (Num)", Print Screen none, the
// system's name otherwise (a single letter in upper case). Where the system has no name, the
// program's own in the interface language.
std::wstring KeyName(std::uint8_t vk, const KeyNameSource& system, bool english);
// The program's own name of a key in the language; empty for keys it does not name.
std::wstring OwnKeyName(std::uint8_t vk, bool english);
// "Ctrl+Shift+Alt+Key" in that order, whatever the bits' order; the Win flag is not shown, as
// the entry control's extended-key flag lands in its place.
std::wstring HotkeyName(std::int32_t value, const KeyNameSource& system, bool english);

// A hotkey that Windows or another program holds, as the hotkey list keeps it: the modifiers
// and the key in hexadecimal (one and two digits), a blank, the name.
std::wstring ForeignHotkeyEntry(std::uint32_t mods, std::uint8_t vk, const std::wstring& name);
// The combinations tried for foreign hotkeys: modifiers 0…7 (no Win) and keys 8…254.
inline constexpr std::uint32_t kProbeLastMods = 7;
inline constexpr std::uint8_t kProbeFirstKey = 8;
inline constexpr std::uint8_t kProbeLastKey = 254;

// Which item already uses a hotkey, for the conflict label under a hotkey field.
struct HotkeyConflictQuery {
    std::int32_t hotkey = 0;
    std::int32_t listNumber = 0;       // the list being edited …
    const clsItems* list = nullptr;    // … in the editor's own (possibly changed) copy
    std::int32_t itemIndex = -1;       // the edited item, skipped; -1 skips none
    // The hotkey cannot be registered while the program's own hotkeys are withdrawn.
    bool heldElsewhere = false;
};
// "Used by <item noun> "<description>"", "Used by … "Open Main Menu"" for the main menu's
// hotkey (not from the options dialog's own field, index -1), "Used by Windows or another
// program" when nothing of the program but something else holds it; empty otherwise.
std::wstring HotkeyConflictText(const HotkeyConflictQuery& query, const ItemLists& lists, std::int32_t mnuHotkey,
                                bool english);
