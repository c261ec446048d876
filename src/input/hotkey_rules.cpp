#include "input/hotkey_rules.h"

#include <array>

#include "core/item.h"
#include "core/numbers.h"
#include "core/text_rules.h"
#include "core/texts.h"
#include "input/virtual_keys.h"

// Modifiers without a key cannot be registered and give nullopt, as does the value 0.
std::optional<HotkeyRegistration> RegistrationOf(std::int32_t value) {
    if (HotkeyKey(value) == 0) return std::nullopt;
    return HotkeyRegistration{HotkeyMods(value) & (kModAlt | kModControl | kModShift | kModWin), HotkeyKey(value)};
}

// Swaps bits 0x100 and 0x400, which stand for Shift and Alt in the control's layout, and keeps the
// rest. 0x341 becomes 0x641, and a second call gives 0x341 again, so one function serves both
// directions.
std::int32_t GetCorrectedHK(std::int32_t value) {
    return ((value & 0x400) / 4) | ((value & 0x100) * 4) | (value & ~0x500);
}

std::optional<std::int32_t> ItemHotkeyId(std::int32_t list, std::int32_t index) {
    // An index of kHotkeyIdsPerList would already be the id of the next list's first item, hence
    // the upper bound.
    if (list < 0 || list >= kListCount || index < 0 || index >= kHotkeyIdsPerList) return std::nullopt;
    return list * kHotkeyIdsPerList + index;
}

// The main menu takes the index just behind the last button: with 4 buttons, indexes 0 to 3 are
// buttons and 4 is the menu. Its id therefore moves when buttons are added or removed, and
// TargetOfHotkeyId must get the same count that was used for registering.
std::optional<std::int32_t> MainMenuHotkeyId(std::int32_t buttonCount) { return ItemHotkeyId(kButtonList, buttonCount); }

HotkeyTarget TargetOfHotkeyId(std::int32_t id, std::int32_t buttonCount) {
    // The masks fit 0x1000 ids per list: 0x2005 is list 2, index 5. They have to follow if that
    // constant changes.
    const std::int32_t list = (id & 0xFF000) / kHotkeyIdsPerList;
    const std::int32_t index = id & 0xFFF;
    using K = HotkeyTarget::Kind;
    if (list == kClipboardList || list == kClipboard2List) return {K::PasteClipboardItem, list, index};
    // Has to come before the range test below, which includes the button list and would take the
    // menu's id for an item.
    if (list == kButtonList && index == buttonCount) return {K::OpenMainMenu, list, index};
    if (list >= kButtonList && list <= kAutocloseList) return {K::RunItem, list, index};
    return {};
}

std::vector<HotkeyEntry> HotkeysToRegister(const ItemLists& lists, std::int32_t mnuHotkey) {
    std::vector<HotkeyEntry> entries;
    for (std::int32_t k = 0; k < kListCount; ++k) {
        const clsItems& list = lists[static_cast<std::size_t>(k)];
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            const std::int32_t value = list.At(i).Hotkey;
            const auto id = ItemHotkeyId(k, i);
            // Items without a key or with an index beyond the id range are left out. Equal hotkeys
            // are not merged; each item gets its own entry.
            if (id && RegistrationOf(value)) entries.push_back({*id, value});
        }
    }
    const auto menuId = MainMenuHotkeyId(lists[kButtonList].Count());
    if (menuId && RegistrationOf(mnuHotkey)) entries.push_back({*menuId, mnuHotkey});
    return entries;
}

// Builds the value the system's key name query expects: the scan code in bits 16 to 23 and the
// extended-key flag in bit 24. Delete with scan code 0x53 gives 0x1530000; without the flag that
// scan code means the keypad's key.
std::int32_t KeyNameQuery(std::uint8_t vk, std::uint32_t scan) {
    std::int32_t lParam = static_cast<std::int32_t>((scan & 0xFF) << 16);
    const bool plain = (vk >= kVkF1 && vk <= kVkF12) || vk == kVkScroll || vk == kVkLShift || vk == kVkRShift;
    const bool keypad = vk >= kVkNumpad0 && vk <= kVkDivide;
    // The numeric range also spans the keypad, the function keys, Scroll Lock and the Shift keys,
    // so those are excluded first.
    if (!plain && !keypad && (vk == kVkCancel || vk == kVkClear || (vk >= 0x21 && vk <= kVkRMenu)))
        lParam |= 1 << 24;
    return lParam;
}

namespace {

struct OwnName {
    std::uint8_t vk;
    std::wstring_view english;
    std::wstring_view german;
};

// Names for the keys a hotkey or a script uses most, for systems that name no key.
constexpr std::array<OwnName, 33> kOwnNames{{
    {kVkCancel, L"Break", L"Untbr"},
    {kVkBack, L"Backspace", L"R\u00fccktaste"},
    {kVkTab, L"Tab", L"Tab"},
    // Not "Entf": that is Delete, and a script names keys by these names.
    {kVkClear, L"Clear", L"Num 5"},
    {kVkReturn, L"Enter", L"Eingabe"},
    {kVkShift, L"Shift", L"Umschalt"},
    {kVkControl, L"Ctrl", L"Strg"},
    {kVkMenu, L"Alt", L"Alt"},
    {kVkPause, L"Pause", L"Pause"},
    {kVkCapital, L"Caps Lock", L"Feststell"},
    {kVkEscape, L"Esc", L"Esc"},
    {kVkSpace, L"Space", L"Leer"},
    {kVkPrior, L"Page Up", L"Bild-Auf"},
    {kVkNext, L"Page Down", L"Bild-Ab"},
    {kVkEnd, L"End", L"Ende"},
    {kVkHome, L"Home", L"Pos1"},
    {kVkLeft, L"Left", L"Nach-links"},
    {kVkUp, L"Up", L"Nach-oben"},
    {kVkRight, L"Right", L"Nach-rechts"},
    {kVkDown, L"Down", L"Nach-unten"},
    {kVkInsert, L"Insert", L"Einfg"},
    {kVkDelete, L"Delete", L"Entf"},
    {kVkLWin, L"Left Windows", L"Linke Windows"},
    {kVkRWin, L"Right Windows", L"Rechte Windows"},
    {kVkApps, L"Application", L"Anwendung"},
    {kVkNumLock, L"Num Lock", L"Num"},
    {kVkScroll, L"Scroll Lock", L"Rollen"},
    {kVkLShift, L"Shift", L"Umschalt"},
    {kVkRShift, L"Right Shift", L"Umschalt rechts"},
    {kVkLControl, L"Ctrl", L"Strg"},
    {kVkRControl, L"Right Ctrl", L"Strg-Rechts"},
    {kVkLMenu, L"Alt", L"Alt"},
    {kVkRMenu, L"Right Alt", L"Alt Gr"},
}};

}  // namespace

