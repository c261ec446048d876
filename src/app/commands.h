#pragma once
#include <windows.h>

#include "bar/bar_host.h"
#include "launch/execute.h"
#include "win/settings_win.h"

// The program's one command dispatcher: carries out what the bar asks for (and, as they come,
// the menu and hotkey commands).
class Commands final : public BarHost {
public:
    // Remembers the bar for the commands that act on it, then runs the start sequence.
    bool Created(frmButtons& bar) override;
    void Closing() override;
    void Hotkey(WPARAM id, LPARAM lp) override;
    void Activated() override;
    void WindowNotification(HWND window, bool fromLibrary) override;
    void RunSlot(int i, bool newInstance) override;
    void SaveNow() override;

private:
    frmButtons* m_bar = nullptr;  // the bar this dispatcher serves, from its creation on
    LaunchOwner m_launchOwner;    // the bar as the owner of started programs' failure boxes
};

// A save of the running program: its messages belong to the bar, which writes its cached image.
SaveContext BarSaveContext(frmButtons& bar);
