#include "editor/frm_addb.h"

#include <shellapi.h>
#include <windowsx.h>

#include <array>
#include <vector>

#include "core/help_topics.h"
#include "core/texts.h"
#include "editor/browse_program.h"
#include "editor/frm_addb_ids.h"
#include "input/hotkey_rules.h"
#include "input/hotkeys.h"
#include "launch/help_page.h"
#include "launch/icon_store.h"
#include "launch/path_rules.h"
#include "launch/path_rules_win.h"
#include "win/do_events.h"
#include "win/dpi.h"
#include "win/file_dialog.h"
#include "win/picture_file.h"
#include "win/processes.h"
#include "win/window_utils.h"

namespace {

constexpr int kItemEditorHelpTopic = 150;
constexpr UINT_PTR kTimDraw = 2;
constexpr UINT kActivateMessage = WM_APP + 1;
constexpr int kToolWidth = 31;
constexpr int kToolHeight = 28;
constexpr DWORD kGetAppSettleMs = 1000;
constexpr int kStyleOptions[4] = {IDC_ADDB_STYLE0, IDC_ADDB_STYLE1, IDC_ADDB_STYLE2, IDC_ADDB_STYLE3};

constexpr ControlCaption kEnglishCaptions[] = {
    {IDC_ADDB_DESC_LABEL, L"&Name:"},
    {IDC_ADDB_PATH_LABEL, L"&Commandline:"},
    {IDC_ADDB_SEARCH, L"&Browse..."},
    {IDC_ADDB_WRKDIR_LABEL, L"&Working-Directory:"},
    {IDC_ADDB_BRWS_FOLDER, L"&Browse..."},
    {IDC_ADDB_STYLE_FRAME, L"&Window:"},
    {IDC_ADDB_STYLE0, L"&Hidden"},
    {IDC_ADDB_STYLE1, L"&Normal"},
    {IDC_ADDB_STYLE2, L"M&inimized"},
    {IDC_ADDB_STYLE3, L"&Maximized"},
    {IDC_ADDB_FORCE, L"&Force"},
    {IDC_ADDB_ACTIVATE, L"&Activate running program"},
    {IDC_ADDB_TITLE_LABEL, L"&Titlebar to activate:"},
    {IDC_ADDB_GETAPP, L"&Get Titlebar"},
    {IDC_ADDB_TOOL_LABEL, L"&Window SearchTool:"},
    {IDC_ADDB_BRWS_ICON, L"&Browse..."},
    {IDCANCEL, L"Cancel"},
};

// The controls a main-menu entry that opens a submenu does without.
constexpr int kCommandControls[] = {
    IDC_ADDB_PATH_LABEL, IDC_ADDB_PATH,   IDC_ADDB_SEARCH,      IDC_ADDB_STYLE_FRAME, IDC_ADDB_STYLE0,
    IDC_ADDB_STYLE1,     IDC_ADDB_STYLE2, IDC_ADDB_STYLE3,      IDC_ADDB_FORCE,       IDC_ADDB_ACTIVATE,
    IDC_ADDB_TITLE_LABEL, IDC_ADDB_TITLE, IDC_ADDB_GETAPP,      IDC_ADDB_TOOL_LABEL,  IDC_ADDB_TOOL,
};

// A rectangle of a control in the dialog's client coordinates.
RECT ClientRectOf(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Lets messages run, with short sleeps, until the tick count has passed start + ms.
void WaitTicks(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end) {
        DoEvents();
        Sleep(1);
    }
}

void ProcessMessagesSleep() {
    DoEvents();
    Sleep(10);
    DoEvents();
}

}  // namespace

WorkingFolderFacts WorkingFolderFactsOnSystem(const std::wstring& wrkDir, const std::wstring& appPath) {
    WorkingFolderFacts facts;
    facts.namesItsOwnParent = RemoveBackslash(wrkDir) == GetParentFolderOnSystem(ExpandVariablesOnSystem(wrkDir, appPath));
    facts.isFolder = IsFolder(wrkDir);
    return facts;
}

