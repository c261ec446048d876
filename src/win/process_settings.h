#pragma once
#include <windows.h>

// The program's own priority class: high or normal.
void SetProcessPriority(bool high);
// Keeps the program resident so that it reacts at once; only the NT family has working sets.
void KeepWorkingSet(bool isNT);
// Restricts where libraries are loaded from to the system and the program folder.
void RestrictDllSearchPath();
