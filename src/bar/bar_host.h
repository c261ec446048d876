#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>

#include "core/item.h"
#include "core/lists.h"

#include "win/foreground.h"

class frmButtons;

// What the user chose in the main menu: its command value for the program, and whether it runs
// an item (the menu button is then drawn up before the item starts).
struct MainMenuChoice {
    std::uint32_t command = 0;
    bool runsItem = false;
};

// The button context menu's entries; Restore brings back the button removed last.
enum class ButtonMenuChoice { None, Add, Edit, Remove, Restore };

// What the bar asks of the program that owns it. The program hands it to frmButtons; the
// bar calls it from its window procedure and timers, never the other way round.
class BarHost {
public:
    // The bar window is being created: the start sequence; false stops the creation.
    virtual bool Created(frmButtons& bar) = 0;
    // The bar was asked to close: the hotkeys are withdrawn at once, so that a newer bar can
    // take them. busy: the request came while the bar runs a loop of its own (a menu, a dialog,
    // a paste waiting for its target); the program's dialogs are asked to close, and Closing
    // follows once that loop has returned.
    virtual void CloseRequested(bool busy) = 0;
    // The bar window closes (a close request or the end of the session): the shutdown.
    virtual void Closing() = 0;
    // A WM_HOTKEY at the bar window.
    virtual void Hotkey(WPARAM id, LPARAM lp) = 0;
    // The program was activated.
    virtual void Activated() = 0;
    // A top-level window was created or activated somewhere.
    virtual void WindowNotification(HWND window, bool fromLibrary) = 0;
    // A click on button slot i asks to run its item.
    virtual void RunSlot(int i, bool newInstance) = 0;
    // Pending settings are to be written now.
    virtual void SaveNow() = 0;
    // The windows the user worked in, to hand the focus back to.
    virtual ForegroundHistory& Foreground() = 0;
    // A save is running, perhaps waiting in its message box.
    virtual bool SaveRunning() const = 0;
    // The pointer left the bar.
    virtual void PointerLeft() = 0;
    // Shows the main menu at (x, y) with TrackPopupMenuEx flags and returns the choice.
    virtual MainMenuChoice ShowMainMenu(int x, int y, UINT flags) = 0;
    // Carries out a command chosen in the main menu.
    virtual void MainMenuCommand(std::uint32_t command) = 0;
    // A command asked the program to end: the bar closes itself shortly.
    virtual bool EndRequested() const = 0;
    // Shows the button context menu at the pointer and returns the choice.
    virtual ButtonMenuChoice ShowButtonMenu() = 0;
    // The item editor for button i of the list: the item as the user confirmed it, nothing when
    // the editor was cancelled. The bar puts the result in place itself.
    virtual std::optional<Item> EditButton(int i) = 0;
    // The item editor for a new button to go right after slot i; nothing when cancelled.
    virtual std::optional<Item> AddButton(int i) = 0;
    // Lists the bar changed beyond its own row (a drop into the main menu): the program rebuilds
    // what depends on them, registers the hotkeys and saves a second later.
    virtual void ListsChanged(ListMask mask) = 0;
    // The menu font may have changed with the system's metrics: the menus are built anew.
    virtual void MenusOutdated() = 0;
    // The global hotkeys are withdrawn (while an editor may take a hotkey) and registered anew
    // from the lists (after a change of the items).
    virtual void WithdrawHotkeys() = 0;
    virtual void RegisterHotkeys() = 0;

protected:
    ~BarHost() = default;
};
