/*
 * Carries out what the bar asks for by passing it on to the parts of Program: launcher, hotkeys,
 * paste, foreground history and settings. Created must come first, because it stores the bar and
 * the launch owner that later commands use; until then the commands that need the bar do nothing.
 * Closing withdraws the hotkeys before it runs the shutdown.
 */
#include "app/commands.h"

#include "app/program.h"
#include "app/program_start.h"
#include "app/shutdown.h"
#include "bar/frm_buttons.h"
#include "bar/frm_buttons_mouse.h"
#include "input/hotkey_rules.h"
#include "core/lists.h"
#include "win/window_utils.h"

SaveContext BarSaveContext(frmButtons& bar, const ItemMenus& menus) {
    // The function keeps references, so bar and menus must outlive the returned context. The menu
    // strip is cached only if the bar's images were written, so a refused bar image leaves the
    // menu cache untouched too.
    return {bar.Window(), [&bar, &menus](const std::wstring& barPath, const std::wstring& menuPath) {
                if (bar.WriteCacheImages(barPath)) menus.Icons().WriteCache(menuPath);
            }};
}

bool Commands::Created(frmButtons& bar) {
    // Both members are set before the start sequence, so commands that arrive while it runs
    // already find the bar.
    m_bar = &bar;
    m_launchOwner = bar.BarLaunchOwner();
    return RunStartSequence(m_program, bar);
}

void Commands::Closing() {
    m_program.hotkeys.ClearHotkeys();
    if (m_bar) RunShutdown(m_program, *m_bar);
}

void Commands::Hotkey(WPARAM id, LPARAM lp) {
    // The low three bits are Alt (1), Ctrl (2) and Shift (4), so Ctrl+Shift arrives as 6; the
    // Windows key (8) is masked out.
    m_program.paste.SetHotkeyModifiers(static_cast<std::uint32_t>(lp & 7));
    // While a dialog of the program is active a hotkey does nothing.
    HWND active = GetActiveWindow();
    // GetActiveWindow sees only windows of this thread. It is null while another program is
    // active, and the hotkey then goes through.
    if (!m_bar || (active && active != m_bar->Window())) return;
    ProgramState& state = m_program.state;
    const HotkeyTarget target =
        TargetOfHotkeyId(static_cast<std::int32_t>(id), state.Lists[kButtonList].Count());
    switch (target.kind) {
        case HotkeyTarget::Kind::PasteClipboardItem:
            PasteItem(target.list, target.index, true);
            break;
        case HotkeyTarget::Kind::OpenMainMenu:
            // The window in front is recorded before the bar takes the foreground; afterwards it
            // could no longer be found this way.
            m_program.foreground.SetLast(CurrentForeground());
            SetForegroundIfResponsive(m_bar->Window(), state.Sys.ForegroundLock);
            m_bar->MnuButtonPress(kRightButton);
            break;
        case HotkeyTarget::Kind::RunItem:
            m_program.launcher.ExecuteItem(m_launchOwner, target.list, target.index, false);
            break;
        case HotkeyTarget::Kind::None:
            break;
    }
}

void Commands::WithdrawHotkeys() { m_program.hotkeys.ClearHotkeys(); }

void Commands::RegisterHotkeys() {
    if (!m_bar) return;
    const ProgramState& state = m_program.state;
    RegisterAllHotkeys(m_program.hotkeys, m_bar->Window(), state.Lists, state.Opt.MnuHotkey);
}

void Commands::Activated() {
    // The bar never keeps the focus, except while a menu command runs.
    if (m_configCommandRunning) return;
    if (HWND last = m_program.foreground.Last()) ForceForeground(last);
}

void Commands::WindowNotification(HWND window, bool fromLibrary) {
    const bool maximizer = m_program.state.Opt.Maximizer;
    if (fromLibrary) {
        // For a notification from the library the maximizer acts first and without waiting; on the
        // other path it comes last, after the pauses.
        if (maximizer) MaximizeLikePrevious(window, m_previousActivated);
        m_program.launcher.ApplyForcedStyle();
        if (m_bar) m_bar->BarForegroundChange();
        return;
    }
    m_program.launcher.ApplyForcedStyle();
    if (m_bar) m_bar->BarForegroundChange();
    if (maximizer) {
        // Let the new window finish its own placement first.
        Sleep(0);
        MaximizeLikePrevious(window, m_previousActivated);
        // The second call after 10 ms catches a window that has placed itself again since the
        // first.
        Sleep(10);
        MaximizeLikePrevious(window, m_previousActivated);
    }
}

void Commands::RunSlot(int i, bool newInstance) {
    m_program.launcher.ExecuteItem(m_launchOwner, kButtonList, i, newInstance);
}

void Commands::SaveNow() {
    if (m_bar) m_program.settings.SaveActive(BarSaveContext(*m_bar, m_program.menus));
}

ForegroundHistory& Commands::Foreground() {
    return m_program.foreground;
}

bool Commands::SaveRunning() const {
    return m_program.settings.SaveRunning();
}

void Commands::PointerLeft() {
    // Leaving the bar ends a run of clicks that steps through a program's windows.
    m_program.launcher.CloseActivationCycle();
}
