#pragma once
#include <windows.h>

#include <cstdint>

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
    MainMenuChoice ShowMainMenu(int x, int y, UINT flags) override;
    void MainMenuCommand(std::uint32_t command) override;
    bool EndRequested() const override { return m_endRequested; }
    ButtonMenuChoice ShowButtonMenu() override;
    void EditButton(int i) override;
    void AddButton(int i) override;
    void MenusOutdated() override;
    void WithdrawHotkeys() override;
    void RegisterHotkeys() override;

    // Carries out a value chosen in the main menu (or asked for by its hotkey).
    void ExecPopupMain(std::uint32_t value);
    // Carries out fixed command k of the main menu.
    void ExecPopupMain_Main(std::uint32_t k);
    // The menu icon strip, then the main menu, anew from the lists; with useCache the strip may
    // come from the cache image. A strip loaded from the icon files asks for a save.
    void RebuildMenus(bool useCache);

    // The bar as the owner of started programs' failure boxes (none before the bar exists).
    const LaunchOwner& BarOwner() const noexcept { return m_launchOwner; }

private:
    Program& m_program;
    frmButtons* m_bar = nullptr;  // the bar this dispatcher serves, from its creation on
    LaunchOwner m_launchOwner;
    // A main-menu command runs: no re-activation of the last window.
    bool m_configCommandRunning = false;
    // The window activated before the one just notified, for the maximizer.
    HWND m_previousActivated = nullptr;
    // Exit was chosen: the bar closes once the menu is done.
    bool m_endRequested = false;

    void PasteItem(int list, std::int32_t index, bool fromHotkey);
};

class ItemMenus;

// A save of the running program: its messages belong to the bar; the bar image and the menu icon
// strip are cached when the bar's pictures are fit to be cached.
SaveContext BarSaveContext(frmButtons& bar, const ItemMenus& menus);
