/*
 * Ties the program's parts to one ProgramState, which is borrowed and must outlive this object.
 * Members are built in the order declared, so state and foreground must stay above the launcher
 * that takes them. Commands and the autostart callback point back to this object, which is why it
 * cannot be copied.
 */
#pragma once
#include "app/autostart.h"
#include "app/commands.h"
#include "app/idle_wait.h"
#include "app/shell_hook.h"
#include "bar/bar_stacking.h"
#include "core/program_state.h"
#include "input/hotkeys.h"
#include "input/paste.h"
#include "launch/execute.h"
#include "menus/item_menus.h"
#include "win/foreground.h"
#include "win/settings_win.h"

// The running program: its state and the parts that work on it, each handed what it needs.
class Program {
public:
    explicit Program(ProgramState& programState) noexcept : state(programState) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ProgramState& state;
    ForegroundHistory foreground;
    SettingsFile settings{state};
    Launcher launcher{state, foreground};
    // The callback uses commands, which is built last, so it may be called only after construction
    // has finished.
    AutostartRun autostart{state, launcher, [this] { return commands.BarOwner(); }};
    IdleWait idleWait;
    ShellHookLink shellHook;
    ItemMenus menus;
    clsHotkeys hotkeys;
    PasteSender paste;
    Commands commands{*this};
};
