#pragma once
// The program's shortcut in the Startup folders, which makes Windows start it at logon.
#include <string>

// A shortcut to the program file lies in the user's Startup folder, or (on the NT family) in
// the common one.
bool IsInStartupFolder(const std::wstring& exePath, bool ntFamily);
// on: creates "Zelvorant.lnk" in the user's Startup folder with the given arguments, unless a
// shortcut to the program is there already; off: deletes every shortcut to the program file in
// both Startup folders, whatever its name. Failures change nothing and are not reported.
void SetQikoToAutoStart(bool on, const std::wstring& exePath, const std::wstring& arguments, bool ntFamily);
// The arguments with which this instance was started (the command line without the program).
std::wstring StartArguments();
