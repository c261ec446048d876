#include "input/hotkey_field.h"

#include <utility>

namespace {

LRESULT CALLBACK PlaceholderProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (msg == WM_SETFOCUS) {
        if (HWND field = GetWindow(wnd, GW_CHILD)) {
            SetFocus(field);
            return 0;
        }
    }
    return previous ? CallWindowProcW(previous, wnd, msg, wp, lp) : DefWindowProcW(wnd, msg, wp, lp);
}

// The placeholder's own procedure is kept in its user data, for every other message.
void HandFocusOn(HWND placeholder) {
    const LONG_PTR previous =
        SetWindowLongPtrW(placeholder, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PlaceholderProc));
    SetWindowLongPtrW(placeholder, GWLP_USERDATA, previous);
}

}  // namespace

bool HotkeyField::Create(HWND dialog, int placeholderId, int labelId, ConflictText conflictText) {
    m_dialog = dialog;
    m_labelId = labelId;
    m_conflictText = std::move(conflictText);
    HWND placeholder = GetDlgItem(dialog, placeholderId);
    if (!m_control.CreateHotKeyWindow(dialog, placeholder)) return false;
    HandFocusOn(placeholder);
    return true;
}

void HotkeyField::StartConflictCheck() {
    if (m_dialog) SetTimer(m_dialog, m_timerId, kCheckMs, nullptr);
}

bool HotkeyField::OnTimer(UINT_PTR timerId) {
    if (timerId != m_timerId || !m_dialog) return false;
    ShowConflict();
    return true;
}

void HotkeyField::ShowConflict() {
    const std::int32_t value = m_control.GetHotkey();
    if (value == m_lastShown) return;
    m_lastShown = value;
    if (m_conflictText) SetDlgItemTextW(m_dialog, m_labelId, m_conflictText(value).c_str());
}

void HotkeyField::Destroy() {
    if (m_dialog) KillTimer(m_dialog, m_timerId);
    m_control.DestroyControl();
}
