#include "app/commands.h"

#include "app/program_start.h"
#include "app/shell_hook.h"
#include "app/shutdown.h"
#include "bar/frm_buttons.h"
#include "core/lists.h"
#include "launch/execute.h"
#include "win/foreground.h"
#include "win/window_utils.h"

SaveContext BarSaveContext(frmButtons& bar) {
    return {bar.Window(), [&bar](const std::wstring& barPath, const std::wstring& menuPath) {
                bar.WriteCacheImages(barPath, menuPath);
            }};
}

bool Commands::Created(frmButtons& bar) {
    m_bar = &bar;
    m_launchOwner = bar.BarLaunchOwner();
    return RunStartSequence(bar, m_launchOwner);
}

void Commands::Closing() {
    if (m_bar) RunShutdown(*m_bar, m_launchOwner);
}

void Commands::Hotkey(WPARAM id, LPARAM lp) {
    OnHotkeyMessage(m_bar ? m_bar->Window() : nullptr, id, lp);
}

void Commands::Activated() {
    // The bar never keeps the focus, except while a menu command runs.
    if (ConfigCommandRunning) return;
    if (HWND last = LastForeground()) ForceForeground(last);
}

void Commands::WindowNotification(HWND window, bool fromLibrary) {
    if (m_bar) HandleWindowNotification(*m_bar, window, fromLibrary);
}

void Commands::RunSlot(int i, bool newInstance) {
    ExecuteItem(m_launchOwner, kButtonList, i, newInstance);
}

void Commands::SaveNow() {
    if (m_bar) SaveActiveINI(BarSaveContext(*m_bar));
}
