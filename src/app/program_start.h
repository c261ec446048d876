#pragma once
#include <windows.h>

#include <string>

extern bool NoConfig;       // "/noconfig": configuration functions locked
extern bool NoAutostart;    // "noa" on the command line
extern SYSTEMTIME StartTime;

// Runs the program: start, message loop, shutdown; returns the exit code.
int ProgramMain(HINSTANCE instance);
class frmButtons;
struct LaunchOwner;

// The bar window's start sequence, run while it is created; false stops the creation. The
// autostart list's failures belong to owner, which lives as long as the program.
bool RunStartSequence(frmButtons& bar, const LaunchOwner& owner);

// The settings file a "/ini=" value names, or "" with the message shown when it is invalid.
std::wstring ResolveIniValue(const std::wstring& value);