std::optional<ItemEditorOutcome> frmAddB::Show(HINSTANCE instance, HWND parent, const ItemEditorRequest& request) {
    m_parent = parent;
    m_request = request;
    m_result.reset();
    if (!IconChooser::RegisterStripClass(instance)) return std::nullopt;
    // Opened from a list editor, the front goes back to that editor, which stays open.
    const bool fromBar = request.target == ItemEditorRequest::Target::Bar;
    const INT_PTR result = Run(instance, IDD_FRM_ADDB, parent,
                               {.history = &m_foreground,
                                .foregroundLock = m_state.Sys.ForegroundLock,
                                .takeAtActivation = true,
                                .handBackToOtherOwnWindows = fromBar,
                                .closing = fromBar ? ForegroundPolicy::Closing::HandBackUnlessTaken
                                                   : ForegroundPolicy::Closing::LeaveToOwner});
    if (result != IDOK) return std::nullopt;
    return m_result;
}

bool frmAddB::OnInitDialog() {
    Form_Load();
    FillForm();
    m_hotkey.StartConflictCheck();
    PostMessageW(Window(), kActivateMessage, 0, 0);
    return false;
}

void frmAddB::Form_Load() {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_dpi = WindowDpi(Window());
    CenterForm(Window());
    m_hotkey.Create(Window(), IDC_ADDB_HOTKEY, IDC_ADDB_HOTKEY_USED,
                    [this](std::int32_t value) { return HotkeyConflictOf(value); });
    m_chooser.Create(Window(), IDC_ADDB_STRIP, IDC_ADDB_PREVIEW, IDC_ADDB_APPICON, m_builtIn, m_state.AppPath, m_dpi);
    SetWindowPos(Item(IDC_ADDB_TOOL), nullptr, 0, 0, Scale(kToolWidth, m_dpi), Scale(kToolHeight, m_dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetChecked(IDC_ADDB_STYLE1, true);
    if (m_state.IsEnglish) MakeEng();
    SetCursor(previous ? previous : LoadCursorW(nullptr, IDC_ARROW));
}

void frmAddB::MakeEng() { SetCaptions(kEnglishCaptions); }

void frmAddB::FillForm() {
    const bool editing = m_request.mode == ItemEditorRequest::Mode::Edit;
    SetWindowTextW(Window(), std::wstring(Text(editing ? TextId::EditItemTitle : TextId::AddItemTitle,
                                               m_state.IsEnglish))
                                 .c_str());
    const clsItems* list = m_request.list;
    const bool valid = list && m_request.index >= 0 && m_request.index < list->Count();
    if (!editing || !valid) {
        // The new item gets the depth of the item at the index.
        m_depthPrefix = valid ? DepthPrefixOf(list->GetDesc(m_request.index)) : std::wstring();
        m_chooser.SelectIcon(kNoIcon);
    } else {
        const ::Item& item = list->At(m_request.index);
        m_depthPrefix = DepthPrefixOf(item.Desc);
        const ItemEditorFields fields = FieldsForItem(item);
        ShowFields(fields);
        m_chooser.SelectField(item.Icon);
    }
    if (m_request.submenuEntry) MakeMnuRootDlg();
}

void frmAddB::ShowFields(const ItemEditorFields& fields) {
    SetText(IDC_ADDB_DESC, fields.desc);
    SetText(IDC_ADDB_PATH, fields.path);
    SetText(IDC_ADDB_WRKDIR, fields.wrkDir);
    SetChecked(IDC_ADDB_ACTIVATE, fields.activate);
    // Setting a box on counts as its click for the title row.
    if (fields.activate) SetTxtTitleActive();
    SetText(IDC_ADDB_TITLE, fields.title);
    SetChecked(IDC_ADDB_FORCE, fields.forceWindowState);
    if (fields.forceWindowState) SetTxtTitleActive();
    for (int i = 0; i < 4; ++i) SetChecked(kStyleOptions[i], i == fields.styleIndex);
    m_hotkey.SetHotkey(fields.hotkey);
}

ItemEditorFields frmAddB::ReadFields() const {
    ItemEditorFields fields;
    fields.desc = GetText(IDC_ADDB_DESC);
    fields.path = GetText(IDC_ADDB_PATH);
    fields.wrkDir = GetText(IDC_ADDB_WRKDIR);
    fields.title = GetText(IDC_ADDB_TITLE);
    fields.styleIndex = -1;
    for (int i = 0; i < 4; ++i)
        if (IsChecked(kStyleOptions[i])) fields.styleIndex = i;
    fields.forceWindowState = IsChecked(IDC_ADDB_FORCE);
    fields.activate = IsChecked(IDC_ADDB_ACTIVATE);
    fields.hotkey = m_hotkey.GetHotkey();
    return fields;
}

void frmAddB::MakeMnuRootDlg() {
    HWND dialog = Window();
    struct Band {
        int top, bottom;
    };
    const auto top = [&](int id) { return ClientRectOf(dialog, Item(id)).top; };
    // The rows the entry does without, from the top of each to the top of the row after it.
    const Band bands[] = {{top(IDC_ADDB_PATH), top(IDC_ADDB_WRKDIR)},
                          {top(IDC_ADDB_STYLE_FRAME), top(IDC_ADDB_HOTKEY)},
                          {top(IDC_ADDB_TOOL), top(IDC_ADDB_ICON_LABEL)}};
    for (int id : kCommandControls) ShowWindow(Item(id), SW_HIDE);
    // A control a little above its row's top (a taller neighbour) still moves with its row.
    const int slack = Scale(4, m_dpi);
    int total = 0;
    for (const Band& band : bands) total += band.bottom - band.top;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) && GetParent(child) == dialog) {
            bool hidden = false;
            for (int id : kCommandControls) hidden = hidden || GetDlgCtrlID(child) == id;
            if (hidden) continue;
        }
        const RECT r = ClientRectOf(dialog, child);
        int shift = 0;
        for (const Band& band : bands)
            if (r.top >= band.bottom - slack) shift += band.bottom - band.top;
        if (shift)
            SetWindowPos(child, nullptr, r.left, r.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT outer{};
    GetWindowRect(dialog, &outer);
    SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top - total,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterForm(dialog);
}

void frmAddB::Form_Activate() {
    if (m_closed) return;
    if (m_parent) SetWindowZOrder(m_parent, Window());
    DrawAppsIcon();
    FocusAndSelect(IDC_ADDB_DESC);
    if (m_chooser.Selection() == kProgramIcon) m_chooser.ProgramIcon_Click(false);
}

void frmAddB::SetTxtTitleActive() {
    m_titleRuleRan = true;
    const bool on = IsChecked(IDC_ADDB_ACTIVATE) || IsChecked(IDC_ADDB_FORCE);
    Enable(IDC_ADDB_TITLE, on);
    Enable(IDC_ADDB_GETAPP, on);
    Enable(IDC_ADDB_TITLE_LABEL, on);
}

void frmAddB::FocusAndSelect(int id) {
    SetFocus(Item(id));
    SendMessageW(Item(id), EM_SETSEL, 0, -1);
}

void frmAddB::RestartDrawTimer() {
    if (!IsWindowVisible(Window())) return;
    m_drawDelay = DrawDelayFor(GetText(IDC_ADDB_PATH));
    m_drawPending = true;
    SetTimer(Window(), kTimDraw, m_drawDelay, nullptr);
}

void frmAddB::timDraw_Timer() {
    KillTimer(Window(), kTimDraw);
    m_drawPending = false;
    HCURSOR previous = nullptr;
    if (m_drawDelay > kDrawDelayMs) previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    DrawAppsIcon();
    if (previous) SetCursor(previous);
}

void frmAddB::DrawAppsIcon() { m_chooser.DrawAppsIcon(GetText(IDC_ADDB_PATH), GetText(IDC_ADDB_WRKDIR)); }

void frmAddB::cmdSearch_Click() {
    std::wstring commandLine = ExpandVariablesOnSystem(GetText(IDC_ADDB_PATH), m_state.AppPath);
    std::wstring folder;
    const std::wstring wrkDir = GetText(IDC_ADDB_WRKDIR);
    if (!BrowseForProgram(Window(), commandLine, folder, m_state)) return;
    SetText(IDC_ADDB_WRKDIR,
            WorkingFolderAfterBrowse(commandLine, folder, wrkDir, WorkingFolderFactsOnSystem(wrkDir, m_state.AppPath)));
    const std::wstring path = WithBackslash(folder) + commandLine;
    SetText(IDC_ADDB_PATH, path);
    if (!IsNetworkCommandLine(path)) {
        KillTimer(Window(), kTimDraw);
        m_drawPending = false;
        DrawAppsIcon();
    }
    FocusAndSelect(IDC_ADDB_PATH);
}

void frmAddB::cmdBrwsFolder_Click() {
    const std::wstring folder = AskFolder(Window(), GetText(IDC_ADDB_WRKDIR));
    if (!folder.empty()) SetText(IDC_ADDB_WRKDIR, folder);
    FocusAndSelect(IDC_ADDB_WRKDIR);
}

void frmAddB::cmdGetApp_Click() {
    if (m_inGetApp) return;
    m_inGetApp = true;
    const HWND before = CurrentForeground();
    std::wstring commandLine = GetText(IDC_ADDB_PATH), folder;
    std::int32_t style = 1;
    m_launcher.ExecuteCommand(LaunchOwner{Window(), {}}, commandLine, folder, style, L"");
    // The user ends the wait by activating any other window, or the started program does.
    while (!m_closed && IsWindow(Window()) && CurrentForeground() == before) ProcessMessagesSleep();
    if (!m_closed) WaitTicks(kGetAppSettleMs);
    if (!m_closed && IsWindow(Window())) {
        SetText(IDC_ADDB_TITLE, WindowText(CurrentForeground()));
        RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        MessageBeep(MB_OK);
        MessageBeep(MB_OK);
    }
    m_inGetApp = false;
}

void frmAddB::cmdBrwsIcon_Click() {
    const std::wstring filter = ProgramFileFilter(m_state.IsEnglish, m_state.Sys.IsNT);
    FileDialogRequest request;
    request.owner = Window();
    request.filter = filter;
    request.filterIndex = 2;
    std::wstring path = AskFileName(request);
    if (path.empty()) return;
    RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    int index = 0;
    std::optional<IconPicture> picture;
    // A file with several icons lets the user pick one; Cancel there takes the first.
    if (ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0) > 1) {
        using PickIconDlgProc = int(WINAPI*)(HWND, LPWSTR, UINT, int*);
        HMODULE shell = GetModuleHandleW(L"shell32.dll");
        const auto pick = shell ? reinterpret_cast<PickIconDlgProc>(
                                      reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(62))))
                                : nullptr;
        std::vector<wchar_t> buffer(path.begin(), path.end());
        buffer.resize(std::max<std::size_t>(buffer.size() + 1, MAX_PATH), L'\0');
        int chosen = 0;
        // The picker may have been pointed at another file.
        if (pick && pick(Window(), buffer.data(), static_cast<UINT>(buffer.size()), &chosen) > 0) {
            index = chosen;
            if (buffer[0]) path = ExpandVariablesOnSystem(buffer.data(), m_state.AppPath);
        }
        picture = ReadFileIconAt(path, index);
    }
    if (!picture) picture = ReadFileIcon(path, L"", m_state.AppPath);
    m_chooser.ShowInPreview(ToPreviewIcon(picture.value_or(IconPicture{})));
    const std::wstring reference = StoreIconFile(picture.value_or(IconPicture{}), path, m_state.AppPath, index);
    m_chooser.BrowsedIconStored(reference);
}

