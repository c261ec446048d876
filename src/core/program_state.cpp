#include "core/program_state.h"

std::wstring AppPath;
std::wstring ExePath;
std::wstring IniPath;

bool IsNT = true, IsNT4 = false, IsWin2000 = true, IsWinXP = true, IsWin95 = false, ForegroundLock = true;

bool SavePending = false;
bool LowColorSeen = false;
bool Exiting = false;
bool ClosedManually = false;
bool BarBusy = false;
std::int32_t PressedIndex = -1;
