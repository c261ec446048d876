#pragma once
#include <string>
#include <string_view>

// What the program's own command line asks for.
struct CommandLineSwitches {
    bool hasIni = false;
    std::wstring iniValue;   // text after "/ini=" up to the next "/" or the end; when the whole
                             // argument is quoted ("/ini=my cfg.ini"), up to its closing quote
    bool noConfig = false;   // "/noconfig": configuration functions locked
    bool noAutostart = false;  // "noa" anywhere: skip the autostart list
};

// The arguments of a full command line (as GetCommandLine gives it), without the program's name.
std::wstring_view ArgumentsOf(std::wstring_view commandLine);
// Switches are matched without regard to case, anywhere in the arguments.
CommandLineSwitches ParseCommandLine(std::wstring_view arguments);
// A path that starts with two backslashes, or whose second and third characters are ":\".
bool IsAbsoluteIniValue(std::wstring_view value);
// The value as a file name: surrounding quotes removed, so that quoted paths with blanks work.
std::wstring IniFileName(std::wstring_view value);
// The name of the lock that lets starts sharing one settings file hand over one at a time:
// in the session's namespace, made from the full, case-folded path (a hash, since a name
// holds no backslash after its namespace).
std::wstring StartLockName(std::wstring_view foldedPath);