std::wstring frmAddB::IconReference(const std::wstring& commandLine) {
    const std::int32_t selection = m_chooser.Selection();
    if (selection > 0) return m_chooser.Names().Reference(selection);
    if (selection == kProgramIcon) return StoreIconFile(ToIconPicture(m_chooser.ProgramIcon()), commandLine, m_state.AppPath);
    if (selection == kComposedIcon) return StoreIconFile(ToIconPicture(m_chooser.Preview()), commandLine, m_state.AppPath);
    return {};
}

void frmAddB::cmdOK_Click() {
    ItemEditorFields fields = ReadFields();
    const std::wstring& appPath = m_state.AppPath;
    CompleteFields(fields, IsWindowVisible(Item(IDC_ADDB_PATH)) != FALSE,
                   [&appPath](const std::wstring& commandLine) { return MakeDescriptionOnSystem(commandLine, appPath); });
    SetText(IDC_ADDB_PATH, fields.path);
    SetText(IDC_ADDB_DESC, fields.desc);
    SetText(IDC_ADDB_WRKDIR, fields.wrkDir);
    SetText(IDC_ADDB_TITLE, fields.title);
    // The program's icon for the command line as it stands now, not as typed 300 ms ago.
    if (m_drawPending) {
        KillTimer(Window(), kTimDraw);
        m_drawPending = false;
        DrawAppsIcon();
    }
    std::wstring line = fields.path, folder = fields.wrkDir, file, arguments;
    const bool found = SplitCommandLineOnSystem(line, folder, file, arguments, m_state.AppPath);
    m_chooser.TakeProgramIconIfNone(found);
    const std::wstring icon = IconReference(fields.path);
    m_result = FinishItem(m_request, m_depthPrefix, fields, icon);
    m_closed = true;
    End(IDOK);
}

