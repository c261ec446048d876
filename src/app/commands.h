#pragma once
#include <windows.h>

#include "bar/bar_host.h"
#include "launch/execute.h"
#include "win/settings_win.h"

class Program;

// The program's one command dispatcher: carries out what the bar asks for (and, as they come,
// the menu and hotkey commands).
class Commands final : public BarHost {
public:
    explicit Commands(Program& program) noexcept : m_program(program) {}

    // Remembers the bar for the commands that act on it, then runs the start sequence.
    bool Created(frmButtons& bar) override;
    void Closing() override;
    void Hotkey(WPARAM id, LPARAM lp) override;
    void Activated() override;
    void WindowNotification(HWND window, bool fromLibrary) override;
    void RunSlot(int i, bool newInstance) override;
    void SaveNow() override;
    ForegroundHistory& Foreground() override;
    bool SaveRunning() const override;
    void PointerLeft() override;

    // Modifier bits of the last hotkey: 1 Alt, 2 Ctrl, 4 Shift.
    int HotkeyModifiers() const noexcept { return m_hotkeyModifiers; }
    // The bar as the owner of started programs' failure boxes (none before the bar exists).
    const LaunchOwner& BarOwner() const noexcept { return m_launchOwner; }

private:
    Program& m_program;
    frmButtons* m_bar = nullptr;  // the bar this dispatcher serves, from its creation on
    LaunchOwner m_launchOwner;
    // A main-menu command runs: no re-activation of the last window.
    bool m_configCommandRunning = false;
    int m_hotkeyModifiers = 0;
    // The window activated before the one just notified, for the maximizer.
    HWND m_previousActivated = nullptr;
};

// A save of the running program: its messages belong to the bar, which writes its cached images
// when they are fit to be cached.
SaveContext BarSaveContext(frmButtons& bar);
