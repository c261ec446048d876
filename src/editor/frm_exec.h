#pragma once
#include <windows.h>

#include "core/program_state.h"
#include "launch/execute.h"
#include "win/foreground.h"
#include "win/modal_dialog.h"

// The run dialog: a command line typed or browsed for, run once through the executor.
class frmExec final : public ModalDialog {
public:
    frmExec(const ProgramState& state, ForegroundHistory& foreground, Launcher& launcher) noexcept
        : m_state(state), m_foreground(foreground), m_launcher(launcher) {}

    // Shows the dialog owned by owner until it is done; true when a command line was run.
    bool Show(HINSTANCE instance, HWND owner);

    // The dialog's outer width: twice the text box's left offset stays free right of it.
    static int OuterWidth(int textLeft, int textWidth) noexcept { return 3 * textLeft + textWidth; }

protected:
    bool OnInitDialog() override;
    void OnCommand(int id, int code, HWND control) override;

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdSearch_Click();
    void SelectWholeText();

    const ProgramState& m_state;
    ForegroundHistory& m_foreground;
    Launcher& m_launcher;
};