std::wstring frmAddB::HotkeyConflictOf(std::int32_t value) const {
    HotkeyConflictQuery query;
    query.hotkey = value;
    const bool list = m_request.target == ItemEditorRequest::Target::WorkingList;
    query.listNumber = list ? m_request.listNumber : kButtonList;
    query.list = list && m_request.list ? m_request.list : &m_state.Lists[kButtonList];
    query.itemIndex = ConflictSkipIndex(m_request);
    query.heldElsewhere = HotkeyHeldElsewhere(Window(), value);
    return HotkeyConflictText(query, m_state.Lists, m_state.Opt.MnuHotkey, m_state.IsEnglish);
}

bool frmAddB::picSearch_MouseDown(POINT client) {
    const RECT tool = ClientRectOf(Window(), Item(IDC_ADDB_TOOL));
    if (!IsWindowVisible(Item(IDC_ADDB_TOOL)) || !PtInRect(&tool, client)) return false;
    m_searching = true;
    m_lastWindow = nullptr;
    m_lastTop = nullptr;
    SetCapture(Window());
    SetCursor(LoadCursorW(GetModuleHandleW(nullptr), L"WS"));
    InvalidateRect(Item(IDC_ADDB_TOOL), nullptr, FALSE);
    return true;
}

void frmAddB::picSearch_MouseMove() {
    POINT at{};
    GetCursorPos(&at);
    HWND w = WindowFromPoint(at);
    if (w == m_lastWindow) return;
    m_lastWindow = w;
    HWND top = TopVisibleAncestor(w);
    if (top == m_lastTop) return;
    m_lastTop = top;
    const std::wstring path = GetExeNameOfWindow(top);
    SetText(IDC_ADDB_PATH, path);
    SetText(IDC_ADDB_TITLE, path.empty() ? std::wstring() : WindowText(top));
    KillTimer(Window(), kTimDraw);
    m_drawPending = false;
    DrawAppsIcon();
}

