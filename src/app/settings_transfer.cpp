#include "app/settings_transfer.h"

#include <string>

#include "app/program.h"
#include "bar/frm_buttons.h"
#include "core/file_dialog_rules.h"
#include "core/texts.h"
#include "win/file_dialog.h"
#include "win/message_box.h"
#include "win/win_file_system.h"

void ExportSettings(Program& program, frmButtons& bar) {
    const ProgramState& state = program.state;
    const std::wstring filter = IniFilter(state.IsEnglish);
    FileDialogRequest request;
    request.owner = bar.Window();
    request.title = Text(TextId::SaveFileTitle, state.IsEnglish);
    request.startFolder = state.AppPath;
    request.filter = filter;
    request.defaultExtension = L"ini";
    request.save = true;
    request.centreOnScreen = true;
    const std::wstring chosen = AskFileName(request);
    if (chosen.empty()) return;
    program.settings.Export(WithIniExtension(chosen), program.BarSaveContext());
}

void ImportSettings(Program& program, frmButtons& bar) {
    ProgramState& state = program.state;
    const std::wstring filter = IniFilter(state.IsEnglish);
    FileDialogRequest request;
    request.owner = bar.Window();
    request.startFolder = state.AppPath;
    // No name given: the active file is the one file the import refuses.
    request.filter = filter;
    request.defaultExtension = L"ini";
    request.centreOnScreen = true;
    const std::wstring chosen = AskFileName(request);
    if (chosen.empty()) return;
    ImportSettingsFile(program, chosen);
}

void ImportSettingsFile(Program& program, const std::wstring& chosen) {
    ProgramState& state = program.state;
    const bool english = state.IsEnglish;
    HWND owner = program.Bar() ? program.Bar()->Window() : nullptr;
    // By identity: a short name, a linked folder or a trailing dot reach the active file too.
    if (SameFile(chosen, state.IniPath)) {
        ShowMessage(owner, chosen + std::wstring(Text(TextId::ActiveIniCannotImport, english)),
                    MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    // Importing a file that holds no settings (an empty one too, what a failed copy leaves) would
    // empty every list, and the next save would make that the configuration.
    unsigned long error = 0;
    const SettingsLoad probe = program.settings.Probe(chosen, &error);
    if (probe == SettingsLoad::NotOpened && error != 0) {
        ShowMessage(owner, chosen + std::wstring(Text(TextId::ImportNotRead, english)) + SystemErrorText(error),
                    MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    if (probe != SettingsLoad::Read) {
        ShowMessage(owner, chosen + std::wstring(Text(TextId::ImportNotSettings, english)),
                    MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    if (ShowMessage(owner, Text(TextId::ImportReplacesAll, english), MB_ICONEXCLAMATION | MB_OKCANCEL) != IDOK)
        return;
    if (program.settings.Import(chosen) != SettingsLoad::Read) {
        ShowMessage(owner, chosen + std::wstring(Text(TextId::ImportNotSettings, english)),
                    MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    program.ListsChanged(kAllLists);
}
