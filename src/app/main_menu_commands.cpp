// The dispatcher's menu side: showing the two menus and carrying out what was chosen in them.
#include <windows.h>

#include "app/commands.h"
#include "app/frm_about.h"
#include "app/frm_options.h"
#include "app/list_editing.h"
#include "launch/help_page.h"
#include "app/program.h"
#include "app/settings_transfer.h"
#include "bar/frm_buttons.h"
#include "core/texts.h"
#include "editor/frm_addb.h"
#include "editor/frm_exec.h"
#include "menus/main_menu_model.h"
#include "win/clipboard.h"
#include "win/message_box.h"
#include "win/window_utils.h"

namespace {

// Clears the flag on every way out of a command.
class ConfigCommandScope {
public:
    // The flag's earlier value is not kept, so scopes on one flag must not nest: the inner one
    // would clear it while the outer command still runs.
    explicit ConfigCommandScope(bool& flag) noexcept : m_flag(flag) { m_flag = true; }
    ~ConfigCommandScope() { m_flag = false; }
    ConfigCommandScope(const ConfigCommandScope&) = delete;
    ConfigCommandScope& operator=(const ConfigCommandScope&) = delete;

private:
    bool& m_flag;
};

}  // namespace

void Commands::MenusOutdated() {
    frmButtons* bar = m_program.Bar();
    if (!bar) return;
    const ProgramState& state = m_program.state;
    m_program.menus.BuildButtonMenu(state.Opt, state.IsEnglish, bar->NotifyWindow(),
                                    m_program.menus.ButtonMenuRestorable());
    m_program.menus.BuildMainMenu(state.Lists, state.Opt, state.IsEnglish, bar->NotifyWindow());
}

// Only reports the choice. Running it is left to MainMenuCommand, which takes the same encoded
// value; the second field tells whether that value stands for an item of the main menu list rather
// than a fixed command or an item of another list.
MainMenuChoice Commands::ShowMainMenu(int x, int y, UINT flags) {
    const std::uint32_t value = m_program.menus.ShowMainMenu(x, y, flags);
    return {value, DecodeMenuValue(value).kind == kMainMenuItemCommand};
}

void Commands::MainMenuCommand(std::uint32_t command) { ExecPopupMain(command); }

ButtonMenuChoice Commands::ShowButtonMenu() {
    // The menu carries the restore entry while the bar can bring a removed button back.
    if (frmButtons* bar = m_program.Bar()) {
        const Item* removed = bar->RemovedItem();
        const std::optional<std::wstring> restorable =
            removed ? std::optional<std::wstring>(removed->Desc) : std::nullopt;
        if (restorable != m_program.menus.ButtonMenuRestorable()) {
            const ProgramState& state = m_program.state;
            m_program.menus.BuildButtonMenu(state.Opt, state.IsEnglish, bar->NotifyWindow(), restorable);
        }
    }
    switch (m_program.menus.ShowButtonMenu(-1, -1, TPM_LEFTALIGN | TPM_RIGHTBUTTON)) {
        case kAddButtonCommand:
            return ButtonMenuChoice::Add;
        case kEditButtonCommand:
            return ButtonMenuChoice::Edit;
        case kRemoveButtonCommand:
            return ButtonMenuChoice::Remove;
        case kRestoreButtonCommand:
            return ButtonMenuChoice::Restore;
        default:
            return ButtonMenuChoice::None;
    }
}

std::optional<Item> Commands::EditButton(int i) { return RunItemEditor(i, false); }

std::optional<Item> Commands::AddButton(int i) { return RunItemEditor(i, true); }

