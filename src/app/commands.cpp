#include "app/commands.h"

#include "app/program_start.h"
#include "app/shell_hook.h"
#include "app/shutdown.h"
#include "bar/bar_stacking.h"
#include "bar/frm_buttons.h"
#include "bar/frm_buttons_layout.h"
#include "core/lists.h"
#include "launch/execute.h"
#include "win/foreground.h"
#include "win/window_utils.h"

SaveContext BarSaveContext() {
    return {BarWnd, &WriteCacheImages};
}

bool Commands::Created(HWND bar) {
    return RunStartSequence(bar);
}

void Commands::Closing() {
    RunShutdown();
}

void Commands::Hotkey(WPARAM id, LPARAM lp) {
    OnHotkeyMessage(id, lp);
}

void Commands::Activated() {
    // The bar never keeps the focus, except while a menu command runs.
    if (ConfigCommandRunning) return;
    if (HWND last = LastForeground()) ForceForeground(last);
}

void Commands::WindowNotification(HWND window, bool fromLibrary) {
    HandleWindowNotification(window, fromLibrary);
}

void Commands::RunSlot(int i, bool newInstance) {
    ExecuteItem(BarLaunchOwner(), kButtonList, i, newInstance);
}

void Commands::SaveNow() {
    SaveActiveINI(BarSaveContext());
}
