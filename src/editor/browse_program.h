#pragma once
#include <windows.h>

#include <string>

#include "core/program_state.h"

// The open dialog for choosing a program, owned by the dialog that asks, opening in the folder of
// the command line's program. On a choice the command line becomes the file's name and the
// folder its folder (no trailing "\"), and the result is true; cancelled, nothing changes.
bool BrowseForProgram(HWND owner, std::wstring& commandLine, std::wstring& folder, const ProgramState& state);
