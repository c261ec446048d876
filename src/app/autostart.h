#pragma once
#include <windows.h>

#include "launch/execute.h"

// Decides at the end of the start sequence whether the autostart list runs, and arms its timer.
// The items' failures belong to owner (none: boxes of their own), which must outlive the list.
void StartAutostart(const LaunchOwner* owner = nullptr);
// Timer procedure: starts the next autostart item and re-arms itself until the list is done; its
// context is the owner StartAutostart was given.
void CALLBACK AutostartTick(HWND, UINT, UINT_PTR, DWORD) noexcept;
// Runs the autoclose list inside the shutdown, unless the user skips it.
void RunAutoclose(const LaunchOwner& owner = {});
// Days (fractional) since the current user last logged on; 0 when it cannot be found.
double TimeSinceLogon();
// The index of the next autostart item; 0 again after ResetAutostart.
int NextAutostartIndex();
void ResetAutostart();
