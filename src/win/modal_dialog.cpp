#include "win/modal_dialog.h"

#include "win/callback_guard.h"

namespace {

bool IsEditControl(HWND wnd) {
    wchar_t name[16] = {};
    return wnd && GetClassNameW(wnd, name, 16) > 0 && lstrcmpiW(name, L"Edit") == 0;
}

}  // namespace

INT_PTR ModalDialog::Run(HINSTANCE instance, int templateId, HWND owner) {
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, &ModalDialog::Proc,
                           reinterpret_cast<LPARAM>(this));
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
    if (msg == WM_INITDIALOG) return OnInitDialog() ? TRUE : FALSE;
    if (msg == WM_COMMAND) {
        OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
        return TRUE;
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

void ModalDialog::OnCommand(int id, int, HWND) {
    if (id == IDCANCEL) End(IDCANCEL);
}

INT_PTR ModalDialog::OnMessage(UINT, WPARAM, LPARAM, bool&) { return 0; }

void ModalDialog::End(INT_PTR result) {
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
    text.resize(static_cast<std::size_t>(GetWindowTextW(wnd, text.data(), length + 1)));
    return text;
}

void ModalDialog::SetCaptions(std::span<const ControlCaption> captions) const {
    for (const ControlCaption& caption : captions) SetText(caption.id, caption.text);
}

void ModalDialog::FillCombo(int id, std::span<const std::wstring_view> entries) const {
    HWND combo = Item(id);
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

void ModalDialog::SelectCombo(int id, int index) const { SendMessageW(Item(id), CB_SETCURSEL, index, 0); }

std::wstring ModalDialog::ComboText(int id) const { return GetText(id); }

void SelectAllOnFocus(HWND dialog) {
    HWND focus = GetFocus();
    if (!focus || !IsChild(dialog, focus) || !IsEditControl(focus)) return;
    // Down and pressed since the last query: the focus came with a click.
    if ((static_cast<unsigned short>(GetAsyncKeyState(VK_LBUTTON)) & 0x8001u) == 0x8001u) return;
    SendMessageW(focus, EM_SETSEL, 0, -1);
}
