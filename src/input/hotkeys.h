#pragma once
// The program's global hotkeys, registered for the bar window, and the probe for hotkeys that
// Windows or other programs hold.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/lists.h"
#include "input/hotkey_rules.h"

class clsHotkeys {
public:
    clsHotkeys() = default;
    ~clsHotkeys() { ClearHotkeys(); }
    clsHotkeys(const clsHotkeys&) = delete;
    clsHotkeys& operator=(const clsHotkeys&) = delete;

    // The window that receives WM_HOTKEY; set before any registration.
    HWND OwnerWnd = nullptr;

    // Lists id (also when the registration fails, so that a later clear withdraws it), then
    // registers value under it; true when the system took it.
    bool AddHotkey(std::int32_t id, std::int32_t value);
    // Registers a listed id anew with value; an unlisted one is added.
    bool ChangeHotkey(std::int32_t id, std::int32_t value);
    // Withdraws every listed registration, in order.
    void ClearHotkeys();
    const std::vector<std::int32_t>& Ids() const { return m_ids; }

private:
    std::vector<std::int32_t> m_ids;
};

// Registers every item's hotkey and the main menu's anew for the bar window; returns the
// entries the system refused (held by Windows, another program or an earlier item).
std::vector<HotkeyEntry> RegisterAllHotkeys(clsHotkeys& hotkeys, HWND bar, const ItemLists& lists,
                                            std::int32_t mnuHotkey);

// The hotkey cannot be had by this program now: Windows or another program holds it (the
// program's own must be withdrawn first, or they count too). False for no hotkey.
bool HotkeyHeldElsewhere(HWND owner, std::int32_t value);
// Every combination of Alt, Ctrl and Shift with keys 8 to 254 that Windows or other programs
// hold, as the hotkey list shows them; takes noticeable time (8 x 247 probes).
std::vector<std::wstring> GetAllRegisteredHotkeyNames(HWND owner, bool english);
