#pragma once
#include <windows.h>

#include "bar/bar_host.h"
#include "bar/bar_tooltip.h"
#include "core/program_state.h"

// The bar window: a row of buttons along the top edge of the screen.
inline constexpr wchar_t kBarClassName[] = L"QikoBarWindow";
inline constexpr wchar_t kBarTitle[] = L"Qiko";
// wParam of the WM_CLOSE a newer instance sends.
inline constexpr WPARAM kCloseFromNewInstance = 0x01010101;

extern HWND BarWnd;        // the bar window, null before it exists
extern BarTooltip BarTip;  // the bar's tooltip, made when the option asks for it

class frmButtons {
public:
    frmButtons(BarHost& host, ProgramState& state) noexcept : m_host(host), m_state(state) {}
    // Destroys the window when it is still there.
    ~frmButtons();
    frmButtons(const frmButtons&) = delete;
    frmButtons& operator=(const frmButtons&) = delete;

    static bool RegisterClasses(HINSTANCE instance);
    // Creates the window; its creation runs the host's start sequence. Null when either failed.
    HWND Create(HINSTANCE instance);

    HWND Window() const noexcept { return m_wnd; }
    // The hidden child (picTmp) that receives the shell library's notifications.
    HWND NotifyWindow() const noexcept { return m_picTmp; }
    BarHost& Host() const noexcept { return m_host; }
    ProgramState& State() const noexcept { return m_state; }

    // A top-level window was created or activated anywhere; counted for tests.
    void OnWindowNotification(HWND window, bool fromLibrary);
    unsigned long WindowNotificationCount() const noexcept { return m_notifications; }
    HWND LastNotifiedWindow() const noexcept { return m_lastNotified; }

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    static LRESULT CALLBACK NotifyWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    // May throw: WndProc guards it.
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

    LRESULT OnCreate();
    LRESULT OnHotkey(WPARAM wp, LPARAM lp);
    LRESULT OnMove();
    LRESULT OnSize();
    LRESULT OnActivateApp(WPARAM wp, LPARAM lp);
    LRESULT OnDisplayChangeMessage(WPARAM wp, LPARAM lp);
    LRESULT OnSysColorChange(WPARAM wp, LPARAM lp);
    LRESULT OnSettingChange(WPARAM wp, LPARAM lp);
    LRESULT OnTimer(WPARAM id);
    LRESULT OnMouse(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnPaint();
    LRESULT OnClose(WPARAM wp);
    LRESULT OnEndSession(WPARAM wp);
    LRESULT OnDestroy();
    LRESULT OnShellHook(WPARAM wp, LPARAM lp);

    BarHost& m_host;
    ProgramState& m_state;
    HWND m_wnd = nullptr;
    HWND m_picTmp = nullptr;
    // The number the shell sends its notifications with before XP; the same for every caller.
    UINT m_shellHookMsg = 0;
    unsigned long m_notifications = 0;
    HWND m_lastNotified = nullptr;
};

// The one bar object, for code that runs without a window message of its own (timer procedures,
// the callback timer table, the program's handlers); null while no bar window exists.
frmButtons* TheBar() noexcept;
