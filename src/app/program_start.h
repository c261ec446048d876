#pragma once
#include <windows.h>

#include <string>

struct ProgramState;
class Program;

// Runs the program: start, message loop, shutdown; returns the exit code.
int ProgramMain(HINSTANCE instance);
class frmButtons;

// The bar window's start sequence, run while it is created; false stops the creation.
bool RunStartSequence(Program& program, frmButtons& bar);

// The settings file a "/ini=" value names, relative names in programFolder, or "" with the
// message shown when it is invalid.
std::wstring ResolveIniValue(const std::wstring& value, const std::wstring& programFolder);
// The program folder (no trailing backslash, but a drive root keeps its own) and the program and
// settings files' names of the running program.
void SetPaths(ProgramState& state);
