#include "input/frm_add_clp.h"

#include <array>
#include <string>
#include <vector>

#include "core/texts.h"
#include "input/frm_add_clp_ids.h"
#include "input/hotkeys.h"
#include "input/paste.h"
#include "input/system_key_names.h"
#include "launch/help_page.h"
#include "win/message_box.h"
#include "win/window_utils.h"

namespace {

constexpr int kClipboardEditorHelpTopic = 152;

constexpr std::array<ControlCaption, 6> kEnglishCaptions{{
    {IDC_CLP_DESC_LABEL, L"Name:"},
    {IDC_CLP_KEYS_LABEL, L"Special Keys:"},
    {IDC_CLP_AUTO_PASTE, L"&Paste automatically"},
    {IDC_CLP_PASTE_CTRLV, L"Put to Clipboard and simulate keystroke Ctrl+V"},
    {IDC_CLP_PASTE_KEYS, L"Simulate single keystrokes"},
    {IDCANCEL, L"Cancel"},
}};

// The controls of the text's band, which an entry that opens a submenu does without.
constexpr std::array<int, 8> kTextBand{IDC_CLP_TEXT_LABEL,  IDC_CLP_TEXT,       IDC_CLP_KEYS_LABEL,
                                       IDC_CLP_KEYS,        IDC_CLP_INSERT_KEY, IDC_CLP_AUTO_PASTE,
                                       IDC_CLP_PASTE_CTRLV, IDC_CLP_PASTE_KEYS};
constexpr std::array<int, 3> kButtons{IDOK, IDCANCEL, IDC_CLP_HELP};

// Ctrl+A selects the whole text, whatever other modifiers are held; the control character the
// key makes is typed by nobody on purpose and goes too.
LRESULT CALLBACK TextProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (msg == WM_KEYDOWN && wp == 'A' && GetKeyState(VK_CONTROL) < 0) {
        SendMessageW(wnd, EM_SETSEL, 0, -1);
        return 0;
    }
    if (msg == WM_CHAR && wp == 0x01) return 0;
    return previous ? CallWindowProcW(previous, wnd, msg, wp, lp) : DefWindowProcW(wnd, msg, wp, lp);
}

// The edit control's own procedure is kept in its user data, which the control leaves alone.
void SelectAllOnCtrlA(HWND edit) {
    const LONG_PTR previous = SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextProc));
    SetWindowLongPtrW(edit, GWLP_USERDATA, previous);
}

