#pragma once
#include <vector>

#include "app/autostart.h"
#include "app/commands.h"
#include "app/idle_wait.h"
#include "app/shell_hook.h"
#include "bar/bar_stacking.h"
#include "core/lists.h"
#include "core/program_state.h"
#include "input/hotkeys.h"
#include "input/paste.h"
#include "launch/execute.h"
#include "menus/item_menus.h"
#include "win/foreground.h"
#include "win/settings_win.h"

class frmButtons;

// The running program: its state and the parts that work on it, each handed what it needs. The
// refreshes after a change of the lists or the options go through it, so that the bar, the
// menus, the hotkeys and the save follow every change the same way.
class Program {
public:
    explicit Program(ProgramState& programState) noexcept : state(programState) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ProgramState& state;
    ForegroundHistory foreground;
    SettingsFile settings{state};
    Launcher launcher{state, foreground};
    AutostartRun autostart{state, launcher, [this] { return BarOwner(); }};
    IdleWait idleWait;
    ShellHookLink shellHook;
    ItemMenus menus;
    clsHotkeys hotkeys;
    PasteSender paste;
    Commands commands{*this};

    // The bar, from its creation on; null before.
    frmButtons* Bar() const noexcept { return m_bar; }
    void AttachBar(frmButtons& bar);
    // The bar as the owner of started programs' failure boxes (none before the bar exists).
    const LaunchOwner& BarOwner() const noexcept { return m_launchOwner; }

    // The menu icon strip, then the main menu, anew from the lists; with useCache the strip may
    // come from the cache image. A strip loaded from the icon files asks for a save.
    void RebuildMenus(bool useCache);
    // Every item's and the main menu's hotkey, registered anew at the bar (not once the program
    // ends).
    void RegisterHotkeys();
    // Withdraws every hotkey (while a dialog may take a hotkey as input).
    void WithdrawHotkeys();
    // Withdraws every hotkey for good: the program ends, and a newer bar may take them.
    void EndHotkeys();
    // Tries again the registrations the system refused (another bar still held them), unless
    // the hotkeys are withdrawn meanwhile.
    void RetryRefusedHotkeys();
    // The lists of the mask were changed: the bar and the menus built from them anew, the
    // hotkeys registered again (their identifiers follow the buttons' count) and the settings
    // saved a second later.
    void ListsChanged(ListMask mask);
    // The options changed: the bar follows them, the menus too when their entries depend on a
    // changed option; the settings are saved a second later.
    void OptionsChanged(bool menuEntriesChanged);
    // Another program's version of the settings file was read in place of the settings: the bar
    // follows its options and buttons, the menus and hotkeys its lists, as after an import.
    void SettingsReplaced();
    // Takes over the settings file's changes by other programs while the bar is idle.
    void WatchSettingsFile();
    // The settings are written a second from now.
    void RequestSave();
    // A save of the running program: its messages belong to the bar; the bar image and the menu
    // icon strip are cached when the bar's pictures are fit to be cached.
    SaveContext BarSaveContext();

private:
    frmButtons* m_bar = nullptr;
    LaunchOwner m_launchOwner;
    std::vector<HotkeyEntry> m_refusedHotkeys;
    bool m_hotkeysWithdrawn = false;
    bool m_hotkeysEnded = false;
};
