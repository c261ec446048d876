#pragma once
// The item editor: one item of the bar's buttons or of a list editor's working list, with its
// description, command line, working folder, window state, activation, hotkey and icon. It
// edits its own copy and returns what the user confirmed; its opener puts it in place.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/program_state.h"
#include "editor/icon_chooser.h"
#include "editor/item_editor_rules.h"
#include "input/hotkey_field.h"
#include "launch/execute.h"
#include "win/foreground.h"
#include "win/modal_dialog.h"

// The facts the working-folder rule of a program browse needs, from the real file system.
WorkingFolderFacts WorkingFolderFactsOnSystem(const std::wstring& wrkDir, const std::wstring& appPath);

class frmAddB final : public ModalDialog {
public:
    frmAddB(const ProgramState& state, ForegroundHistory& foreground, Launcher& launcher,
            const BuiltInIconSheets& builtIn) noexcept
        : m_state(state), m_foreground(foreground), m_launcher(launcher), m_builtIn(builtIn) {}

    // Shows the editor for the request over parent until OK or Cancel; the confirmed item and
    // where it goes, nothing when cancelled. The opener withdraws the hotkeys meanwhile.
    std::optional<ItemEditorOutcome> Show(HINSTANCE instance, HWND parent, const ItemEditorRequest& request);

    // For tests: the chooser and the hotkey field of the open dialog.
    IconChooser& Chooser() noexcept { return m_chooser; }
    HotkeyField& Hotkey() noexcept { return m_hotkey; }

protected:
    bool OnInitDialog() override;
    void OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

private:
    void Form_Load();
    void MakeEng();
    void FillForm();
    void MakeMnuRootDlg();
    void Form_Activate();
    void SetTxtTitleActive();
    void ShowFields(const ItemEditorFields& fields);
    ItemEditorFields ReadFields() const;
    void cmdSearch_Click();
    void cmdBrwsFolder_Click();
    void cmdGetApp_Click();
    void cmdBrwsIcon_Click();
    void cmdOK_Click();
    void RestartDrawTimer();
    void timDraw_Timer();
    void DrawAppsIcon();
    std::wstring HotkeyConflictOf(std::int32_t value) const;
    std::wstring IconReference(const std::wstring& commandLine);
    // The window search tool: pressed, dragged over windows with the capture, let go.
    bool picSearch_MouseDown(POINT client);
    void picSearch_MouseMove();
    void picSearch_MouseUp();
    void DrawSearchTool(const DRAWITEMSTRUCT& item) const;
    void FocusAndSelect(int id);

    const ProgramState& m_state;
    ForegroundHistory& m_foreground;
    Launcher& m_launcher;
    BuiltInIconSheets m_builtIn;
    HWND m_parent = nullptr;
    ItemEditorRequest m_request;
    std::wstring m_depthPrefix;
    HotkeyField m_hotkey;
    IconChooser m_chooser;
    std::optional<ItemEditorOutcome> m_result;
    int m_dpi = 96;
    bool m_titleRuleRan = false;
    bool m_drawPending = false;
    unsigned m_drawDelay = 0;
    bool m_searching = false;
    HWND m_lastWindow = nullptr;
    HWND m_lastTop = nullptr;
    bool m_inGetApp = false;
    bool m_closed = false;
};
