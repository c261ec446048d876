#include "bar/frm_buttons_mouse.h"
#include "bar/frm_buttons_popups.h"
#include "bar/bar_stacking.h"

#include <windowsx.h>

#include "win/do_events.h"
#include "win/foreground.h"
#include "win/process_settings.h"
#include "bar/frm_buttons_layout.h"
#include "bar/frm_buttons_pictures.h"
#include "bar/frm_buttons.h"
#include "bar/geometry.h"
#include "bar/mouse_rules.h"
#include "bar/frm_buttons_show_hide.h"
#include "bar/bar_tooltip.h"
#include "core/lists.h"
#include "core/options.h"
#include "core/program_state.h"
#include "core/texts.h"
#include "launch/execute.h"
#include "win/window_utils.h"

namespace {

bool Held(int vk) {
    return GetKeyState(vk) < 0;
}

// A hotkey's modifiers may still count as held for this thread after the hotkey fired.
void ResetKeyboardState() {
    BYTE keys[256];
    if (!GetKeyboardState(keys)) return;
    BYTE kept[256] = {};
    for (int vk : {VK_NUMLOCK, VK_CAPITAL, VK_SCROLL, VK_INSERT}) kept[vk] = keys[vk] & 1;
    SetKeyboardState(kept);
}

unsigned HeldButtons() {
    // GetAsyncKeyState reads the physical buttons; swapped buttons map back to the logical ones.
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    const bool first = GetAsyncKeyState(VK_LBUTTON) < 0, second = GetAsyncKeyState(VK_RBUTTON) < 0;
    return ((swapped ? second : first) ? kLeftButton : 0u) |
           ((swapped ? first : second) ? kRightButton : 0u) |
           (GetAsyncKeyState(VK_MBUTTON) < 0 ? kMiddleButton : 0u);
}

unsigned HeldShift() {
    return (Held(VK_SHIFT) ? kShiftKey : 0u) | (Held(VK_CONTROL) ? kCtrlKey : 0u);
}

unsigned ShiftFrom(WPARAM wp) {
    return ((wp & MK_SHIFT) ? kShiftKey : 0u) | ((wp & MK_CONTROL) ? kCtrlKey : 0u);
}

unsigned ButtonsFrom(WPARAM wp) {
    return ((wp & MK_LBUTTON) ? kLeftButton : 0u) | ((wp & MK_RBUTTON) ? kRightButton : 0u) |
           ((wp & MK_MBUTTON) ? kMiddleButton : 0u);
}

// While a slot is pressed or the hover frame is up, the pointer is also watched from a timer:
// a capture held by a window without the foreground is not honoured everywhere, and then the
// moves and the release outside the bar would never arrive.
constexpr UINT kPointerWatchMs = 20;

}  // namespace

// The pointer lies on the bar window (the line of a reduced bar included).
bool frmButtons::InsideWindow(int x, int y) const {
    return x >= 0 && y >= 0 && x < BarRect.width && y < BarRect.height;
}

// The slot under window x; -1 left of the window, where ButtonAt would answer the first slot.
std::int32_t frmButtons::SlotUnder(int x) {
    return x < 0 ? -1 : ButtonAt(x);
}

void frmButtons::ApplyTooltipStep(const TooltipStep& step) {
    switch (step.action) {
        case TooltipStep::Action::Hide:
            Hide_ToolTip(BarTip);
            break;
        case TooltipStep::Action::SwitchOff:
            ActivateTooltip(BarTip.window, false);
            break;
        case TooltipStep::Action::Show:
            Show_ToolTip(BarTip, m_wnd, step.text);
            break;
        case TooltipStep::Action::None:
            break;
    }
}

void frmButtons::WatchPointer() {
    if (m_wnd) SetTimer(m_wnd, kTimPointerWatch, kPointerWatchMs, nullptr);
}

HoverInput frmButtons::HoverFor(std::int32_t i) const {
    return HoverInput{RaisedIndex, i, PressedIndex, DrawnPressed};
}

// Flat mode: the frame follows the pointer and the capture tells when it leaves.
void frmButtons::TrackHoverFrame(unsigned buttons, int x, int y) {
    if (!m_wnd) return;
    const bool over = InsideWindow(x, y);
    if (!HoverCapture) {
        SetCapture(m_wnd);
        HoverCapture = true;
        WatchPointer();
        // The same move already places the frame: a single move must not leave the slot bare.
    } else if (GetCapture() != m_wnd && over) {
        SetCapture(m_wnd);
    }
    const clsItems& buttonsList = m_state.Lists[kButtonList];
    if (over) {
        const HoverChange change = HoverOverBar(buttonsList, HoverFor(ButtonAt(x)));
        if (change.unraise >= 0) RaiseButton(change.unraise, false);
        if (change.raise >= 0) RaiseButton(change.raise, true);
    } else if (buttons == kNoButton) {
        const std::int32_t gone = HoverLeftBar(buttonsList, HoverFor(-1));
        if (gone >= 0) RaiseButton(gone, false);
        ReleaseCaptureNow();
    }
}