std::wstring OwnKeyName(std::uint8_t vk, bool english) {
    // The virtual key codes of digits and letters equal their characters, so the code itself is
    // the name.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::wstring(1, static_cast<wchar_t>(vk));
    if (vk >= kVkF1 && vk <= kVkF24) return L"F" + FormatDecimal(vk - kVkF1 + 1);
    for (const OwnName& n : kOwnNames)
        if (n.vk == vk) return std::wstring(english ? n.english : n.german);
    return {};
}

std::wstring KeyName(std::uint8_t vk, const KeyNameSource& system, bool english) {
    if (vk == kVkSnapshot) return {};
    if (vk >= kVkNumpad0 && vk <= kVkDivide) {
        static constexpr std::wstring_view kKeypad = L"0123456789*+,-,/";
        std::wstring name;
        if (vk == kVkDecimal) {
            name = TrimNul(system.DecimalSeparator());
            if (name.empty()) name = english ? L"." : L",";
        } else {
            name = std::wstring(1, kKeypad[vk - kVkNumpad0]);
        }
        return name + L" (Num)";
    }
    std::wstring name = system.SystemKeyName(KeyNameQuery(vk, system.ScanCode(vk)));
    if (const auto nul = name.find(L'\0'); nul != std::wstring::npos) name.resize(nul);
    if (name.empty()) return OwnKeyName(vk, english);
    if (name.size() == 1) {
        wchar_t& c = name[0];
        if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<wchar_t>(c - 0x20);
    }
    return name;
}

// The modifiers come in a fixed order, Ctrl, Shift, Alt, so equal hotkeys read the same
// everywhere.
std::wstring HotkeyName(std::int32_t value, const KeyNameSource& system, bool english) {
    const std::uint32_t mods = HotkeyMods(value);
    std::wstring name;
    if (mods & kModControl) name += KeyName(kVkControl, system, english) + L"+";
    if (mods & kModShift) name += KeyName(kVkShift, system, english) + L"+";
    if (mods & kModAlt) name += KeyName(kVkMenu, system, english) + L"+";
    return name + KeyName(HotkeyKey(value), system, english);
}

std::wstring ForeignHotkeyEntry(std::uint32_t mods, std::uint8_t vk, const std::wstring& name) {
    // The key is one digit for the modifiers and two for the key code: modifiers 6 with code 0x09
    // give "609". The fixed width lets the entries sort as text, and the hotkey list finds the
    // name behind the first blank.
    std::wstring key = FormatHex(vk);
    if (key.size() < 2) key.insert(0, 1, L'0');
    return FormatHex(static_cast<std::int32_t>(mods & 0xF)) + key + L" " + name;
}

namespace {

// The description of the first item other than skip that uses hotkey. An item without a
// description still holds the hotkey, so "none" is not the empty text.
std::optional<std::wstring> FindHotkeyOwner(const clsItems& list, std::int32_t hotkey, std::int32_t skip) {
    for (std::int32_t i = 0; i < list.Count(); ++i)
        if (i != skip && list.At(i).Hotkey == hotkey) return std::wstring(MenuCaption(list.At(i).Desc));
    return std::nullopt;
}

}  // namespace

std::wstring HotkeyConflictText(const HotkeyConflictQuery& query, const ItemLists& lists, std::int32_t mnuHotkey,
                                bool english) {
    // Items without a hotkey hold 0 as well, so without this return they would be reported as
    // owners.
    if (query.hotkey == 0) return {};
    for (std::int32_t k = 0; k < kListCount; ++k) {
        const bool edited = k == query.listNumber;
        // For the list being edited, the caller's own list, if given, replaces the stored one, so
        // changes not yet stored count too.
        const clsItems& list = edited && query.list ? *query.list : lists[static_cast<std::size_t>(k)];
        // The edited item is skipped, or it would conflict with itself; -1 skips nothing.
        auto owner = FindHotkeyOwner(list, query.hotkey, edited ? query.itemIndex : -1);
        // An itemIndex of -1 also switches off this test, so the main menu's hotkey is not
        // compared.
        if (!owner && query.hotkey == mnuHotkey && query.itemIndex != -1)
            owner = std::wstring(Text(TextId::HotkeyOpenMainMenuOwner, english)) + lists[kMainMenuList].ListName;
        if (owner)
            return std::wstring(Text(TextId::HotkeyUsedBy, english)) + list.ItemName + L" \"" + *owner + L"\"";
    }
    // Reached only when no owner was found in the program itself, since a named owner tells the
    // user more.
    if (query.heldElsewhere) return std::wstring(Text(TextId::HotkeyHeldElsewhere, english));
    return {};
}
