#include "bar/frm_buttons.h"

#include <windowsx.h>

#include "bar/frm_buttons_layout.h"
#include "bar/frm_buttons_mouse.h"
#include "bar/frm_buttons_popups.h"
#include "bar/frm_buttons_show_hide.h"
#include "bar/geometry.h"
#include "core/apps_theme.h"
#include "win/callback_guard.h"
#include "win/window_utils.h"

namespace {

constexpr wchar_t kNotifyClassName[] = L"QikoNotifyWindow";
// The bar was moved to a screen of another DPI, or that screen's DPI changed (Windows 8.1 on).
constexpr UINT kDpiChangedMessage = 0x02E0;

// The object a window was created for, bound to it from WM_NCCREATE on.
frmButtons* BindAtCreation(HWND wnd, UINT msg, LPARAM lp) noexcept {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<frmButtons*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        return self;
    }
    return reinterpret_cast<frmButtons*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
}

}  // namespace

frmButtons::~frmButtons() {
    if (m_wnd) DestroyWindow(m_wnd);
}

bool frmButtons::RegisterClasses(HINSTANCE instance) {
    // No CS_DBLCLKS: two fast clicks arrive as two clicks.
    WNDCLASSEXW bar{sizeof bar};
    bar.lpfnWndProc = WndProc;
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

HWND frmButtons::Create(HINSTANCE instance) {
    DWORD ex = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    if (m_state.Sys.IsWin2000) ex |= WS_EX_NOACTIVATE;
    // The primary screen until the first show looks for the one the settings choose.
    Screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Placed above the screen's top edge until the first show.
    return CreateWindowExW(ex, kBarClassName, kBarTitle, WS_POPUP, 0, -23, GetSystemMetrics(SM_CXSCREEN), 22,
                           nullptr, nullptr, instance, this);
}

LRESULT CALLBACK frmButtons::WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    frmButtons* self = BindAtCreation(wnd, msg, lp);
    if (!self) return DefWindowProcW(wnd, msg, wp, lp);
    if (msg == WM_NCCREATE) self->m_wnd = wnd;
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
        self->m_wnd = nullptr;
        self->m_picTmp = nullptr;
        return DefWindowProcW(wnd, msg, wp, lp);
    }
    return self->Dispatch([&] { return DefWindowProcW(wnd, msg, wp, lp); },
                          [&] { return self->HandleMessage(msg, wp, lp); });
}

template <class Fallback, class Handler>
LRESULT frmButtons::Dispatch(Fallback&& fallback, Handler&& handler) noexcept {
    ++m_dispatchDepth;
    const LRESULT result = Guarded(std::forward<Fallback>(fallback), std::forward<Handler>(handler));
    --m_dispatchDepth;
    if (m_dispatchDepth == 0 && m_closePending) Guarded([this] { CloseNow(); });
    return result;
}

LRESULT frmButtons::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            return OnCreate();
        case WM_HOTKEY:
            return OnHotkey(wp, lp);
        case WM_MOVE:
            return OnMove();
        case WM_SIZE:
            return OnSize();
        case WM_ACTIVATEAPP:
            return OnActivateApp(wp, lp);
        case WM_DISPLAYCHANGE:
            return OnDisplayChangeMessage(wp, lp);
        case WM_SYSCOLORCHANGE:
            return OnSysColorChange(wp, lp);
        case WM_SETTINGCHANGE:
            return OnSettingChange(wp, lp);
        case kDpiChangedMessage:
            return OnDpiChanged(wp, lp);
        case WM_TIMER:
            return OnTimer(wp);
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return OnMouse(msg, wp, lp);
        case WM_PAINT:
            return OnPaint();
        case WM_ERASEBKGND:
            return 1;  // the paint covers every pixel from the bar's image
        // The bar never takes the focus from the program the user works in.
        case WM_MOUSEACTIVATE:
            return OnMouseActivate(wp, lp);
        case WM_CLOSE:
            return OnClose(wp);
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            return OnEndSession(wp);
        case WM_DESTROY:
            return OnDestroy();
        default:
            if (msg != 0 && msg == m_shellHookMsg) return OnShellHook(wp, lp);
            return DefWindowProcW(m_wnd, msg, wp, lp);
    }
}

LRESULT frmButtons::OnCreate() {
    m_shellHookMsg = RegisterWindowMessageW(L"SHELLHOOK");
    m_picTmp = CreateWindowExW(0, kNotifyClassName, L"", WS_CHILD, 0, 0, 1, 1, m_wnd, nullptr,
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_wnd, GWLP_HINSTANCE)), this);
    // The screen's height as it is now and the built-in pictures, before the program starts.
    LastScreenHeight = GetScreenHeight();
    LoadAllResBMPs();
    PressedIndex = -1;
    // Without OLE on this thread nothing can be dropped; the bar works on without.
    m_dropTarget.Register(m_wnd, *this);
    return m_host.Created(*this) ? 0 : -1;
}

LRESULT frmButtons::OnHotkey(WPARAM wp, LPARAM lp) {
    m_host.Hotkey(wp, lp);
    return 0;
}