// A control's rectangle in the dialog's client coordinates.
RECT ChildRect(HWND dialog, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

std::optional<Item> EditClipboardItem(HWND owner, const ProgramState& state, ForegroundHistory& foreground,
                                      const ClipboardEditRequest& request) {
    if (!request.list) return std::nullopt;
    if (request.edit && (request.index < 0 || request.index >= request.list->Count())) return std::nullopt;
    frmAddClp dialog(state, foreground, request);
    return dialog.Show(GetModuleHandleW(nullptr), owner);
}

std::optional<::Item> frmAddClp::Show(HINSTANCE instance, HWND owner) {
    m_owner = owner;
    m_result.reset();
    // The list editor stays open beneath: it gets the activation back, not the user's program.
    const INT_PTR answer = Run(instance, IDD_FRM_ADD_CLP, owner,
                               {.history = &m_foreground,
                                .foregroundLock = m_state.Sys.ForegroundLock,
                                .closing = ForegroundPolicy::Closing::LeaveToOwner});
    if (answer != IDOK) return std::nullopt;
    return m_result;
}

bool frmAddClp::OnInitDialog() {
    Form_Load();
    FillForm();
    m_hotkey.StartConflictCheck();
    return true;
}

void frmAddClp::Form_Load() {
    CenterForm(Window());
    m_hotkey.Create(Window(), IDC_CLP_HOTKEY, IDC_CLP_HOTKEY_USED,
                    [this](std::int32_t value) { return HotkeyConflictOf(value); });
    if (m_state.IsEnglish) SetCaptions(kEnglishCaptions);
    HWND keys = Item(IDC_CLP_KEYS);
    for (const std::wstring& line : SpecialKeyLines(InitSpecialKeys(m_state.IsEnglish)))
        SendMessageW(keys, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    HWND text = Item(IDC_CLP_TEXT);
    // A text box's own limit (32,767 characters) would cut a paste silently; OK says what fits.
    SendMessageW(text, EM_SETLIMITTEXT, 0, 0);
    SelectAllOnCtrlA(text);
}

void frmAddClp::FillForm() {
    SetText(0, Text(m_request.edit ? TextId::EditItemTitle : TextId::AddItemTitle, m_state.IsEnglish));
    const clsItems& list = *m_request.list;
    if (!m_request.edit) {
        m_depthPrefix = DepthPrefixAt(list, m_request.index);
        ShowFields({});
        return;
    }
    const ::Item& item = list.At(m_request.index);
    m_depthPrefix = SplitDepthPrefix(item.Desc).prefix;
    ShowFields(FieldsOfClipboardItem(item));
    if (m_request.opensSubmenu) MakeRootItemDlg();
}

void frmAddClp::ShowFields(const ClipboardFields& fields) {
    SetText(IDC_CLP_DESC, fields.desc);
    SetText(IDC_CLP_TEXT, fields.text);
    m_hotkey.SetHotkey(fields.hotkey);
    SetChecked(IDC_CLP_AUTO_PASTE, fields.autoPaste);
    SetChecked(IDC_CLP_PASTE_CTRLV, fields.viaClipboard);
    SetChecked(IDC_CLP_PASTE_KEYS, !fields.viaClipboard);
    chkAutoPaste_Click();
}

ClipboardFields frmAddClp::ReadFields() const {
    ClipboardFields fields;
    fields.desc = GetText(IDC_CLP_DESC);
    fields.text = GetText(IDC_CLP_TEXT);
    fields.autoPaste = IsChecked(IDC_CLP_AUTO_PASTE);
    fields.viaClipboard = IsChecked(IDC_CLP_PASTE_CTRLV);
    fields.hotkey = m_hotkey.GetHotkey();
    return fields;
}

void frmAddClp::MakeRootItemDlg() {
    m_textShown = false;
    HWND dialog = Window();
    const RECT label = ChildRect(dialog, Item(IDC_CLP_TEXT_LABEL));
    const RECT ok = ChildRect(dialog, Item(IDOK));
    const RECT desc = ChildRect(dialog, Item(IDC_CLP_DESC));
    const RECT descLabel = ChildRect(dialog, Item(IDC_CLP_DESC_LABEL));
    RECT client{};
    GetClientRect(dialog, &client);
    const int up = ok.top - label.top;
    // The description's right edge gets the margin its label has on the left.
    const int narrower = client.right - (desc.right + descLabel.left);
    for (int id : kTextBand) {
        ShowWindow(Item(id), SW_HIDE);
        EnableWindow(Item(id), FALSE);
    }
    for (int id : kButtons) {
        const RECT r = ChildRect(dialog, Item(id));
        SetWindowPos(Item(id), nullptr, r.left - narrower, r.top - up, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT outer{};
    GetWindowRect(dialog, &outer);
    SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left - narrower, outer.bottom - outer.top - up,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterForm(dialog);
}

void frmAddClp::chkAutoPaste_Click() {
    const bool on = IsChecked(IDC_CLP_AUTO_PASTE);
    const ClipboardEnabling enabling = EnablingOf(on, IsChecked(IDC_CLP_PASTE_CTRLV));
    Enable(IDC_CLP_PASTE_CTRLV, enabling.pasteOptions);
    Enable(IDC_CLP_PASTE_KEYS, enabling.pasteOptions);
    optPasteType_Click();
}

void frmAddClp::optPasteType_Click() {
    const ClipboardEnabling enabling =
        EnablingOf(IsChecked(IDC_CLP_AUTO_PASTE), IsChecked(IDC_CLP_PASTE_CTRLV));
    Enable(IDC_CLP_KEYS, enabling.keyList);
    Enable(IDC_CLP_INSERT_KEY, enabling.keyList);
}

void frmAddClp::InsertKey() {
    HWND keys = Item(IDC_CLP_KEYS);
    HWND text = Item(IDC_CLP_TEXT);
    const LRESULT line = SendMessageW(keys, LB_GETCURSEL, 0, 0);
    if (line != LB_ERR) {
        const LRESULT length = SendMessageW(keys, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
        if (length > 0) {
            std::wstring key(static_cast<std::size_t>(length) + 1, L'\0');
            const LRESULT got = SendMessageW(keys, LB_GETTEXT, static_cast<WPARAM>(line),
                                             reinterpret_cast<LPARAM>(key.data()));
            key.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
            // Typed once the handler is done, at the caret and over a selection, and undone as typing is.
            PostTextAsChars(text, key);
        }
    }
    SetFocus(text);
}

std::wstring frmAddClp::HotkeyConflictOf(std::int32_t value) const {
    const std::optional<std::int32_t> edited =
        m_request.edit ? std::optional<std::int32_t>(m_request.index) : std::nullopt;
    HotkeyConflictQuery query = ClipboardConflictQuery(value, m_request.listNumber, *m_request.list, edited);
    // The program's own hotkeys are withdrawn while its editors are open: what holds it is foreign.
    query.heldElsewhere = HotkeyHeldElsewhere(Window(), value);
    return HotkeyConflictText(query, m_state.Lists, m_state.Opt.MnuHotkey, m_state.IsEnglish);
}

void frmAddClp::cmdHelp_Click() const {
    OpenHelpPage(Window(), m_state.AppPath, kClipboardEditorHelpTopic, m_state.IsEnglish);
}

bool frmAddClp::TextFits() {
    const std::wstring text = GetText(IDC_CLP_TEXT);
    const std::size_t kept = KeptClipboardTextLength(text);
    if (kept == text.size()) return true;
    if (!m_textShown) {
        // Nobody can shorten a text not shown; it is stored as the settings file would keep it.
        SetText(IDC_CLP_TEXT, std::wstring_view(text).substr(0, kept));
        return true;
    }
    ShowMessage(Window(), Text(TextId::ClipboardTextTooLong, m_state.IsEnglish), MB_ICONEXCLAMATION | MB_OK);
    HWND edit = Item(IDC_CLP_TEXT);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(kept), static_cast<LPARAM>(text.size()));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    return false;
}

void frmAddClp::cmdOK_Click() {
    // A text cut here would be lost once the dialog is gone; the user decides what goes.
    if (!TextFits()) return;
    m_result = ClipboardItemOfFields(ReadFields(), m_depthPrefix);
    End(IDOK);
}

void frmAddClp::Form_Activate() {
    // The list editor stays right behind, above the windows of other programs.
    if (m_owner) SetWindowZOrder(m_owner, Window());
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void frmAddClp::OnCommand(int id, int code, HWND control) {
    switch (id) {
        case IDOK:
            cmdOK_Click();
            break;
        case IDC_CLP_HELP:
            if (code == BN_CLICKED) cmdHelp_Click();
            break;
        case IDC_CLP_AUTO_PASTE:
            if (code == BN_CLICKED) chkAutoPaste_Click();
            break;
        case IDC_CLP_PASTE_CTRLV:
        case IDC_CLP_PASTE_KEYS:
            if (code == BN_CLICKED) optPasteType_Click();
            break;
        case IDC_CLP_INSERT_KEY:
            if (code == BN_CLICKED) InsertKey();
            break;
        case IDC_CLP_KEYS:
            if (code == LBN_DBLCLK) InsertKey();
            break;
        case IDC_CLP_DESC:
            if (code == EN_SETFOCUS) SelectAllOnFocus(Window());
            break;
        default:
            ModalDialog::OnCommand(id, code, control);
            break;
    }
}

INT_PTR frmAddClp::OnMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) {
    switch (msg) {
        case WM_TIMER:
            if (m_hotkey.OnTimer(wp)) handled = true;
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE) Form_Activate();
            return 0;
        case WM_HELP:
            // F1, wherever the focus is.
            cmdHelp_Click();
            handled = true;
            return TRUE;
        case WM_DESTROY:
            m_hotkey.Destroy();
            return 0;
        default:
            return 0;
    }
}
