#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>

#include "bar/bar_host.h"

class Program;

// The program's one command dispatcher: carries out what the bar asks for (and, as they come,
// the menu and hotkey commands).
class Commands final : public BarHost {
public:
    explicit Commands(Program& program) noexcept : m_program(program) {}

    // Hands the bar to the program, then runs the start sequence.
    bool Created(frmButtons& bar) override;
    void CloseRequested(bool busy) override;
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
    std::optional<Item> EditButton(int i) override;
    std::optional<Item> AddButton(int i) override;
    void ListsChanged(ListMask mask) override;
    void MenusOutdated() override;
    void WithdrawHotkeys() override;
    void RegisterHotkeys() override;

    // Carries out a value chosen in the main menu (or asked for by its hotkey).
    void ExecPopupMain(std::uint32_t value);
    // Carries out fixed command k of the main menu.
    void ExecPopupMain_Main(std::uint32_t k);

private:
    Program& m_program;
    // A main-menu command runs: no re-activation of the last window.
    bool m_configCommandRunning = false;
    // The window activated before the one just notified, for the maximizer.
    HWND m_previousActivated = nullptr;
    // Exit was chosen: the bar closes once the menu is done.
    bool m_endRequested = false;

    void PasteItem(int list, std::int32_t index, bool fromHotkey);
    // The item editor for button i of the bar, in add or edit mode.
    std::optional<Item> RunItemEditor(int i, bool adding);
};