LRESULT frmButtons::OnMove() {
    RefreshBarRect();
    // Only the last pixel row stays on the screen while the bar is reduced.
    if (m_state.Opt.AutoRed == 1 && BarRect.top == Screen.top && BarRect.height == BarHeight + Metrics.lineHeight) {
        PlaceBar(BarRect.left, Screen.top - BarHeight, BarRect.width, BarRect.height);
        return 0;
    }
    // Moved by someone else (the system after a display change): the cut follows.
    if (!m_placing) UpdateScreenCut();
    return 0;
}

LRESULT frmButtons::OnSize() {
    RefreshBarRect();
    if (!m_placing) UpdateScreenCut();
    return 0;
}

LRESULT frmButtons::OnActivateApp(WPARAM wp, LPARAM lp) {
    if (wp) m_host.Activated();
    return DefWindowProcW(m_wnd, WM_ACTIVATEAPP, wp, lp);
}

LRESULT frmButtons::OnDisplayChangeMessage(WPARAM wp, LPARAM lp) {
    OnDisplayChange();
    return DefWindowProcW(m_wnd, WM_DISPLAYCHANGE, wp, lp);
}

LRESULT frmButtons::OnSysColorChange(WPARAM wp, LPARAM lp) {
    // The colour check of the next tick rebuilds the bar when the face or depth changed.
    TimPosSetFast();
    return DefWindowProcW(m_wnd, WM_SYSCOLORCHANGE, wp, lp);
}

LRESULT frmButtons::OnSettingChange(WPARAM wp, LPARAM lp) {
    if (wp == SPI_SETNONCLIENTMETRICS) OnNonClientMetricsChange();
    // The apps were switched between light and dark: the menus take the palette at once, so
    // that the next one opened shows it. The bar's buttons keep the system's colours.
    if (IsColourSetChange(reinterpret_cast<const wchar_t*>(lp))) m_host.MenusOutdated();
    return DefWindowProcW(m_wnd, WM_SETTINGCHANGE, wp, lp);
}

LRESULT frmButtons::OnDpiChanged(WPARAM wp, LPARAM) {
    // The suggested rectangle is not taken: the bar places itself at the top edge.
    ApplyDpi(LOWORD(wp));
    return 0;
}

LRESULT frmButtons::OnTimer(WPARAM id) {
    switch (id) {
        case kTimPos:
            timPos_Timer();
            break;
        case kTimAutoreduce:
            timAutoreduce_Timer();
            break;
        case kTimCheckHole:
            timCheckHole_Timer();
            break;
        case kTimClosePopup:
            timClosePopup_Timer();
            break;
        case kTimPointerWatch:
            OnPointerWatchTimer();
            break;
        case kTimScreenWatch:
            timScreenWatch_Timer();
            break;
        default:
            break;
    }
    return 0;
}

LRESULT frmButtons::OnMouse(UINT msg, WPARAM wp, LPARAM lp) {
    HandleBarMouseMessage(msg, wp, lp);
    return 0;
}

LRESULT frmButtons::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_wnd, &ps);
    if (dc) PaintBar(dc, ps.rcPaint);
    EndPaint(m_wnd, &ps);
    return 0;
}

LRESULT frmButtons::OnClose(WPARAM wp) {
    if (wp == kCloseFromNewInstance) m_state.ClosedManually = true;
    if (m_closePending) return 0;
    const bool busy = m_dispatchDepth > 1;
    m_host.CloseRequested(busy);
    if (busy) {
        // Asked from inside a loop of the bar's own (a menu, a dialog, a paste): the loop is
        // ended, and the window stays until it has returned, so that no code after it runs on
        // in a destroyed bar and no loop of it swallows the quit message.
        m_closePending = true;
        EndMenu();
        return 0;
    }
    CloseNow();
    return 0;
}

void frmButtons::CloseNow() {
    m_closePending = false;
    m_host.Closing();
    if (m_wnd) DestroyWindow(m_wnd);
}

LRESULT frmButtons::OnEndSession(WPARAM wp) {
    // The session ends without a WM_CLOSE: save and close the same way.
    if (wp) m_host.Closing();
    return 0;
}

LRESULT frmButtons::OnDestroy() {
    m_dropTarget.Revoke();
    PostQuitMessage(0);
    return 0;
}

LRESULT frmButtons::OnShellHook(WPARAM wp, LPARAM lp) {
    if ((wp & 0xFF) == HSHELL_WINDOWCREATED || (wp & 0xFF) == HSHELL_WINDOWACTIVATED)
        OnWindowNotification(reinterpret_cast<HWND>(lp), false);
    return 0;
}

// The library posts WM_MOUSEMOVE with the window concerned in lParam; the child is never
// visible, so no real pointer movement reaches it.
LRESULT CALLBACK frmButtons::NotifyWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    frmButtons* bar = BindAtCreation(wnd, msg, lp);
    if (msg == WM_NCDESTROY) SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    if (msg != WM_MOUSEMOVE || !bar) return DefWindowProcW(wnd, msg, wp, lp);
    return bar->Dispatch(LRESULT{0}, [&] {
        bar->OnWindowNotification(reinterpret_cast<HWND>(lp), true);
        return LRESULT{0};
    });
}

void frmButtons::OnWindowNotification(HWND window, bool fromLibrary) {
    ++m_notifications;
    m_lastNotified = window;
    m_host.WindowNotification(window, fromLibrary);
}
