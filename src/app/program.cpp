#include "app/program.h"

#include "bar/frm_buttons.h"
#include "input/hotkey_rules.h"

namespace {

IconStrips BarIconStrips(const frmButtons& bar) {
    const BuiltInIconStrips strips = bar.BuiltInIcons();
    return {strips.icons, strips.masks, strips.smallIcons, strips.smallMasks};
}

}  // namespace

void Program::AttachBar(frmButtons& bar) {
    m_bar = &bar;
    m_launchOwner = bar.BarLaunchOwner();
}

void Program::RebuildMenus(bool useCache) {
    if (!m_bar) return;
    if (menus.RebuildMenuIcons(state.Lists, state.Opt, state.AppPath, BarIconStrips(*m_bar), state.IniPath,
                               useCache)) {
        // The cache image is written with the settings; a fresh strip wants both on the disk.
        state.SavePending = true;
    }
    menus.BuildMainMenu(state.Lists, state.Opt, state.IsEnglish, m_bar->NotifyWindow());
}

void Program::RegisterHotkeys() {
    if (!m_bar || m_hotkeysEnded) return;
    m_hotkeysWithdrawn = false;
    m_refusedHotkeys = RegisterAllHotkeys(hotkeys, m_bar->Window(), state.Lists, state.Opt.MnuHotkey);
}

void Program::WithdrawHotkeys() {
    hotkeys.ClearHotkeys();
    m_refusedHotkeys.clear();
    m_hotkeysWithdrawn = true;
}

void Program::EndHotkeys() {
    WithdrawHotkeys();
    m_hotkeysEnded = true;
}

void Program::RetryRefusedHotkeys() {
    if (!m_bar || m_hotkeysEnded || m_hotkeysWithdrawn) return;
    // The identifiers stay listed when refused, so registering them again changes no other entry.
    std::erase_if(m_refusedHotkeys,
                  [this](const HotkeyEntry& entry) { return hotkeys.ChangeHotkey(entry.id, entry.value); });
}

void Program::ListsChanged(ListMask mask) {
    if (!m_bar) return;
    // A removal is undone into the lists as they were then; replaced lists are another story.
    m_bar->ForgetRemoved();
    if (mask & ListBit(kButtonList)) m_bar->ButtonsReplaced();
    if (mask & kMenuLists) RebuildMenus(false);
    RegisterHotkeys();
    RequestSave();
}

void Program::OptionsChanged(bool menuEntriesChanged) {
    if (!m_bar) return;
    m_bar->ApplyOptions();
    if (menuEntriesChanged) RebuildMenus(false);
    RequestSave();
}

void Program::SettingsReplaced() {
    if (!m_bar) return;
    m_bar->ApplyOptions();
    ListsChanged(kAllLists);
}

void Program::WatchSettingsFile() {
    if (!m_bar) return;
    settings.WatchForOutsideChanges(
        m_bar->Window(), [this] { return m_bar && m_bar->SettingsMayBeReplaced(); }, [this] { SettingsReplaced(); });
}

void Program::RequestSave() {
    if (m_bar)
        m_bar->RequestSave();
    else
        state.SavePending = true;
}

SaveContext Program::BarSaveContext() {
    if (!m_bar) return {};
    frmButtons& bar = *m_bar;
    const ItemMenus& itemMenus = menus;
    return {bar.Window(), [&bar, &itemMenus](const std::wstring& barPath, const std::wstring& menuPath) {
                if (bar.WriteCacheImages(barPath)) itemMenus.Icons().WriteCache(menuPath);
            }};
}
