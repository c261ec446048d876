#pragma once
#include <string>
#include <string_view>

// "Description|pattern|…" as the file dialogs take it: every "|" a NUL, two NULs at the end.
std::wstring DialogFilter(std::wstring_view bars);
// The settings files' filter for export and import, in bar form: "INI Files (*.ini)|*.ini".
std::wstring IniFilter(bool english);
// The name an export writes: "ini" appended, after a "." unless the name ends in one, when the
// file name has no extension (a "." in a folder's name does not count).
std::wstring WithIniExtension(std::wstring_view path);
// The same file for the user: Windows file names compare without regard to case, and "/" is "\".
bool SameFilePath(std::wstring_view a, std::wstring_view b);
