#include "bar/frm_buttons.h"

#include <windowsx.h>

#include "bar/frm_buttons_mouse.h"
#include "bar/frm_buttons_popups.h"
#include "bar/frm_buttons_show_hide.h"
#include "win/window_utils.h"
#include "core/options.h"
#include "core/program_state.h"
#include "win/settings_win.h"

HWND BarWnd = nullptr;
HWND PicTmpWnd = nullptr;
BarTooltip BarTip;

namespace {

BarHost* g_host = nullptr;
UINT g_shellHookMsg = 0;

constexpr wchar_t kNotifyClassName[] = L"QikoNotifyWindow";
unsigned long g_notifications = 0;
HWND g_lastNotified = nullptr;

LRESULT OnMove(HWND wnd) {
    RefreshBarRect();
    // Only the last pixel row stays on the screen while the bar is reduced.
    if (Opt.AutoRed == 1 && BarRect.top == 0 && BarRect.height == BarHeight + 1) {
        SetWindowPos(wnd, nullptr, BarRect.left, -BarHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RefreshBarRect();
    }
    return 0;
}

LRESULT OnPaint(HWND wnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    if (dc) PaintBar(dc, ps.rcPaint);
    EndPaint(wnd, &ps);
    return 0;
}

LRESULT CALLBACK BarWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    switch (msg) {
        case WM_CREATE:
            BarWnd = wnd;
            g_host = static_cast<BarHost*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
            // The number the shell sends its notifications with before XP; the same for every caller.
            g_shellHookMsg = RegisterWindowMessageW(L"SHELLHOOK");
            return g_host && g_host->Created(wnd) ? 0 : -1;
        case WM_HOTKEY:
            if (g_host) g_host->Hotkey(wp, lp);
            return 0;
        case WM_MOVE:
            return OnMove(wnd);
        case WM_SIZE:
            RefreshBarRect();
            return 0;
        case WM_ACTIVATEAPP:
            if (wp && g_host) g_host->Activated();
            break;
        case WM_DISPLAYCHANGE:
            OnDisplayChange();
            break;
        case WM_SYSCOLORCHANGE:
            // The colour check of the next tick rebuilds the bar when the face or depth changed.
            TimPosSetFast();
            break;
        case WM_SETTINGCHANGE:
            if (wp == SPI_SETNONCLIENTMETRICS) OnNonClientMetricsChange();
            break;
        case WM_TIMER:
            if (wp == kTimPos)
                timPos_Timer();
            else if (wp == kTimAutoreduce)
                timAutoreduce_Timer();
            else if (wp == kTimCheckHole)
                timCheckHole_Timer();
            else if (wp == kTimClosePopup)
                timClosePopup_Timer();
            else if (wp == kTimPointerWatch)
                timPointerWatch_Timer();
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            HandleBarMouseMessage(wnd, msg, wp, lp);
            return 0;
        case WM_PAINT:
            return OnPaint(wnd);
        case WM_ERASEBKGND:
            return 1;  // the paint covers every pixel from the bar's image
        case WM_MOUSEACTIVATE:
            // The bar never takes the focus from the program the user works in.
            return OnMouseActivate(wnd, wp, lp);
        case WM_CLOSE:
            if (wp == kCloseFromNewInstance) ClosedManually = true;
            if (g_host) g_host->Closing();
            DestroyWindow(wnd);
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // The session ends without a WM_CLOSE: save and close the same way.
            if (wp && g_host) g_host->Closing();
            return 0;
        case WM_DESTROY:
            BarWnd = nullptr;
            PostQuitMessage(0);
            return 0;
        default:
            if (msg != 0 && msg == g_shellHookMsg) {
                if ((wp & 0xFF) == HSHELL_WINDOWCREATED || (wp & 0xFF) == HSHELL_WINDOWACTIVATED)
                    OnWindowNotification(reinterpret_cast<HWND>(lp), false);
                return 0;
            }
            break;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

// The library posts WM_MOUSEMOVE with the window concerned in lParam; the
// child is never visible, so no real pointer movement reaches it.
LRESULT CALLBACK NotifyWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_MOUSEMOVE) {
        OnWindowNotification(reinterpret_cast<HWND>(lp), true);
        return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

bool RegisterBarClasses(HINSTANCE instance) {
    // No CS_DBLCLKS: two fast clicks arrive as two clicks.
    WNDCLASSEXW bar{sizeof bar};
    bar.lpfnWndProc = BarWndProc;
    bar.hInstance = instance;
    bar.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    bar.lpszClassName = kBarClassName;
    bar.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    WNDCLASSEXW notify{sizeof notify};
    notify.lpfnWndProc = NotifyWndProc;
    notify.hInstance = instance;
    notify.lpszClassName = kNotifyClassName;
    return (RegisterClassExW(&bar) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) &&
           (RegisterClassExW(&notify) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
}

HWND CreateBarWindow(HINSTANCE instance, BarHost& host) {
    DWORD ex = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    if (IsWin2000) ex |= WS_EX_NOACTIVATE;
    // Placed above the screen's top edge until the first show.
    return CreateWindowExW(ex, kBarClassName, kBarTitle, WS_POPUP, 0, -23, GetSystemMetrics(SM_CXSCREEN), 22,
                           nullptr, nullptr, instance, &host);
}

BarHost* Host() { return g_host; }

HWND CreateNotifyChild(HWND bar) {
    return CreateWindowExW(0, kNotifyClassName, L"", WS_CHILD, 0, 0, 1, 1, bar, nullptr,
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(bar, GWLP_HINSTANCE)), nullptr);
}

void OnWindowNotification(HWND window, bool fromLibrary) {
    ++g_notifications;
    g_lastNotified = window;
    if (g_host) g_host->WindowNotification(window, fromLibrary);
}

unsigned long WindowNotificationCount() { return g_notifications; }
HWND LastNotifiedWindow() { return g_lastNotified; }
