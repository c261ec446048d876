/*
 * Asks the user for a program file and splits the chosen path at its last backslash into file name
 * and folder.
 */
#include "editor/browse_program.h"

#include "core/texts.h"
#include "launch/path_rules.h"
#include "launch/path_rules_win.h"
#include "win/file_dialog.h"

bool BrowseForProgram(HWND owner, std::wstring& commandLine, std::wstring& folder,
                      const ProgramState& state) {
    WinPathSystem sys(state.AppPath);
    const std::wstring start = BrowseStartFolder(commandLine, folder, state.AppPath, sys);
    const std::wstring filter = ProgramFileFilter(state.IsEnglish, state.Sys.IsNT);
    FileDialogRequest request;
    request.owner = owner;
    request.startFolder = start;
    request.filter = filter;
    request.filterIndex = 1;
    const std::wstring chosen = AskFileName(request);
    // Both output strings are still untouched here, which is what lets a caller keep its values
    // after a cancel.
    if (chosen.empty()) return false;
    const auto slash = chosen.rfind(L'\\');
    if (slash == std::wstring::npos) {
        commandLine = chosen;
        folder.clear();
    } else {
        commandLine = chosen.substr(slash + 1);
        // For "C:\Tools\a.exe" the command line becomes "a.exe" and RemoveBackslash gets
        // "C:\Tools\".
        folder = RemoveBackslash(chosen.substr(0, slash + 1));
    }
    return true;
}
