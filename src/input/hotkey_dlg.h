#pragma once
// The system's hotkey entry control inside a placeholder of a dialog, speaking the stored
// hotkey layout.
#include <windows.h>

#include <cstdint>

#include "win/win_handles.h"

class clsHotkeyDlg {
public:
    clsHotkeyDlg() = default;
    clsHotkeyDlg(const clsHotkeyDlg&) = delete;
    clsHotkeyDlg& operator=(const clsHotkeyDlg&) = delete;

    // Creates the control filling the placeholder (a child of dialog), with the dialog's font,
    // empty; a key alone or with Alt alone is taken as Ctrl+Shift+key. Null when it cannot be made.
    HWND CreateHotKeyWindow(HWND dialog, HWND placeholder);
    // The control's hotkey in the stored layout; 0 when it is empty or there is no control.
    std::int32_t GetHotkey() const;
    void SetHotkey(std::int32_t value);
    HWND Window() const { return m_control.get(); }
    // Destroys the control while its dialog still stands (the dialog's own end would leave this
    // object holding the handle of a window gone).
    void DestroyControl() { m_control.reset(); }

private:
    UniqueWindow m_control;
};
