#include "editor/frm_exec.h"

#include <array>
#include <cstdint>
#include <string>

#include "editor/browse_program.h"
#include "editor/frm_exec_ids.h"
#include "launch/path_rules.h"
#include "launch/path_rules_win.h"
#include "win/edit_completion.h"
#include "win/window_utils.h"

namespace {

// Applied only when the program runs in English; otherwise the captions of the dialog template
// stay.
constexpr std::array<ControlCaption, 3> kEnglishCaptions{{
    {0, L"Execute"},
    {IDCANCEL, L"Cancel"},
    {IDC_EXEC_SEARCH, L"&Browse..."},
}};

}  // namespace

bool frmExec::Show(HINSTANCE instance, HWND owner) {
    // A started program takes the front itself; otherwise the user's program gets it back.
    return Run(instance, IDD_FRM_EXEC, owner,
               {.history = &m_foreground,
                .foregroundLock = m_state.Sys.ForegroundLock,
                .closing = ForegroundPolicy::Closing::RestoreUnlessOk}) == IDOK;
}

bool frmExec::OnInitDialog() {
    Form_Load();
    return true;
}

void frmExec::Form_Load() {
    RECT text{};
    RECT outer{};
    if (GetWindowRect(Item(IDC_EXEC_PATH), &text) && GetWindowRect(Window(), &outer)) {
        MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&text), 2);
        SetWindowPos(Window(), nullptr, 0, 0, OuterWidth(text.left, text.right - text.left),
                     outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CenterForm(Window());
    if (m_state.IsEnglish) SetCaptions(kEnglishCaptions);
    // Without the system's completion the field simply takes what is typed.
    CompleteFileNamesAndAddresses(Item(IDC_EXEC_PATH));
}

void frmExec::OnCommand(int id, int code, HWND control) {
    switch (id) {
        case IDOK:
            cmdOK_Click();
            break;
        case IDC_EXEC_SEARCH:
            if (code == BN_CLICKED) cmdSearch_Click();
            break;
        case IDC_EXEC_PATH:
            if (code == EN_SETFOCUS) SelectAllOnFocus(Window());
            break;
        default:
            ModalDialog::OnCommand(id, code, control);
            break;
    }
}

void frmExec::cmdOK_Click() {
    // The text as typed, arguments and all: its folder part is the working folder.
    std::wstring commandLine = GetText(IDC_EXEC_PATH);
    std::wstring workingFolder = GetParentFolderOnSystem(commandLine);
    std::int32_t style = 1;
    const LaunchOwner owner{Window(), {}};
    if (m_launcher.ExecuteCommand(owner, commandLine, workingFolder, style, L"")) {
        End(IDOK);
        return;
    }
    // The executor has told the user why; the text stays for correcting.
    SetFocus(Item(IDC_EXEC_PATH));
    SelectWholeText();
}

void frmExec::cmdSearch_Click() {
    std::wstring commandLine = GetText(IDC_EXEC_PATH);
    std::wstring folder;
    if (BrowseForProgram(Window(), commandLine, folder, m_state)) {
        // BrowseForProgram returns the folder without its trailing backslash, so it is put back
        // before the parts are joined. The result replaces the whole line, typed arguments
        // included.
        AddBackslash(folder);
        SetText(IDC_EXEC_PATH, folder + commandLine);
    }
    SetFocus(Item(IDC_EXEC_PATH));
    SelectAllOnFocus(Window());
}

void frmExec::SelectWholeText() {
    // Covers the text from 0 to its length; in an empty box this merely sets the caret.
    const int length = GetWindowTextLengthW(Item(IDC_EXEC_PATH));
    SendMessageW(Item(IDC_EXEC_PATH), EM_SETSEL, 0, length);
}
