#include "app/settings_transfer.h"

#include <string>

#include "app/program.h"
#include "bar/frm_buttons.h"
#include "core/file_dialog_rules.h"
#include "core/texts.h"
#include "win/file_dialog.h"
#include "win/message_box.h"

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
    program.settings.Save(WithIniExtension(chosen), program.BarSaveContext());
}

void ImportSettings(Program& program, frmButtons& bar) {
    ProgramState& state = program.state;
    const bool english = state.IsEnglish;
    const std::wstring filter = IniFilter(english);
    FileDialogRequest request;
    request.owner = bar.Window();
    request.startFolder = state.AppPath;
    request.fileName = L"qiko.ini";
    request.filter = filter;
    request.defaultExtension = L"ini";
    request.centreOnScreen = true;
    const std::wstring chosen = AskFileName(request);
    if (chosen.empty()) return;
    if (SameFilePath(chosen, state.IniPath)) {
        ShowMessage(bar.Window(), chosen + std::wstring(Text(TextId::ActiveIniCannotImport, english)),
                    MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    // Importing a file that holds no settings would empty every list, and the next save would
    // make that the configuration.
    if (program.settings.Probe(chosen) != SettingsLoad::Read) {
        ShowMessage(bar.Window(), chosen + std::wstring(Text(TextId::ImportNotSettings, english)),
                    MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    if (ShowMessage(bar.Window(), Text(TextId::ImportReplacesAll, english), MB_ICONEXCLAMATION | MB_OKCANCEL) !=
        IDOK)
        return;
    if (program.settings.Import(chosen) != SettingsLoad::Read) {
        ShowMessage(bar.Window(), chosen + std::wstring(Text(TextId::ImportNotSettings, english)),
                    MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    program.ListsChanged(kAllLists);
}
