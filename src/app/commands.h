#pragma once
#include <windows.h>

#include "bar/bar_host.h"
#include "win/settings_win.h"

class Program;

// The program's one command dispatcher: carries out what the bar asks for (and, as they come,
// the menu and hotkey commands).
class Commands final : public BarHost {
public:
    explicit Commands(Program& program) noexcept : m_program(program) {}

    bool Created(HWND bar) override;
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

private:
    Program& m_program;
    // A main-menu command runs: no re-activation of the last window.
    bool m_configCommandRunning = false;
    int m_hotkeyModifiers = 0;
    // The window activated before the one just notified, for the maximizer.
    HWND m_previousActivated = nullptr;
};

// A save of the running program: its messages belong to the bar, which writes its cached image
// unless a button is held.
SaveContext BarSaveContext();
