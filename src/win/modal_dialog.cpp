#include "win/modal_dialog.h"

#include "win/callback_guard.h"
#include "win/window_utils.h"

namespace {

// Posted, so that the foreground is asked for once the activation itself is over.
constexpr UINT kTakeForegroundMessage = WM_APP + 0x3FFF;

bool IsEditControl(HWND wnd) {
    // A longer class name is cut to 15 characters, which still cannot match "Edit".
    wchar_t name[16] = {};
    return wnd && GetClassNameW(wnd, name, 16) > 0 && lstrcmpiW(name, L"Edit") == 0;
}

// The window is owned, directly or further up, by owner.
bool IsOwnedBy(HWND wnd, HWND owner) {
    for (HWND w = wnd; w; w = GetWindow(w, GW_OWNER))
        if (w == owner) return true;
    return false;
}

}  // namespace

INT_PTR ModalDialog::Run(HINSTANCE instance, int templateId, HWND owner, const ForegroundPolicy& foreground) {
    m_foreground = foreground;
    m_closing = false;
    const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, &ModalDialog::Proc,
                                           reinterpret_cast<LPARAM>(this));
    HandBackAfterClose(result);
    return result;
}

INT_PTR CALLBACK ModalDialog::Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(wnd, DWLP_USER));
    if (msg == WM_INITDIALOG) {
        self = reinterpret_cast<ModalDialog*>(lp);
        SetWindowLongPtrW(wnd, DWLP_USER, lp);
        self->m_wnd = wnd;
    }
    if (!self) return FALSE;
    // A handler that failed leaves the dialog in no state worth showing: it closes, and Run
    // tells the caller so.
    const INT_PTR answer = Guarded(
        [wnd]() -> INT_PTR {
            EndDialog(wnd, kFailed);
            return FALSE;
        },
        [&]() -> INT_PTR { return self->Dispatch(msg, wp, lp); });
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(wnd, DWLP_USER, 0);
        self->m_wnd = nullptr;
    }
    return answer;
}

INT_PTR ModalDialog::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        const bool focusFirst = OnInitDialog();
        if (m_foreground.history && !m_foreground.takeAtActivation)
            PostMessageW(m_wnd, kTakeForegroundMessage, 0, 0);
        return focusFirst ? TRUE : FALSE;
    }
    if (msg == WM_COMMAND) {
        OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
        return TRUE;
    }
    switch (msg) {
        case kTakeForegroundMessage:
            TakeForeground();
            SetWindowLongPtrW(m_wnd, DWLP_MSGRESULT, 0);
            return TRUE;
        case WM_ACTIVATE:
            // The dialog manager still moves the focus: the message goes on as unhandled.
            FollowActivation(wp, lp);
            break;
        case WM_MOUSEMOVE:
            if (m_foreground.history) m_foreground.history->Remember();
            break;
        default:
            break;
    }
    bool handled = false;
    const INT_PTR result = OnMessage(msg, wp, lp, handled);
    if (!handled) return FALSE;
    // Messages with a result of their own return it directly; the rest through DWLP_MSGRESULT.
    switch (msg) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
            return result;
        default:
            SetWindowLongPtrW(m_wnd, DWLP_MSGRESULT, result);
            return TRUE;
    }
}

void ModalDialog::FollowActivation(WPARAM wp, LPARAM lp) {
    const ForegroundPolicy& policy = m_foreground;
    if (!policy.history) return;
    if (LOWORD(wp) != WA_INACTIVE) {
        if (!policy.takeAtActivation) {
            PostMessageW(m_wnd, kTakeForegroundMessage, 0, 0);
            return;
        }
        SetForegroundIfResponsive(m_wnd, policy.foregroundLock);
        if (policy.bringToTopIfCovered) BringToTopIfCovered(m_wnd);
        return;
    }
    // A box of the dialog's own keeps the front; closing, Run hands it back.
    HWND next = reinterpret_cast<HWND>(lp);
    if (policy.handBackToOtherOwnWindows && !m_closing && next && IsOwnWindow(next) &&
        !IsOwnedBy(next, m_wnd))
        SetForegroundIfResponsive(policy.history->Last(), policy.foregroundLock);
}

