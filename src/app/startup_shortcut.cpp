/*
 * Adds or removes the shortcut that starts the program when the user logs on. Shortcuts are
 * searched for by the program they point to, through FindShortcutTo, whose last argument is true
 * for removal and false for a mere look. New ones go to the user's own startup folder, while
 * removal covers the common one too.
 */
#include "app/startup_shortcut.h"

#include <windows.h>

#include <optional>

#include "app/program_switches.h"
#include "win/shell_links.h"

namespace {

constexpr wchar_t kShortcutName[] = L"Zelvorant.lnk";
constexpr wchar_t kDescription[] = L"Zelvorant";

}  // namespace

bool IsInStartupFolder(const std::wstring& exePath, bool ntFamily) {
    if (exePath.empty()) return false;
    if (ntFamily && FindShortcutTo(exePath, kCommonStartupFolder, false)) return true;
    return FindShortcutTo(exePath, kUserStartupFolder, false);
}

void SetQikoToAutoStart(bool on, const std::wstring& exePath, const std::wstring& arguments, bool ntFamily) {
    if (exePath.empty()) return;
    if (!on) {
        // A system without a common folder simply has none to search.
        FindShortcutTo(exePath, kUserStartupFolder, true);
        FindShortcutTo(exePath, kCommonStartupFolder, true);
        return;
    }
    // A shortcut in either folder is enough, as a second would start the program twice. The one
    // found keeps its old arguments, even if others are passed now.
    if (IsInStartupFolder(exePath, ntFamily)) return;
    const std::optional<std::wstring> folder = GetSpecialFolder(kUserStartupFolder);
    // Without a startup folder nothing is installed, and the caller is not told.
    if (!folder || folder->empty()) return;
    std::wstring destination = *folder;
    if (destination.back() != L'\\') destination += L'\\';
    destination += kShortcutName;
    ShortcutFields fields;
    fields.target = exePath;
    fields.arguments = arguments;
    fields.iconFile = exePath;
    fields.iconIndex = 0;
    fields.showCommand = SW_SHOW;
    InstallShortcut(kDescription, destination, fields);
}

// Lets a shortcut repeat the switches of the present start: a command line of q.exe /noconfig with
// a blank at its end gives /noconfig.
std::wstring StartArguments() {
    std::wstring arguments(ArgumentsOf(GetCommandLineW()));
    // The system may leave a blank after the last argument; it means nothing in a shortcut.
    while (!arguments.empty() && (arguments.back() == L' ' || arguments.back() == L'\t')) arguments.pop_back();
    return arguments;
}
