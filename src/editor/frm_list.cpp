#include "editor/frm_list.h"

#include <array>
#include <utility>
#include <vector>

#include "core/file_dialog_rules.h"
#include "core/icon_field.h"
#include "core/lists.h"
#include "core/text_codec.h"
#include "core/texts.h"
#include "editor/frm_list_ids.h"
#include "win/callback_guard.h"
#include "win/clipboard.h"
#include "win/file_dialog.h"
#include "win/gdi_draw.h"
#include "win/message_box.h"
#include "win/tooltip.h"
#include "win/win_file_system.h"
#include "win/window_utils.h"

namespace {

constexpr std::array<ControlCaption, 5> kEnglishCaptions{{
    {IDC_LIST_ADD, L"&Add"},
    {IDC_LIST_EDIT, L"&Edit"},
    {IDC_LIST_DELETE, L"&Remove"},
    {IDCANCEL, L"Cancel"},
    {IDC_LIST_LABEL1, L"arrange"},
}};

// The arrows, in picButton order: up, down, one level up (left), one level deeper (right).
constexpr int kArrowIds[4] = {IDC_LIST_UP, IDC_LIST_DOWN, IDC_LIST_LEFT, IDC_LIST_RIGHT};
// The arrows' face: the bar's button of height 21, cut from its template strip.
constexpr int kFaceWidth = 22, kFaceHeight = 21;
constexpr int kFaceX[2] = {44, 66};
constexpr int kArrowSize = 16;

// The tool bar's buttons with their built-in icons (1-based numbers) and tool tips.
struct ToolButton {
    int id;
    int icon;
    TextId tip;
};
constexpr ToolButton kToolButtons[] = {
    {IDC_LIST_CUT, 126, TextId::ListCutTip},     {IDC_LIST_COPY, 127, TextId::ListCopyTip},
    {IDC_LIST_PASTE, 128, TextId::ListPasteTip}, {IDC_LIST_READ, 120, TextId::ListReadTip},
    {IDC_LIST_SAVE, 121, TextId::ListSaveTip},
};

// A key the dialog took, carried out from its own procedure once the message loop has let go of
// the key (wParam's low word the virtual key, its high word 1 with Ctrl alone held; lParam the
// control that had the focus).
constexpr UINT kKeyCommandMessage = WM_APP + 1;

// The list editor open on this thread: the message hook hands it its keys.
thread_local frmList* t_open = nullptr;

// A 16 x 16 arrow, black on white, pointing the given way (0 up, 1 down, 2 left, 3 right).
UniqueBitmap MakeArrow(int direction) {
    bool black[kArrowSize][kArrowSize] = {};
    for (int r = 3; r <= 9; ++r)
        for (int c = 7 - (r - 3); c <= 8 + (r - 3); ++c) black[r][c] = true;
    for (int r = 10; r <= 12; ++r)
        for (int c = 6; c <= 9; ++c) black[r][c] = true;
    // Rows of 16 bits, padded to words; a set bit is white.
    std::array<std::uint8_t, kArrowSize * 2> bits{};
    for (int y = 0; y < kArrowSize; ++y) {
        for (int x = 0; x < kArrowSize; ++x) {
            int r = y, c = x;
            if (direction == 1) r = kArrowSize - 1 - y;
            if (direction == 2) r = x, c = y;
            if (direction == 3) r = kArrowSize - 1 - x, c = y;
            if (!black[r][c])
                bits[static_cast<std::size_t>(y * 2 + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return UniqueBitmap(CreateBitmap(kArrowSize, kArrowSize, 1, 1, bits.data()));
}

std::uint64_t TextLengthOf(const ListEditorModel& model) {
    std::uint64_t chars = 0;
    for (int i = 0; i < model.EntryCount(); ++i) chars += model.Entry(i).Desc.size() + 1;
    return chars;
}

}  // namespace

frmList::frmList(const ProgramState& state, ForegroundHistory& foreground, ListEntryEditors editors,
                 ListEditorPictures pictures) noexcept
    : m_state(state), m_foreground(foreground), m_editors(std::move(editors)), m_pictures(pictures) {}

frmList::~frmList() {
    if (t_open == this) t_open = nullptr;
}

std::optional<clsItems> frmList::Show(HINSTANCE instance, HWND owner, int list, AcceptedList accepted) {
    if (list < 0 || list >= kListCount) return std::nullopt;
    m_list = list;
    m_result.reset();
    m_accepted = std::move(accepted);
    const INT_PTR result = Run(instance, IDD_FRM_LIST, owner,
                               {.history = &m_foreground, .foregroundLock = m_state.Sys.ForegroundLock});
    m_keyHook.reset();
    if (t_open == this) t_open = nullptr;
    m_model.reset();
    m_accepted = nullptr;
    if (result != IDOK) return std::nullopt;
    return std::exchange(m_result, std::nullopt);
}

bool frmList::OnInitDialog() {
    Form_Load();
    Init(m_list);
    SetFocus(Item(IDC_LIST_LST));
    return false;
}

void frmList::Form_Load() {
    if (m_pictures.templateStrip) {
        for (int state = 0; state < 2; ++state) {
            m_faces[state] = BmpDCs.NewSurface(kFaceWidth, kFaceHeight);
            if (m_faces[state])
                BitBlt(m_faces[state].get(), 0, 0, kFaceWidth, kFaceHeight, m_pictures.templateStrip,
                       kFaceX[state], 0, SRCCOPY);
        }
    }
    for (int i = 0; i < 4; ++i) {
        m_arrows[i] = MakeArrow(i);
        SetWindowPos(Item(kArrowIds[i]), nullptr, 0, 0, kFaceWidth, kFaceHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_state.IsEnglish) SetCaptions(kEnglishCaptions);
    CreateToolTips();
    t_open = this;
    m_keyHook.reset(
        SetWindowsHookExW(WH_GETMESSAGE, &frmList::GetMessageHook, nullptr, GetCurrentThreadId()));
}

void frmList::CreateToolTips() {
    m_tooltip = CreateControlTooltip(Window());
    for (const ToolButton& button : kToolButtons)
        AddControlTip(m_tooltip, Item(button.id), std::wstring(Text(button.tip, m_state.IsEnglish)));
}

void frmList::Init(int list) {
    const clsItems& items = m_state.Lists[static_cast<std::size_t>(list)];
    SetWindowTextW(Window(), items.ListName.c_str());
    m_model.emplace(items, list);
    if (!m_model->Nested()) {
        RECT arrow{};
        RECT outer{};
        GetWindowRect(Item(IDC_LIST_LEFT), &arrow);
        ShowWindow(Item(IDC_LIST_LEFT), SW_HIDE);
        ShowWindow(Item(IDC_LIST_RIGHT), SW_HIDE);
        if (GetWindowRect(Window(), &outer)) {
            const int lower = (arrow.bottom - arrow.top) * 14 / 10;
            SetWindowPos(Window(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top - lower,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    CenterForm(Window());
    FillList();
}

void frmList::FillList() {
    HWND lst = Item(IDC_LIST_LST);
    const int top = static_cast<int>(SendMessageW(lst, LB_GETTOPINDEX, 0, 0));
    SendMessageW(lst, WM_SETREDRAW, FALSE, 0);
    SendMessageW(lst, LB_RESETCONTENT, 0, 0);
    const ListEditorModel& model = *m_model;
    SendMessageW(lst, LB_INITSTORAGE, static_cast<WPARAM>(model.LineCount()),
                 static_cast<LPARAM>(TextLengthOf(model) * sizeof(wchar_t)));
    for (int i = 0; i < model.LineCount(); ++i)
        SendMessageW(lst, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(model.LineText(i).c_str()));
    ShowSelection();
    if (top > 0) SendMessageW(lst, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageW(lst, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(lst, nullptr, TRUE);
    lst_Click();
}

void frmList::ShowChange(const LineChange& change) {
    // Beyond a few lines, filling the box anew is linear where line-by-line changes are not.
    if (change.removed + change.inserted > 128) {
        FillList();
        return;
    }
    HWND lst = Item(IDC_LIST_LST);
    const LRESULT top = SendMessageW(lst, LB_GETTOPINDEX, 0, 0);
    SendMessageW(lst, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < change.removed; ++i)
        SendMessageW(lst, LB_DELETESTRING, static_cast<WPARAM>(change.first), 0);
    for (int i = 0; i < change.inserted; ++i)
        SendMessageW(lst, LB_INSERTSTRING, static_cast<WPARAM>(change.first + i),
                     reinterpret_cast<LPARAM>(m_model->LineText(change.first + i).c_str()));
    ShowSelection();
    SendMessageW(lst, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageW(lst, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(lst, nullptr, TRUE);
    lst_Click();
}

void frmList::ShowSelection() {
    HWND lst = Item(IDC_LIST_LST);
    const ListEditorModel& model = *m_model;
    SendMessageW(lst, LB_SETSEL, FALSE, -1);
    for (int i = 0; i < model.LineCount();) {
        if (!model.Selected(i)) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < model.LineCount() && model.Selected(last + 1)) ++last;
        SendMessageW(lst, LB_SELITEMRANGEEX, static_cast<WPARAM>(i), static_cast<LPARAM>(last));
        i = last + 1;
    }
    if (model.Current() >= 0) {
        SendMessageW(lst, LB_SETANCHORINDEX, static_cast<WPARAM>(model.Current()), 0);
        SendMessageW(lst, LB_SETCARETINDEX, static_cast<WPARAM>(model.Current()), FALSE);
    }
}

void frmList::ReadSelection() {
    HWND lst = Item(IDC_LIST_LST);
    const LRESULT count = SendMessageW(lst, LB_GETSELCOUNT, 0, 0);
    std::vector<int> lines(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (!lines.empty())
        SendMessageW(lst, LB_GETSELITEMS, static_cast<WPARAM>(lines.size()),
                     reinterpret_cast<LPARAM>(lines.data()));
    m_model->SetSelection(lines, static_cast<int>(SendMessageW(lst, LB_GETCARETINDEX, 0, 0)));
}

void frmList::lst_Click() {
    const ListButtonStates states = m_model->ButtonStates();
    const bool editors = static_cast<bool>(m_editors.edit);
    Enable(IDC_LIST_ADD, editors);
    Enable(IDC_LIST_EDIT, editors && states.edit);
    Enable(IDC_LIST_DELETE, states.remove);
    Enable(IDC_LIST_CUT, states.cut);
    Enable(IDC_LIST_COPY, states.cut);
    Enable(IDC_LIST_PASTE, states.paste);
}

void frmList::OnCommand(int id, int code, HWND control) {
    switch (id) {
        case IDOK:
            cmdOK_Click();
            return;
        case IDC_LIST_LST:
            if (code == LBN_SELCHANGE) {
                ReadSelection();
                lst_Click();
            } else if (code == LBN_DBLCLK) {
                ReadSelection();
                if (m_model->ButtonStates().edit) cmdEdit_Click();
            }
            return;
        default:
            break;
    }
    if (code != BN_CLICKED) {
        ModalDialog::OnCommand(id, code, control);
        return;
    }
    switch (id) {
        case IDC_LIST_ADD:
            cmdAdd_Click();
            break;
        case IDC_LIST_EDIT:
            cmdEdit_Click();
            break;
        case IDC_LIST_DELETE:
            cmdDelete_Click();
            break;
        case IDC_LIST_ADDSEP:
            cmdAddSep_Click();
            break;
        case IDC_LIST_CUT:
            Cut();
            SetFocus(Item(IDC_LIST_LST));
            break;
        case IDC_LIST_COPY:
            Copy();
            SetFocus(Item(IDC_LIST_LST));
            break;
        case IDC_LIST_PASTE:
            Paste();
            SetFocus(Item(IDC_LIST_LST));
            break;
        case IDC_LIST_READ:
            ReadFromFile();
            break;
        case IDC_LIST_SAVE:
            SaveToFile();
            break;
        case IDC_LIST_UP:
        case IDC_LIST_DOWN:
        case IDC_LIST_LEFT:
        case IDC_LIST_RIGHT:
            ArrowAction(id);
            break;
        default:
            ModalDialog::OnCommand(id, code, control);
            break;
    }
}

INT_PTR frmList::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    switch (msg) {
        case WM_DRAWITEM:
            handled = true;
            DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
            return TRUE;
        case kKeyCommandMessage: {
            handled = true;
            ReadSelection();
            const ListButtonStates states = m_model->ButtonStates();
            const bool ctrl = HIWORD(wp) != 0;
            const WPARAM key = LOWORD(wp);
            HWND focus = reinterpret_cast<HWND>(lp);
            if (ctrl) {
                switch (key) {
                    case 'X':
                        if (states.cut) Cut();
                        break;
                    case 'C':
                        if (states.cut) Copy();
                        break;
                    case 'V':
                        if (states.paste) Paste();
                        break;
                    case 'O':
                        ReadFromFile();
                        break;
                    case 'S':
                        SaveToFile();
                        break;
                    default:
                        break;
                }
                return 0;
            }
            if (key == VK_DELETE || key == VK_SUBTRACT) {
                if (states.remove) cmdDelete_Click();
            } else if (key == VK_ADD) {
                cmdAdd_Click();
            } else if (focus == Item(IDC_LIST_LST)) {
                if (m_model->Current() == m_model->LastLine())
                    cmdAdd_Click();
                else
                    cmdEdit_Click();
            } else {
                for (int id : kArrowIds)
                    if (focus == Item(id)) ArrowAction(id);
            }
            return 0;
        }
        default:
            return 0;
    }
}

LRESULT CALLBACK frmList::GetMessageHook(int code, WPARAM wp, LPARAM lp) noexcept {
    if (code == HC_ACTION && wp == PM_REMOVE && t_open) {
        MSG& msg = *reinterpret_cast<MSG*>(lp);
        HWND dialog = t_open->Window();
        // Only the dialog's own keys while it is the one taking input (not under a box it opened).
        if (dialog && IsWindowEnabled(dialog) && (msg.hwnd == dialog || IsChild(dialog, msg.hwnd)) &&
            Guarded(false, [&] { return t_open->PreviewKey(msg); }))
            msg.message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

bool frmList::PreviewKey(const MSG& msg) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool ctrlAlone = ctrl && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
    if (msg.message == WM_CHAR) {
        const bool swallow = m_swallowChar || ctrlAlone;
        m_swallowChar = false;
        return swallow;
    }
    if (msg.message != WM_KEYDOWN) return false;
    m_swallowChar = false;
    HWND focus = GetFocus();
    const WPARAM key = msg.wParam;
    bool take = false;
    if (ctrlAlone) {
        // Every key pressed with Ctrl alone stays away from the controls.
        take = true;
    } else if (key == VK_DELETE || key == VK_SUBTRACT || key == VK_ADD) {
        take = true;
    } else if (!ctrl && GetKeyState(VK_MENU) >= 0) {
        if (focus == Item(IDC_LIST_LST) && (key == VK_RETURN || key == VK_SPACE)) take = true;
        for (int id : {IDC_LIST_UP, IDC_LIST_DOWN, IDC_LIST_LEFT, IDC_LIST_RIGHT})
            if (focus == Item(id) && key == VK_RETURN) take = true;
    }
    if (!take) return false;
    m_swallowChar = true;
    if (key != VK_CONTROL)
        PostMessageW(Window(), kKeyCommandMessage, MAKEWPARAM(key, ctrlAlone ? 1 : 0),
                     reinterpret_cast<LPARAM>(focus));
    return true;
}

void frmList::cmdAdd_Click() {
    if (m_editors.edit) {
        ReadSelection();
        const clsItems items = m_model->CopyList();
        const ListEntryRequest request{m_list, &items, m_model->AddIndex(), nullptr, false};
        if (std::optional<::Item> entry = m_editors.edit(Window(), request))
            ShowChange(m_model->AddEntry(std::move(*entry)));
    }
    SetFocus(Item(IDC_LIST_LST));
}

void frmList::cmdEdit_Click() {
    ReadSelection();
    const int index = m_model->EditIndex();
    if (index < 0 || !m_editors.edit) return;
    const clsItems items = m_model->CopyList();
    const ::Item entry = m_model->Entry(index);
    const ListEntryRequest request{m_list, &items, index, &entry, m_model->OpensSubmenu(index)};
    if (std::optional<::Item> edited = m_editors.edit(Window(), request))
        ShowChange(m_model->ReplaceEntry(index, std::move(*edited)));
    SetFocus(Item(IDC_LIST_LST));
}

void frmList::cmdDelete_Click() {
    ReadSelection();
    const std::vector<int> removed = m_model->DeleteSelected();
    if (removed.empty()) return;
    if (removed.size() > 128) {
        FillList();
    } else {
        HWND lst = Item(IDC_LIST_LST);
        SendMessageW(lst, WM_SETREDRAW, FALSE, 0);
        for (int line : removed) SendMessageW(lst, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
        ShowSelection();
        SendMessageW(lst, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(lst, nullptr, TRUE);
        lst_Click();
    }
    SetFocus(Item(IDC_LIST_LST));
}

void frmList::cmdAddSep_Click() {
    ReadSelection();
    ShowChange(m_model->AddSeparator());
    SetFocus(Item(IDC_LIST_LST));
}

void frmList::Move(bool up) {
    ReadSelection();
    const LineChange change = up ? m_model->MoveUp() : m_model->MoveDown();
    if (change.Any()) ShowChange(change);
}

void frmList::DepthChange(bool deeper) {
    if (!m_model->Nested()) return;
    ReadSelection();
    const LineChange change = m_model->ItemDepthChange(deeper);
    if (change.Any()) ShowChange(change);
}

void frmList::ArrowAction(int id) {
    switch (id) {
        case IDC_LIST_UP:
            Move(true);
            break;
        case IDC_LIST_DOWN:
            Move(false);
            break;
        case IDC_LIST_LEFT:
            DepthChange(false);
            break;
        case IDC_LIST_RIGHT:
            DepthChange(true);
            break;
        default:
            break;
    }
}

void frmList::Cut() {
    ReadSelection();
    const std::wstring text = m_model->GetSelItemsAsString();
    // Entries that did not reach the clipboard are not taken from the list.
    if (text.empty() || !PutTextToClipboard(Window(), text)) return;
    cmdDelete_Click();
}

void frmList::Copy() {
    ReadSelection();
    const std::wstring text = m_model->GetSelItemsAsString();
    if (!text.empty()) PutTextToClipboard(Window(), text);
}

void frmList::Paste() {
    AddItemsByString(GetClipboardText(Window()).value_or(std::wstring()));
}

void frmList::AddItemsByString(std::wstring_view text) {
    ReadSelection();
    LineChange change;
    switch (m_model->AddItemsByString(text, &change)) {
        case EntriesText::Added:
            ShowChange(change);
            break;
        case EntriesText::InvalidData:
            Message(Text(TextId::ListInvalidData, m_state.IsEnglish));
            break;
        case EntriesText::NoValidData:
            Message(Text(TextId::ListNoValidData, m_state.IsEnglish));
            break;
    }
}

void frmList::ReadFromFile() {
    const bool english = m_state.IsEnglish;
    const std::wstring filter = IniFilter(english);
    FileDialogRequest request;
    request.owner = Window();
    request.startFolder = m_state.AppPath;
    request.fileName = L"*.ini";
    request.filter = filter;
    request.defaultExtension = L"ini";
    const std::wstring chosen = AskFileName(request);
    if (chosen.empty()) return;
    std::string bytes;
    unsigned long error = 0;
    if (!ReadFileBytes(chosen, bytes, kMaxFileBytes, &error)) {
        Message(chosen + std::wstring(Text(TextId::ListFileNotRead, english)) +
                SystemErrorText(error != 0 ? error : ERROR_FILE_TOO_LARGE));
        bytes.clear();
    }
    const WinAnsiCodec ansi;
    AddItemsByString(DecodeSettingsBytes(bytes, ansi));
}

void frmList::SaveToFile() {
    ReadSelection();
    const bool english = m_state.IsEnglish;
    const std::wstring text = m_model->GetSelItemsAsString();
    if (text.empty()) {
        Message(Text(TextId::ListNothingToSave, english));
        return;
    }
    const std::wstring filter = IniFilter(english);
    FileDialogRequest request;
    request.owner = Window();
    request.title = Text(TextId::SaveFileTitle, english);
    request.startFolder = m_state.AppPath;
    request.filter = filter;
    request.defaultExtension = L"ini";
    request.save = true;
    const std::wstring chosen = AskFileName(request);
    if (chosen.empty()) return;
    const std::wstring path = WithIniExtension(chosen);
    // Written as the settings file is: ANSI when every character survives it, else UTF-8.
    const WinAnsiCodec ansi;
    WinFileSystem files;
    if (!files.WriteDurably(path, EncodeSettingsText(text, ansi))) {
        const DWORD error = GetLastError();
        Message(path + std::wstring(Text(TextId::ListFileNotWritten, english)) + SystemErrorText(error));
    }
}

void frmList::cmdOK_Click() {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    ReadSelection();
    if (m_model->Nested()) {
        int line = -1;
        switch (m_model->ValidateDepths(&line)) {
            case DepthCheck::FirstNotTop:
                SetCursor(previous);
                Message(Text(TextId::ListFirstItemNotTop, m_state.IsEnglish));
                return;
            case DepthCheck::SkippedLevel:
                ShowSelection();
                lst_Click();
                SetCursor(previous);
                Message(Text(TextId::ListSkippedLevel, m_state.IsEnglish));
                return;
            case DepthCheck::Ok:
                break;
        }
    }
    m_result = m_model->TakeList();
    SetCursor(previous);
    End(IDOK);
    // The dialog is hidden and its owner enabled again, and its loop dispatches nothing more:
    // the opener can put the list in place now, while the dialog's windows, slow to destroy
    // under Wine, go afterwards.
    if (m_accepted) m_accepted(*std::exchange(m_result, std::nullopt));
}

void frmList::Message(std::wstring_view text) const {
    ShowMessage(Window(), text, MB_ICONEXCLAMATION | MB_OK);
}

void frmList::DrawButton(const DRAWITEMSTRUCT& draw) const {
    for (int i = 0; i < 4; ++i)
        if (static_cast<int>(draw.CtlID) == kArrowIds[i]) {
            DrawArrowButton(draw, i);
            return;
        }
    for (const ToolButton& button : kToolButtons)
        if (static_cast<int>(draw.CtlID) == button.id) {
            DrawToolButton(draw, button.icon);
            return;
        }
}

void frmList::DrawArrowButton(const DRAWITEMSTRUCT& draw, int arrow) const {
    HDC dc = draw.hDC;
    const int state = (draw.itemState & ODS_SELECTED) ? 1 : 0;
    RECT rect = draw.rcItem;
    if (m_faces[state])
        BitBlt(dc, rect.left, rect.top, kFaceWidth, kFaceHeight, m_faces[state].get(), 0, 0, SRCCOPY);
    else
        DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (state ? DFCS_PUSHED : 0));
    UniqueMemDc picture(CreateCompatibleDC(dc));
    if (picture && m_arrows[arrow]) {
        SelectGuard keep(picture.get(), m_arrows[arrow].get());
        const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
        BitBlt(dc, rect.left + 3 + state, rect.top + 2 + state, kArrowSize, kArrowSize, picture.get(), 0, 0,
               SRCAND);
        SetTextColor(dc, text);
        SetBkColor(dc, back);
    }
    if ((draw.itemState & ODS_FOCUS) && !(draw.itemState & ODS_NOFOCUSRECT)) {
        RECT focus{rect.left + 2, rect.top + 2, rect.right - 3, rect.bottom - 3};
        DrawFocusRect(dc, &focus);
    }
}

void frmList::DrawToolButton(const DRAWITEMSTRUCT& draw, int icon) const {
    HDC dc = draw.hDC;
    const bool pressed = (draw.itemState & ODS_SELECTED) != 0;
    const bool disabled = (draw.itemState & ODS_DISABLED) != 0;
    RECT rect = draw.rcItem;
    DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    const auto cell = BuiltInIconCell(icon);
    const int x = rect.left + (rect.right - rect.left - kIconSize) / 2 + (pressed ? 1 : 0);
    const int y = rect.top + (rect.bottom - rect.top - kIconSize) / 2 + (pressed ? 1 : 0);
    if (cell && m_pictures.icons && m_pictures.iconMasks) {
        SurfaceHandle picture = BmpDCs.NewSurface(kIconSize, kIconSize);
        if (picture) {
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            FillSolid(picture.get(), 0, 0, kIconSize, kIconSize, face);
            BmpDCs.BltMasked(picture.get(), 0, 0, kIconSize, kIconSize, m_pictures.icons, cell->x, cell->y,
                             m_pictures.iconMasks, cell->x, cell->y);
            // A disabled button shows its icon half covered by the face.
            if (disabled)
                for (int py = 0; py < kIconSize; ++py)
                    for (int px = py % 2; px < kIconSize; px += 2) SetPixel(picture.get(), px, py, face);
            BitBlt(dc, x, y, kIconSize, kIconSize, picture.get(), 0, 0, SRCCOPY);
        }
    }
    if ((draw.itemState & ODS_FOCUS) && !(draw.itemState & ODS_NOFOCUSRECT)) {
        RECT focus{rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3};
        DrawFocusRect(dc, &focus);
    }
}
