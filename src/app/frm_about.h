#pragma once
#include <windows.h>

#include <string>

#include "core/program_state.h"
#include "win/foreground.h"
#include "win/modal_dialog.h"

// The about box: name, version and build, the maker's mail and web links, and on a click on the
// name the paths of the program and its settings file.
class frmAbout final : public ModalDialog {
public:
    frmAbout(const ProgramState& state, ForegroundHistory& foreground) noexcept
        : m_state(state), m_foreground(foreground) {}

    // Shows the box owned by owner until it is closed; the resources come from instance.
    void Show(HINSTANCE instance, HWND owner);

protected:
    bool OnInitDialog() override;
    void OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

private:
    void Form_Load();
    void Form_Unload();
    void Label1_Click(int labelId);
    void Label1_MouseDown(int labelId);
    void lblApp_Click();
    bool OnSetCursor(HWND over);
    INT_PTR OnLinkColour(HDC dc, HWND label, bool& handled);

    const ProgramState& m_state;
    ForegroundHistory& m_foreground;
    HINSTANCE m_instance = nullptr;
    HCURSOR m_hand = nullptr;  // shared resource cursors: never destroyed
    bool m_waiting = false;
    HWND m_rememberedForeground = nullptr;
    int m_menuLabel = 0;  // the link label last right-clicked
};