void frmAddB::picSearch_MouseUp() {
    if (!m_searching) return;
    m_searching = false;
    if (GetCapture() == Window()) ReleaseCapture();
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    InvalidateRect(Item(IDC_ADDB_TOOL), nullptr, FALSE);
}

void frmAddB::DrawSearchTool(const DRAWITEMSTRUCT& item) const {
    const bool large = m_dpi > kBaseDpi;
    const wchar_t* name = m_searching ? (large ? L"WS1X2" : L"WS1") : (large ? L"WS0X2" : L"WS0");
    const auto picture = PictureDc::FromResource(name);
    const RECT r = item.rcItem;
    if (!picture) return;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (picture->width() == width && picture->height() == height) {
        BitBlt(item.hDC, r.left, r.top, width, height, picture->dc(), 0, 0, SRCCOPY);
        return;
    }
    SetStretchBltMode(item.hDC, HALFTONE);
    SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    StretchBlt(item.hDC, r.left, r.top, width, height, picture->dc(), 0, 0, picture->width(), picture->height(),
               SRCCOPY);
}

void frmAddB::OnCommand(int id, int code, HWND control) {
    switch (id) {
        case IDOK:
            cmdOK_Click();
            break;
        case IDCANCEL:
            m_closed = true;
            End(IDCANCEL);
            break;
        case IDC_ADDB_SEARCH:
            if (code == BN_CLICKED) cmdSearch_Click();
            break;
        case IDC_ADDB_BRWS_FOLDER:
            if (code == BN_CLICKED) cmdBrwsFolder_Click();
            break;
        case IDC_ADDB_GETAPP:
            if (code == BN_CLICKED) cmdGetApp_Click();
            break;
        case IDC_ADDB_BRWS_ICON:
            if (code == BN_CLICKED) cmdBrwsIcon_Click();
            break;
        case IDC_ADDB_ACTIVATE:
        case IDC_ADDB_FORCE:
            if (code == BN_CLICKED) SetTxtTitleActive();
            break;
        case IDC_ADDB_APPICON:
            if (code == STN_CLICKED || code == STN_DBLCLK) m_chooser.ProgramIcon_Click(GetKeyState(VK_CONTROL) < 0);
            break;
        case IDC_ADDB_PATH:
        case IDC_ADDB_WRKDIR:
            if (code == EN_CHANGE) RestartDrawTimer();
            if (code == EN_SETFOCUS) SelectAllOnFocus(Window());
            break;
        case IDC_ADDB_DESC:
        case IDC_ADDB_TITLE:
            if (code == EN_SETFOCUS) SelectAllOnFocus(Window());
            break;
        default:
            ModalDialog::OnCommand(id, code, control);
            break;
    }
}