void frmButtons::Form_MouseDown(unsigned button, unsigned shift, int x, int y) {
    if (x == -1 && y == -1) return;
    if (m_state.Sys.IsNT4) SetLastFGWin();
    if (!m_filters.AcceptPress(GetTickCount64())) return;
    if (m_state.Opt.ToolTip) Hide_ToolTip(BarTip);
    HideHintBalloon(m_hintBalloon);
    if (PressedIndex != -1 || y >= BarHeight + Metrics.lineHeight) return;
    const std::int32_t i = SlotUnder(x);
    const std::int32_t count = Buttons().Count();
    if (i < 0) return;
    if (m_state.Opt.ButFlat && !(i >= count && m_state.Opt.FixMnuProblem)) SetLastFGWin();
    if (m_state.Sys.IsWin95 && WindowClassName(m_host.Foreground().Last()) == L"tty") {
        m_host.Foreground().SetLast(CurrentForeground());
        DoEvents();
    }
    const bool modifier = (shift & (kShiftKey | kCtrlKey)) != 0 || button == kMiddleButton;
    MouseDownPoint = {-1, -1};
    if (m_state.Opt.ProcessPrio == 1) SetProcessPriority(true);
    if (i < count && modifier) {
        ButtonModifierClick(i, button);
    } else if (i >= count) {
        ReleaseCaptureNow();
        MnuButtonPress(button);
        MakeBarTopmost();
    } else {
        butPress(i);
        if (button == kLeftButton) {
            MouseDownSlot = i;
            MouseDownPoint = {x, y};
        }
    }
}

void frmButtons::Form_MouseUp(unsigned button, unsigned shift, int x, int y) {
    if (ClosePopupEnabled()) return;
    // While the item editor edits a button, its slot stays as the editor left it.
    if (m_editingSlot < 0) butUnPress(SlotUnder(x), y, button == kRightButton || (shift & kShiftKey) != 0);
    if (m_state.Opt.ProcessPrio == 1) SetProcessPriority(false);
}

void frmButtons::Form_MouseMove(unsigned buttons, unsigned shift, int x, int y) {
    if (!m_wnd) return;
    const bool simulated = x == kOutsideMove;
    if (!simulated) GetCursorPos(&m_lastHandled);
    ArmHoleOnMove(x, y);
    MakeBarTopmost();
    if (m_state.Opt.ProcessPrio == 1) SetProcessPriority(true);
    if (HotkeyPressedSinceMove) {
        HotkeyPressedSinceMove = false;
        ResetKeyboardState();
    }
    if (!simulated) StartBarTimers();
    if (buttons == kNoButton && PressedIndex != -1 && !Drag.Dragging()) {
        // The release went elsewhere (a menu, another window): it counts as one here.
        Form_MouseUp(buttons, shift, x, y);
        return;
    }
    // The line: the rows below the bar, all a reduced window shows.
    const bool onLine = y >= BarHeight && y < BarHeight + Metrics.lineHeight;
    if (onLine && GetTickCount64() - Drag.lastOverTick > 100) scrollRestore(true);
    if (m_state.Opt.AutoRed == 2 && LayeredAvailable() && !simulated && BarOpacity < 255) FadeNow(true);
    if (!Drag.Dragging()) {
        // A press whose drag is over may drag again only once the button was let go.
        if (buttons == kNoButton) Drag.phase = BarDrag::Phase::None;
        DragStartInput start;
        start.leftHeld = (buttons & kLeftButton) != 0;
        start.noDragDropSource = m_state.Opt.NoDragDropSource;
        start.startedThisPress = Drag.phase != BarDrag::Phase::None;
        start.downX = MouseDownPoint.x;
        start.downY = MouseDownPoint.y;
        start.x = x;
        start.y = y;
        start.barHeight = BarHeight;
        start.slotAtX = SlotUnder(x);
        start.pressedSlot = PressedIndex < Buttons().Count() && MouseDownSlot == PressedIndex ? PressedIndex : -1;
        if (!simulated && DragStarts(start)) {
            StartButtonDrag();
            return;
        }
        if (buttons == kNoButton && PressedIndex >= 0 && PressedIndex < Buttons().Count()) ButtonDrawUnPress();
        if (!m_state.BarBusy) btnMouseMove(InsideWindow(x, y) ? ButtonAt(x) : -1, x, y);
    }
    if (m_state.Opt.ButFlat) TrackHoverFrame(buttons, x, y);
    HWND fg = CurrentForeground();
    if (fg && fg != m_host.Foreground().Last() && fg != m_wnd && !IsOwnWindow(fg)) m_host.Foreground().SetLast(fg);
}

