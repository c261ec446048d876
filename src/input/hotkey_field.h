#pragma once
// A dialog's hotkey field: the system's hotkey control inside a placeholder control, which hands
// it the focus, and a label that names what else uses the hotkey shown, looked at every 300 ms
// on a timer of the dialog.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "input/hotkey_dlg.h"

class HotkeyField {
public:
    // What the label says for a hotkey (0 for an empty field).
    using ConflictText = std::function<std::wstring(std::int32_t hotkey)>;
    static constexpr UINT_PTR kDefaultTimerId = 1;
    static constexpr UINT kCheckMs = 300;

    explicit HotkeyField(UINT_PTR timerId = kDefaultTimerId) noexcept : m_timerId(timerId) {}
    HotkeyField(const HotkeyField&) = delete;
    HotkeyField& operator=(const HotkeyField&) = delete;

    // Makes the control in the dialog's placeholder control and lets the placeholder pass the
    // focus it gets (by Tab or its label's mnemonic) to it; false when it cannot be made. The
    // dialog goes on without one then, its label unchanged.
    bool Create(HWND dialog, int placeholderId, int labelId, ConflictText conflictText);
    // Starts looking at the field for the label (the dialog's timer with the field's id).
    void StartConflictCheck();
    // The dialog's WM_TIMER: true when the timer was the field's, whose tick it then handled.
    bool OnTimer(UINT_PTR timerId);
    // At the dialog's WM_DESTROY: the timer and the control go while the dialog still stands.
    void Destroy();

    // The field's hotkey in the stored layout; 0 when it is empty or there is no control.
    std::int32_t GetHotkey() const { return m_control.GetHotkey(); }
    void SetHotkey(std::int32_t value) { m_control.SetHotkey(value); }
    HWND Window() const { return m_control.Window(); }

private:
    void ShowConflict();

    UINT_PTR m_timerId;
    HWND m_dialog = nullptr;
    int m_labelId = 0;
    ConflictText m_conflictText;
    clsHotkeyDlg m_control;
    // The label is only rewritten when the field changes; an empty field leaves it as it is.
    std::int32_t m_lastShown = 0;
};
