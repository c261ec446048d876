/*
 * Registers hotkeys under identifiers the caller chooses and lists those identifiers so that they
 * can be withdrawn later. RegisterAllHotkeys empties the old list, switches to the new window and
 * adds the entries one by one, collecting those refused. The two probes leave the list alone: they
 * register a combination for a moment under an identifier of their own and take a refusal as a
 * sign that it is held.
 */
#include "input/hotkeys.h"

#include "input/system_key_names.h"

namespace {

bool Register(HWND owner, std::int32_t id, std::int32_t value) {
    const auto registration = RegistrationOf(value);
    return registration && RegisterHotKey(owner, id, registration->modifiers, registration->vk) != 0;
}

}  // namespace

bool clsHotkeys::AddHotkey(std::int32_t id, std::int32_t value) {
    m_ids.push_back(id);
    return Register(OwnerWnd, id, value);
}

bool clsHotkeys::ChangeHotkey(std::int32_t id, std::int32_t value) {
    for (std::int32_t listed : m_ids) {
        if (listed != id) continue;
        // An identifier keeps its place in the list here, even when the new value is 0 and nothing
        // is registered in its stead.
        UnregisterHotKey(OwnerWnd, id);
        return Register(OwnerWnd, id, value);
    }
    return AddHotkey(id, value);
}

void clsHotkeys::ClearHotkeys() {
    for (std::int32_t id : m_ids) UnregisterHotKey(OwnerWnd, id);
    m_ids.clear();
}

std::vector<HotkeyEntry> RegisterAllHotkeys(clsHotkeys& hotkeys, HWND bar, const ItemLists& lists,
                                            std::int32_t mnuHotkey) {
    // Must come before the window changes: UnregisterHotKey finds a registration only with the
    // window it was made for.
    hotkeys.ClearHotkeys();
    hotkeys.OwnerWnd = bar;
    std::vector<HotkeyEntry> refused;
    for (const HotkeyEntry& entry : HotkeysToRegister(lists, mnuHotkey))
        if (!hotkeys.AddHotkey(entry.id, entry.value)) refused.push_back(entry);
    return refused;
}

bool HotkeyHeldElsewhere(HWND owner, std::int32_t value) {
    const auto registration = RegistrationOf(value);
    if (!registration) return false;
    if (!RegisterHotKey(owner, kProbeHotkeyId, registration->modifiers, registration->vk)) return true;
    UnregisterHotKey(owner, kProbeHotkeyId);
    return false;
}

std::vector<std::wstring> GetAllRegisteredHotkeyNames(HWND owner, bool english) {
    std::vector<std::wstring> names;
    for (std::uint32_t mods = 0; mods <= kProbeLastMods; ++mods) {
        for (unsigned vk = kProbeFirstKey; vk <= kProbeLastKey; ++vk) {
            if (RegisterHotKey(owner, kProbeHotkeyId, mods, vk)) {
                UnregisterHotKey(owner, kProbeHotkeyId);
                continue;
            }
            const auto key = static_cast<std::uint8_t>(vk);
            names.push_back(ForeignHotkeyEntry(mods, key, GetHotkeyName(MakeHotkey(key, mods), english)));
        }
    }
    return names;
}
