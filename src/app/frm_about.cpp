#include "app/frm_about.h"

#include <shellapi.h>

#include <array>

#include "app/frm_about_ids.h"
#include "core/version_text.h"
#include "version.h"
#include "win/clipboard.h"
#include "win/message_box.h"
#include "win/win_handles.h"
#include "win/window_utils.h"

namespace {

// From a link label: the right button went down over it (wParam: its id).
constexpr UINT kLinkMouseDownMessage = WM_APP + 2;

constexpr int kMenuOpen = 1;
constexpr int kMenuCopy = 2;

constexpr std::array<ControlCaption, 1> kEnglishCaptions{{{IDC_ABOUT_FRAME, L"Development"}}};

bool IsLink(int id) {
    return id == IDC_ABOUT_MAIL || id == IDC_ABOUT_WEB;
}

// What the shell is asked to open for a link label's text: a new mail with a subject, or the page.
std::wstring LinkTarget(int labelId, const std::wstring& caption) {
    if (labelId == IDC_ABOUT_MAIL) return L"mailto:" + caption + L"?subject=" QIKO_PRODUCT_NAME_W;
    return caption;
}

// The link labels tell the dialog of a right button going down; statics send no such notice.
LRESULT CALLBACK LinkLabelProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (msg == WM_RBUTTONDOWN) {
        SendMessageW(GetParent(wnd), kLinkMouseDownMessage, static_cast<WPARAM>(GetDlgCtrlID(wnd)), 0);
        return 0;
    }
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    }
    return previous ? CallWindowProcW(previous, wnd, msg, wp, lp) : DefWindowProcW(wnd, msg, wp, lp);
}

void ListenToRightButton(HWND label) {
    const LONG_PTR previous = GetWindowLongPtrW(label, GWLP_WNDPROC);
    SetWindowLongPtrW(label, GWLP_USERDATA, previous);
    SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LinkLabelProc));
}

}  // namespace

void frmAbout::Show(HINSTANCE instance, HWND owner) {
    m_instance = instance;
    Run(instance, IDD_FRM_ABOUT, owner,
        {.history = &m_foreground,
         .foregroundLock = m_state.Sys.ForegroundLock,
         .bringToTopIfCovered = true});
}

bool frmAbout::OnInitDialog() {
    Form_Load();
    return true;
}

void frmAbout::Form_Load() {
    CenterForm(Window());
    // Ctrl held while the box opens gives the other hand. The thread's key state sees a Ctrl that
    // came to the bar's own windows (Wine updates the asynchronous state late for injected keys);
    // the asynchronous state one held while another program had the keyboard.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0 || (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    m_hand = LoadCursorW(m_instance, ctrl ? L"XH" : L"H");
    if (!m_hand) m_hand = LoadCursorW(nullptr, IDC_HAND);
    if (m_state.IsEnglish) SetCaptions(kEnglishCaptions);
    SetText(IDC_ABOUT_APP, ProgramVersionText());
    SetText(IDC_ABOUT_BUILD, ProgramBuildText());
    SetText(IDC_ABOUT_MAKER, QIKO_MAKER_NAME_W);
    SetText(IDC_ABOUT_MAIL, QIKO_MAKER_MAIL_W);
    SetText(IDC_ABOUT_WEB, QIKO_MAKER_WEB_W);
    ListenToRightButton(Item(IDC_ABOUT_MAIL));
    ListenToRightButton(Item(IDC_ABOUT_WEB));
    m_rememberedForeground = m_foreground.Last();
    m_foreground.SetLast(nullptr);
}

void frmAbout::Form_Unload() {
    if (m_rememberedForeground)
        m_foreground.SetLast(m_rememberedForeground);
    else
        m_foreground.ForgetFirst();
}

void frmAbout::OnCommand(int id, int code, HWND control) {
    switch (id) {
        case IDOK:
        case IDCANCEL:
            End(id);
            break;
        case IDC_ABOUT_APP:
            if (code == STN_CLICKED) lblApp_Click();
            break;
        case IDC_ABOUT_MAIL:
        case IDC_ABOUT_WEB:
            if (code == STN_CLICKED) Label1_Click(id);
            break;
        default:
            ModalDialog::OnCommand(id, code, control);
            break;
    }
}

INT_PTR frmAbout::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    switch (msg) {
        case kLinkMouseDownMessage:
            handled = true;
            Label1_MouseDown(static_cast<int>(wp));
            return 0;
        case WM_SETCURSOR:
            handled = OnSetCursor(reinterpret_cast<HWND>(wp));
            return handled ? TRUE : FALSE;
        case WM_CTLCOLORSTATIC:
            return OnLinkColour(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp), handled);
        case WM_DESTROY:
            Form_Unload();
            return 0;
        default:
            return 0;
    }
}

bool frmAbout::OnSetCursor(HWND over) {
    if (!over || !IsLink(GetDlgCtrlID(over)) || GetParent(over) != Window()) return false;
    SetCursor(m_waiting ? LoadCursorW(nullptr, IDC_WAIT) : m_hand);
    return true;
}

INT_PTR frmAbout::OnLinkColour(HDC dc, HWND label, bool& handled) {
    if (!IsLink(GetDlgCtrlID(label))) return 0;
    handled = true;
    SetTextColor(dc, RGB(0, 0, 0xCC));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
}

void frmAbout::Label1_Click(int labelId) {
    if (!IsLink(labelId)) return;
    m_waiting = true;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const std::wstring target = LinkTarget(labelId, GetText(labelId));
    ShellExecuteW(Window(), L"open", target.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    Sleep(500);
    m_waiting = false;
    SetCursor(m_hand);
    m_foreground.ForgetFirst();
}

void frmAbout::Label1_MouseDown(int labelId) {
    if (!IsLink(labelId)) return;
    m_menuLabel = labelId;
    UniqueMenu menu(CreatePopupMenu());
    if (!menu) return;
    const bool english = m_state.IsEnglish;
    AppendMenuW(menu.get(), MF_STRING, kMenuOpen,
                english ? L"Open Link in Browser" : L"Link in Browser \u00F6ffnen");
    AppendMenuW(menu.get(), MF_STRING, kMenuCopy, english ? L"Copy Link Location" : L"Link kopieren");
    POINT at{};
    GetCursorPos(&at);
    const int chosen = static_cast<int>(TrackPopupMenu(
        menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, at.x, at.y, 0, Window(), nullptr));
    if (chosen == kMenuOpen) Label1_Click(m_menuLabel);
    // The bare address, without "mailto:"; a busy clipboard is not worth a message.
    if (chosen == kMenuCopy) PutTextToClipboard(Window(), GetText(m_menuLabel));
}

void frmAbout::lblApp_Click() {
    ShowMessage(Window(), m_state.ExePath + L"\r\n" + m_state.IniPath, MB_ICONINFORMATION | MB_OK);
}
