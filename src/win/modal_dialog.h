#pragma once
// A modal dialog from a dialog resource, bound to its object; the dialogs of the program derive
// from it and handle only the messages they care about. A handler may throw: the dialog then
// closes with kFailed, and the exception goes no further.
#include <windows.h>

#include <span>
#include <string>
#include <string_view>

#include "win/foreground.h"

// A control's caption in one language, for the tables that put a dialog into English.
struct ControlCaption {
    int id = 0;
    std::wstring_view text;
};

// How a dialog shares the foreground with the user's program: it takes the front while it is
// active and hands it back to history's last window as it closes. Without a history it leaves
// the foreground alone.
struct ForegroundPolicy {
    // Remembers the user's windows on mouse moves over the dialog; its last one gets the front back.
    ForegroundHistory* history = nullptr;
    // The system locks the foreground: the front is forced (SetForegroundIfResponsive's flag).
    bool foregroundLock = false;
    // The front is asked for within the activation itself, rather than once it is over.
    bool takeAtActivation = false;
    // Made topmost when covered, each time the dialog has asked for the front.
    bool bringToTopIfCovered = false;
    // Another of the program's windows, not one the dialog owns, taking the activation while the
    // dialog stays open hands the front to the user's program.
    bool handBackToOtherOwnWindows = false;
    enum class Closing {
        // The user's program gets the front when the program holds it (ForegroundHistory::Restore).
        Restore,
        // The same, except after OK: what OK started takes the front itself.
        RestoreUnlessOk,
        // The user's program gets it unless another program has taken it meanwhile (the desktop
        // counts as none).
        HandBackUnlessTaken,
        // Opened from another dialog that stays open: the system gives that one the activation
        // back, and nothing is handed on.
        LeaveToOwner,
    };
    Closing closing = Closing::Restore;
};

class ModalDialog {
public:
    ModalDialog() = default;
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Run's result when the dialog could not be made, or a handler of it threw: the dialog is
    // closed and the caller carries on as after a cancel.
    static constexpr INT_PTR kFailed = -1;

    // Shows the dialog of the template resource owned by owner until End is called, sharing the
    // foreground as the policy says; returns End's result, or kFailed. The dialog keeps the
    // message WM_APP + 0x3FFF for itself.
    INT_PTR Run(HINSTANCE instance, int templateId, HWND owner, const ForegroundPolicy& foreground = {});
    HWND Window() const noexcept { return m_wnd; }

protected:
    // The controls exist; true lets the system focus the first tab stop.
    virtual bool OnInitDialog() { return true; }
    // WM_COMMAND from a control, a menu or an accelerator (IDOK for Enter, IDCANCEL for Escape
    // and the close box). The default ends on IDCANCEL with IDCANCEL.
    virtual void OnCommand(int id, int code, HWND control);
    // Every other message; set handled and return the message's result to take it.
    virtual INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled);
    void End(INT_PTR result);
    // Closing: the user's program gets the front now, while the dialog still holds it and may
    // hand it on, and no later deactivation hands it anywhere.
    void HandForegroundBack();

    HWND Item(int id) const { return GetDlgItem(m_wnd, id); }
    void SetText(int id, std::wstring_view text) const;
    std::wstring GetText(int id) const;
    // Applies a table of captions; id 0 stands for the dialog's own title.
    void SetCaptions(std::span<const ControlCaption> captions) const;
    bool IsChecked(int id) const { return IsDlgButtonChecked(m_wnd, id) == BST_CHECKED; }
    void SetChecked(int id, bool on) const { CheckDlgButton(m_wnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
    void Enable(int id, bool on) const { EnableWindow(Item(id), on ? TRUE : FALSE); }
    // A drop-down list's entries replaced by the given ones.
    void FillCombo(int id, std::span<const std::wstring_view> entries) const;
    void FillCombo(int id, std::span<const std::wstring> entries) const;
    // The selected entry, -1 when none.
    int ComboIndex(int id) const;
    void SelectCombo(int id, int index) const;
    std::wstring ComboText(int id) const;

private:
    HWND m_wnd = nullptr;
    ForegroundPolicy m_foreground;
    bool m_closing = false;  // End or HandForegroundBack: the activation leaves with the dialog
    static INT_PTR CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    // What Proc answers the system; may throw when a handler does.
    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    void FollowActivation(WPARAM wp, LPARAM lp);
    void TakeForeground();
    void HandBackAfterClose(INT_PTR result);
};

// Selects an edit control's whole text when it gets the focus by keyboard; a click into it
// (the left button just pressed) places the caret instead.
void SelectAllOnFocus(HWND dialog);