std::optional<Item> Commands::RunItemEditor(int i, bool adding) {
    frmButtons* bar = m_program.Bar();
    if (!bar) return std::nullopt;
    const ProgramState& state = m_program.state;
    const BuiltInIconStrips strips = bar->BuiltInIcons();
    ItemEditorRequest request;
    request.mode = adding ? ItemEditorRequest::Mode::Add : ItemEditorRequest::Mode::Edit;
    request.target = ItemEditorRequest::Target::Bar;
    request.listNumber = kButtonList;
    request.list = &state.Lists[kButtonList];
    request.index = i;
    frmAddB dialog(state, m_program.foreground, m_program.launcher, {strips.icons, strips.masks});
    const std::optional<ItemEditorOutcome> outcome = dialog.Show(GetModuleHandleW(nullptr), bar->Window(), request);
    if (!outcome) return std::nullopt;
    return outcome->item;
}

void Commands::ExecPopupMain(std::uint32_t value) {
    const MenuCommand command = DecodeMenuValue(value);
    ProgramState& state = m_program.state;
    frmButtons* bar = m_program.Bar();
    if (bar) bar->EnableClosePopup(false);
    SetForegroundIfResponsive(m_program.foreground.Last(), state.Sys.ForegroundLock);
    switch (command.kind) {
        case kFixedCommand:
            ExecPopupMain_Main(command.index);
            break;
        case kMainMenuItemCommand:
            m_program.launcher.ExecuteItem(m_program.BarOwner(), kMainMenuList, static_cast<int>(command.index), false);
            break;
        case kAutostartItemCommand:
            m_program.launcher.ExecuteItem(m_program.BarOwner(), kAutostartList, static_cast<int>(command.index), false);
            break;
        case kAutocloseItemCommand:
            m_program.launcher.ExecuteItem(m_program.BarOwner(), kAutocloseList, static_cast<int>(command.index), false);
            break;
        case kClipboardItemCommand:
            PasteItem(kClipboardList, static_cast<std::int32_t>(command.index), false);
            break;
        case kClipboard2ItemCommand:
            PasteItem(kClipboard2List, static_cast<std::int32_t>(command.index), false);
            break;
        default:
            break;
    }
    if (bar && !m_endRequested) bar->StartBarTimers();
}

// When the list has no item at this index, nothing is pasted and no message appears.
void Commands::PasteItem(int list, std::int32_t index, bool fromHotkey) {
    Item item;
    if (!m_program.state.Lists[static_cast<std::size_t>(list)].GetItem(index, item)) return;
    m_program.paste.RunClipboardItem(item, fromHotkey ? PasteTrigger::Hotkey : PasteTrigger::Menu);
}

void Commands::ExecPopupMain_Main(std::uint32_t k) {
    ConfigCommandScope running(m_configCommandRunning);
    ProgramState& state = m_program.state;
    const bool english = state.IsEnglish;
    frmButtons* barForm = m_program.Bar();
    HWND bar = barForm ? barForm->Window() : nullptr;
    if (bar) SetForegroundIfResponsive(bar, state.Sys.ForegroundLock);
    if (state.NoConfig && !AllowedWithoutConfig(k)) {
        ShowMessage(bar, Text(TextId::FunctionRestricted, english), MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    switch (k) {
        case kExecuteCommand: {
            frmExec dialog(state, m_program.foreground, m_program.launcher);
            dialog.Show(GetModuleHandleW(nullptr), bar);
            break;
        }
        case kOptionsCommand:
            if (barForm) ShowOptionsDialog(m_program, *barForm);
            break;
        case kExportCommand:
            if (barForm) ExportSettings(m_program, *barForm);
            break;
        case kImportCommand:
            if (barForm) ImportSettings(m_program, *barForm);
            break;
        case kHelpIndexCommand:
            OpenHelpPage(bar, state.AppPath, 0, english);
            break;
        case kInfoCommand: {
            frmAbout dialog(state, m_program.foreground);
            dialog.Show(GetModuleHandleW(nullptr), bar);
            break;
        }
        case kExitCommand:
            if (bar) ShowWindow(bar, SW_HIDE);
            state.ClosedManually = true;
            m_endRequested = true;
            break;
        default:
            if (k >= kListEditorFirst && k <= kListEditorLast && barForm)
                EditList(m_program, *barForm, static_cast<int>(k - kListEditorFirst));
            break;
    }
}