INT_PTR frmAddB::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    switch (msg) {
        case kActivateMessage:
            handled = true;
            Form_Activate();
            return 0;
        case WM_TIMER:
            if (m_hotkey.OnTimer(wp)) {
                handled = true;
            } else if (wp == kTimDraw) {
                handled = true;
                timDraw_Timer();
            }
            return 0;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (!item) return 0;
            if (item->CtlID == IDC_ADDB_TOOL) {
                DrawSearchTool(*item);
                handled = true;
            } else {
                handled = m_chooser.DrawItem(*item);
            }
            return handled ? TRUE : FALSE;
        }
        case WM_LBUTTONDOWN:
            handled = picSearch_MouseDown(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_MOUSEMOVE:
            if (m_searching && (wp & MK_LBUTTON)) {
                picSearch_MouseMove();
                handled = true;
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_searching) {
                picSearch_MouseUp();
                handled = true;
            }
            return 0;
        case WM_CAPTURECHANGED:
            if (m_searching && reinterpret_cast<HWND>(lp) != Window()) picSearch_MouseUp();
            return 0;
        case WM_SETCURSOR:
            if (m_searching) {
                SetCursor(LoadCursorW(GetModuleHandleW(nullptr), L"WS"));
                handled = true;
                return TRUE;
            }
            return 0;
        case WM_HELP:
            handled = true;
            // Owned by the dialog, so that a failure's box stays above it.
            OpenHelpPage(Window(), m_state.AppPath, kItemEditorHelpTopic, m_state.IsEnglish);
            return TRUE;
        case WM_DESTROY:
            m_closed = true;
            KillTimer(Window(), kTimDraw);
            m_hotkey.Destroy();
            return 0;
        default:
            (void)wp;
            return 0;
    }
}
