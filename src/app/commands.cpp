#include "app/commands.h"

#include "app/program.h"
#include "app/program_start.h"
#include "app/shutdown.h"
#include "bar/frm_buttons.h"
#include "bar/frm_buttons_mouse.h"
#include "input/hotkey_rules.h"
#include "core/lists.h"
#include "win/window_utils.h"

bool Commands::Created(frmButtons& bar) {
    m_program.AttachBar(bar);
    return RunStartSequence(m_program, bar);
}

void Commands::CloseRequested(bool busy) {
    m_program.EndHotkeys();
    // A script being typed ends now, not after its delays: the close waits for it to return.
    m_program.paste.StopKeystrokes();
    frmButtons* bar = m_program.Bar();
    if (busy && bar) CloseOtherWindows(bar->Window());
}

void Commands::Closing() {
    m_program.EndHotkeys();
    m_program.paste.StopKeystrokes();
    if (frmButtons* bar = m_program.Bar()) RunShutdown(m_program, *bar);
}

void Commands::Hotkey(WPARAM id, LPARAM lp) {
    m_program.paste.SetHotkeyModifiers(static_cast<std::uint32_t>(lp & 7));
    // While a dialog of the program is active a hotkey does nothing.
    HWND active = GetActiveWindow();
    frmButtons* bar = m_program.Bar();
    if (!bar || (active && active != bar->Window())) return;
    ProgramState& state = m_program.state;
    const HotkeyTarget target =
        TargetOfHotkeyId(static_cast<std::int32_t>(id), state.Lists[kButtonList].Count());
    switch (target.kind) {
        case HotkeyTarget::Kind::PasteClipboardItem:
            PasteItem(target.list, target.index, true);
            break;
        case HotkeyTarget::Kind::OpenMainMenu:
            m_program.foreground.SetLast(CurrentForeground());
            SetForegroundIfResponsive(bar->Window(), state.Sys.ForegroundLock);
            bar->MnuButtonPress(kRightButton);
            break;
        case HotkeyTarget::Kind::RunItem:
            m_program.launcher.ExecuteItem(m_program.BarOwner(), target.list, target.index, false);
            break;
        case HotkeyTarget::Kind::None:
            break;
    }
}

void Commands::WithdrawHotkeys() { m_program.WithdrawHotkeys(); }

void Commands::RegisterHotkeys() { m_program.RegisterHotkeys(); }

void Commands::ListsChanged(ListMask mask) { m_program.ListsChanged(mask); }

void Commands::Activated() {
    // The bar never keeps the focus, except while a menu command runs.
    if (m_configCommandRunning) return;
    if (HWND last = m_program.foreground.Last()) ForceForeground(last);
}

void Commands::WindowNotification(HWND window, bool fromLibrary) {
    const bool maximizer = m_program.state.Opt.Maximizer;
    if (fromLibrary) {
        if (maximizer) MaximizeLikePrevious(window, m_previousActivated);
        m_program.launcher.ApplyForcedStyle();
        if (frmButtons* bar = m_program.Bar()) bar->BarForegroundChange();
        return;
    }
    m_program.launcher.ApplyForcedStyle();
    if (frmButtons* bar = m_program.Bar()) bar->BarForegroundChange();
    if (maximizer) {
        // Let the new window finish its own placement first.
        Sleep(0);
        MaximizeLikePrevious(window, m_previousActivated);
        Sleep(10);
        MaximizeLikePrevious(window, m_previousActivated);
    }
}

void Commands::RunSlot(int i, bool newInstance) {
    m_program.launcher.ExecuteItem(m_program.BarOwner(), kButtonList, i, newInstance);
}

void Commands::SaveNow() {
    if (m_program.Bar()) m_program.settings.SaveActive(m_program.BarSaveContext());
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
