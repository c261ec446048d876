#pragma once
#include <cstdint>
#include <string>

#include "core/lists.h"
#include "core/options.h"

// What the running system is; read once at start.
struct SystemFlags {
    bool IsNT = true;
    bool IsNT4 = false;
    bool IsWin2000 = true;
    bool IsWinXP = true;
    bool IsWin95 = false;
    bool ForegroundLock = true;  // the system refuses SetForegroundWindow to background programs
    std::uint32_t MajorVersion = 0;
};

// The local time the program started at.
struct StartClock {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    std::uint32_t Tick = 0;  // GetTickCount at start; seconds since start count from here
};

// The program's state: owned by the program and handed to its parts by reference.
struct ProgramState {
    ItemLists Lists;
    Item CurItem;  // the item an operation works on
    Options Opt;
    bool IsEnglish = true;  // the interface language, chosen once at start

    std::wstring AppPath;  // program folder, no trailing backslash
    std::wstring ExePath;  // the program file
    std::wstring IniPath;  // the active settings file

    SystemFlags Sys;
    StartClock StartTime;
    bool NoConfig = false;     // "/noconfig": configuration functions locked
    bool NoAutostart = false;  // "noa" on the command line

    bool SavePending = false;     // a change waits to be written
    bool LowColorSeen = false;    // the screen ran at 4 bits per pixel during this run
    bool Exiting = false;         // the shutdown has begun
    bool ClosedManually = false;  // the user closed the bar
    bool BarBusy = false;         // a menu, an editor or an animation is in progress
};
