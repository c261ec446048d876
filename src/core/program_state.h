#pragma once
#include <cstdint>
#include <string>

// Paths and flags set at start and read throughout the program.
extern std::wstring AppPath;  // program folder, no trailing backslash
extern std::wstring ExePath;  // the program file
extern std::wstring IniPath;  // the active settings file

extern bool IsNT, IsNT4, IsWin2000, IsWinXP, IsWin95, ForegroundLock;

extern bool SavePending;    // a change waits to be written
extern bool LowColorSeen;   // the screen ran at 4 bits per pixel during this run
extern bool Exiting;        // the shutdown has begun
extern bool ClosedManually; // the user closed the bar
extern bool BarBusy;        // a menu, an editor or an animation is in progress
extern std::int32_t PressedIndex;  // bar button held down, -1 for none
