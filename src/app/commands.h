#pragma once
#include <windows.h>

#include "bar/bar_host.h"
#include "win/settings_win.h"

// The program's one command dispatcher: carries out what the bar asks for (and, as they come,
// the menu and hotkey commands).
class Commands final : public BarHost {
public:
    bool Created(HWND bar) override;
    void Closing() override;
    void Hotkey(WPARAM id, LPARAM lp) override;
    void Activated() override;
    void WindowNotification(HWND window, bool fromLibrary) override;
    void RunSlot(int i, bool newInstance) override;
    void SaveNow() override;
};

// A save of the running program: its messages belong to the bar, which writes its cached image.
SaveContext BarSaveContext();
