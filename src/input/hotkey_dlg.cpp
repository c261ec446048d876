/*
 * Wraps the common controls' hotkey box, created as a child that fills a placeholder window. The
 * control and the stored hotkeys order their modifier bits differently, so values pass through
 * GetCorrectedHK both when read and when written.
 */
#include "input/hotkey_dlg.h"

#include <commctrl.h>

#include "input/hotkey_rules.h"
#include "win/system_library.h"

namespace {

// The control's class exists once the common controls are initialised in this process.
bool HotkeyClassReady() {
    // The static runs the initialisation once per process and keeps its result, a failure
    // included: there is no second attempt.
    static const bool ready = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_HOTKEY_CLASS};
        const auto init = GetProc<decltype(&InitCommonControlsEx)>(CommonControlsLibrary(), "InitCommonControlsEx");
        return init && init(&icc);
    }();
    return ready;
}

}  // namespace

HWND clsHotkeyDlg::CreateHotKeyWindow(HWND dialog, HWND placeholder) {
    if (!placeholder || !HotkeyClassReady()) return nullptr;
    RECT area{};
    GetClientRect(placeholder, &area);
    // A client area starts at 0,0, so right and bottom serve as width and height. Resetting the
    // owner also destroys a control created earlier.
    m_control.reset(CreateWindowExW(0, HOTKEY_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, area.right,
                                    area.bottom, placeholder, nullptr,
                                    reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(placeholder, GWLP_HINSTANCE)),
                                    nullptr));
    if (!m_control) return nullptr;
    const auto font = SendMessageW(dialog, WM_GETFONT, 0, 0);
    SendMessageW(m_control.get(), WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    SendMessageW(m_control.get(), HKM_SETHOTKEY, 0, 0);
    SendMessageW(m_control.get(), HKM_SETRULES, HKCOMB_NONE | HKCOMB_A, MAKELPARAM(HOTKEYF_SHIFT | HOTKEYF_CONTROL, 0));
    return m_control.get();
}

std::int32_t clsHotkeyDlg::GetHotkey() const {
    if (!m_control) return 0;
    const auto raw = static_cast<std::int32_t>(SendMessageW(m_control.get(), HKM_GETHOTKEY, 0, 0) & 0xFFFF);
    // Ctrl+Shift+A arrives from the control as 0x341 and is returned as 0x641.
    return raw == 0 ? 0 : GetCorrectedHK(raw);
}

void clsHotkeyDlg::SetHotkey(std::int32_t value) {
    if (m_control) SendMessageW(m_control.get(), HKM_SETHOTKEY, static_cast<WPARAM>(GetCorrectedHK(value) & 0xFFFF), 0);
}
