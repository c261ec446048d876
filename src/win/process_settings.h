#pragma once
#include <windows.h>

extern HANDLE OwnProcess;  // own process, opened to query and set information
extern DWORD StartTick;    // GetTickCount at start; seconds since start count from here

// Opens OwnProcess; once, first thing at start.
void OpenOwnProcess();
// Closes OwnProcess; at shutdown.
void CloseOwnProcess();
void SetProcessPriority(bool high);
// Keeps the program resident so that it reacts at once.
void KeepWorkingSet();
// Restricts where libraries are loaded from to the system and the program folder.
void RestrictDllSearchPath();
