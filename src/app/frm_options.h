#pragma once
// The options dialog: the user's global choices, applied to the running bar on OK.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/frm_options_rules.h"
#include "input/hotkey_field.h"
#include "input/hotkey_list.h"
#include "win/modal_dialog.h"

class Program;
class frmButtons;

class frmOptions final : public ModalDialog {
public:
    frmOptions(Program& program, frmButtons& bar) noexcept : m_program(program), m_bar(bar) {}

    // Shows the dialog over the bar until OK or Cancel; the program's hotkeys are withdrawn
    // meanwhile and registered anew afterwards, the foreground handed back to the user's program.
    // True when OK stored the choices.
    bool Show();

private:
    bool OnInitDialog() override;
    void OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

    void Form_Load();
    void ShowControls(const OptionsControls& controls);
    OptionsControls ReadControls() const;
    void SetLanguage();
    // The hiding boxes after a click on one of them; fromUser shows the colour-depth message.
    void HidingBox_Click(HidingBox clicked, bool fromUser);
    void cboLineColor_Click();
    void CheckColorDepth() const;
    void cmdHotkeyList_Click(HotkeyListOrder order);
    // What the hotkey field's label says for the hotkey it shows.
    std::wstring HotkeyConflictOf(std::int32_t value) const;
    void cmdHelp_Click() const;
    void cmdOK_Click();

    Program& m_program;
    frmButtons& m_bar;
    HotkeyField m_hotkey;
    bool m_showAItemsAtOpen = false;
    std::vector<MonitorFacts> m_monitors;    // the screens as the dialog opened
    std::vector<ScreenEntry> m_screenEntries;  // the screen list's entries, in its order
};

// Carries out the Options command of the main menu.
bool ShowOptionsDialog(Program& program, frmButtons& bar);