void frmButtons::butPress(std::int32_t i) {
    ButtonDrawPress(i);
    WatchPointer();
    if (m_state.Opt.ToolTip) Hide_ToolTip(BarTip);
}

void frmButtons::butUnPress(std::int32_t i, int y, bool newInstance) {
    ButtonDrawUnPress();
    RefreshBarRect();
    if (ReleaseRunsSlot(i, y, BarRect.height, PressedIndex, Buttons().Count())) {
        PressedIndex = -1;
        if (m_filters.AcceptRun(GetTickCount64())) ExecuteButton(i, newInstance);
    }
    PressedIndex = -1;
    StartBarTimers();
}

void frmButtons::ExecuteButton(std::int32_t i, bool newInstance) {
    Hide_ToolTip(BarTip);
    // Its text comes back only once the pointer has been over another slot.
    BarTip.activated = i;
    m_host.RunSlot(i, newInstance);
    Try4UnRaise();
    StartBarTimers();
}

void frmButtons::btnMouseMove(std::int32_t i, int x, int y) {
    if (PressedIndex == -1) {
        if (BarRect.left == Screen.left) BarMoveLeftRight();
        if (TooltipFollowsPointer(BarTip, m_state))
            ApplyTooltipStep(
                StepTooltip(BarTip, m_state.Lists[kButtonList], i, m_state.IsEnglish, !m_state.NoConfig));
        return;
    }
    const bool inside = PointerOnPressedSlot(x + ScrollOffset, y, ButtonLeft(PressedIndex),
                                             ButtonRight(PressedIndex), BarHeight);
    if (DrawnPressed && !inside)
        ButtonDrawUnPress();
    else if (!DrawnPressed && inside)
        ButtonDrawPress(PressedIndex);
}

void frmButtons::OnPointerWatchTimer() {
    if (!m_wnd) return;
    if (PressedIndex == -1 && !HoverCapture) {
        KillTimer(m_wnd, kTimPointerWatch);
        return;
    }
    POINT screen{};
    if (!GetCursorPos(&screen)) return;
    POINT client = screen;
    ScreenToClient(m_wnd, &client);
    RefreshBarRect();
    // Over the window its own messages tell everything.
    if (InsideWindow(client.x, client.y)) return;
    const unsigned held = HeldButtons();
    if (screen.x != m_lastHandled.x || screen.y != m_lastHandled.y)
        Form_MouseMove(held, HeldShift(), client.x, client.y);
    else if (held == kNoButton && PressedIndex != -1)
        Form_MouseUp(kLeftButton, HeldShift(), client.x, client.y);
}

void frmButtons::SimMouseMoveOutSide() {
    Form_MouseMove(kNoButton, kNoShift, kOutsideMove, kOutsideMove);
}

void frmButtons::ReleaseCaptureNow() {
    if (!m_state.Opt.ButFlat || !HoverCapture) return;
    HoverCapture = false;  // first, so that the capture change it causes is not taken for a loss
    if (m_wnd && GetCapture() == m_wnd) ReleaseCapture();
    RaisedIndex = -1;
}

LRESULT frmButtons::OnMouseActivate(WPARAM wp, LPARAM lp) {
    if (m_state.Sys.IsWin95 && !GetForegroundWindow()) {
        HWND last = m_host.Foreground().Last();
        if (last && !IsIconic(last)) ForceForeground(last);
    }
    if (Held(VK_SHIFT) || Held(VK_CONTROL)) {
        ForceForeground(m_wnd);
        return DefWindowProcW(m_wnd, WM_MOUSEACTIVATE, wp, lp);
    }
    return MA_NOACTIVATE;
}

void frmButtons::HandleBarMouseMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // Like a form's mouse handling: the press keeps the pointer's messages until release.
            if (GetCapture() != m_wnd) SetCapture(m_wnd);
            const unsigned button = msg == WM_LBUTTONDOWN   ? kLeftButton
                                    : msg == WM_RBUTTONDOWN ? kRightButton
                                                            : kMiddleButton;
            Form_MouseDown(button, ShiftFrom(wp), x, y);
            return;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            const unsigned button = msg == WM_LBUTTONUP   ? kLeftButton
                                    : msg == WM_RBUTTONUP ? kRightButton
                                                          : kMiddleButton;
            Form_MouseUp(button, ShiftFrom(wp), x, y);
            if (ButtonsFrom(wp) == kNoButton && !HoverCapture && GetCapture() == m_wnd) ReleaseCapture();
            return;
        }
        case WM_MOUSEMOVE:
            Form_MouseMove(ButtonsFrom(wp), ShiftFrom(wp), x, y);
            return;
        default:
            return;
    }
}