void ModalDialog::TakeForeground() {
    if (!m_foreground.history || !m_wnd) return;
    // A box or dialog the dialog opened since it asked (it is disabled under that one) keeps the
    // front: taken from it, the dialog would cover it, and the user would face a dialog that
    // answers nothing.
    HWND front = GetForegroundWindow();
    if (!IsWindowEnabled(m_wnd) || (front && front != m_wnd && IsOwnedBy(front, m_wnd))) return;
    if (front != m_wnd) SetForegroundIfResponsive(m_wnd, m_foreground.foregroundLock);
    if (m_foreground.bringToTopIfCovered) BringToTopIfCovered(m_wnd);
}

void ModalDialog::HandForegroundBack() {
    m_closing = true;
    // Once hidden, nothing of the program would be in front and the system might refuse.
    if (m_foreground.history)
        SetForegroundIfResponsive(m_foreground.history->Last(), m_foreground.foregroundLock);
}

void ModalDialog::HandBackAfterClose(INT_PTR result) {
    const ForegroundPolicy& policy = m_foreground;
    if (!policy.history) return;
    // Handed back once the dialog is gone, not while the system is still moving the activation
    // from it.
    switch (policy.closing) {
        case ForegroundPolicy::Closing::Restore:
            policy.history->Restore();
            break;
        case ForegroundPolicy::Closing::RestoreUnlessOk:
            if (result != IDOK) policy.history->Restore();
            break;
        case ForegroundPolicy::Closing::HandBackUnlessTaken: {
            HWND current = GetForegroundWindow();
            if (!current || IsOwnWindow(current) || IsDesktopWindow(current))
                SetForegroundIfResponsive(policy.history->Last(), policy.foregroundLock);
            break;
        }
        case ForegroundPolicy::Closing::LeaveToOwner:
            break;
    }
}

void ModalDialog::OnCommand(int id, int, HWND) {
    if (id == IDCANCEL) End(IDCANCEL);
}

INT_PTR ModalDialog::OnMessage(UINT, WPARAM, LPARAM, bool&) { return 0; }

void ModalDialog::End(INT_PTR result) {
    m_closing = true;
    if (m_wnd) EndDialog(m_wnd, result);
}

void ModalDialog::SetText(int id, std::wstring_view text) const {
    const std::wstring owned(text);
    SetWindowTextW(id == 0 ? m_wnd : Item(id), owned.c_str());
}

std::wstring ModalDialog::GetText(int id) const {
    HWND wnd = id == 0 ? m_wnd : Item(id);
    const int length = GetWindowTextLengthW(wnd);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The length asked for beforehand may be larger than the real one, so the string is cut to the
    // count copied, which also drops the NUL.
    text.resize(static_cast<std::size_t>(GetWindowTextW(wnd, text.data(), length + 1)));
    return text;
}

void ModalDialog::SetCaptions(std::span<const ControlCaption> captions) const {
    for (const ControlCaption& caption : captions) SetText(caption.id, caption.text);
}

void ModalDialog::FillCombo(int id, std::span<const std::wstring_view> entries) const {
    HWND combo = Item(id);
    // Emptying the list also drops the selection, so SelectCombo belongs after FillCombo.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (std::wstring_view entry : entries) {
        const std::wstring owned(entry);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(owned.c_str()));
    }
}

void ModalDialog::FillCombo(int id, std::span<const std::wstring> entries) const {
    HWND combo = Item(id);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& entry : entries)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

int ModalDialog::ComboIndex(int id) const {
    const LRESULT index = SendMessageW(Item(id), CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

// Index -1 clears the selection, so a "none" from ComboIndex can be passed back here.
void ModalDialog::SelectCombo(int id, int index) const { SendMessageW(Item(id), CB_SETCURSEL, index, 0); }

std::wstring ModalDialog::ComboText(int id) const { return GetText(id); }

void SelectAllOnFocus(HWND dialog) {
    HWND focus = GetFocus();
    // Focus on a window outside this dialog, or on a control that is no edit field, is left
    // untouched.
    if (!focus || !IsChild(dialog, focus) || !IsEditControl(focus)) return;
    // Down and pressed since the last query: the focus came with a click.
    if ((static_cast<unsigned short>(GetAsyncKeyState(VK_LBUTTON)) & 0x8001u) == 0x8001u) return;
    // The range 0 to -1 stands for the whole text.
    SendMessageW(focus, EM_SETSEL, 0, -1);
}
