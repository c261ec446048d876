#pragma once
#include <windows.h>

#include <string>

extern HANDLE OwnProcess;   // own process, opened to query and set information
extern bool NoConfig;       // "/noconfig": configuration functions locked
extern bool NoAutostart;    // "noa" on the command line
extern DWORD StartTick;     // GetTickCount at start; seconds since start count from here
extern SYSTEMTIME StartTime;

// Runs the program: start, message loop, shutdown; returns the exit code.
int ProgramMain(HINSTANCE instance);
// The bar window's start sequence, run while it is created; false stops the creation.
bool RunStartSequence(HWND bar);

void SetProcessPriority(bool high);
// Keeps the program resident so that it reacts at once.
void KeepWorkingSet();
// Restricts where libraries are loaded from to the system and the program folder.
void RestrictDllSearchPath();
// The settings file a "/ini=" value names, or "" with the message shown when it is invalid.
std::wstring ResolveIniValue(const std::wstring& value);
