#include "bar/frm_buttons_popups.h"

#include "bar/frm_buttons_mouse.h"
#include "bar/bar_stacking.h"

#include "win/foreground.h"
#include "bar/frm_buttons_layout.h"
#include "bar/frm_buttons_pictures.h"
#include "win/clsBmpDC.h"
#include "bar/frm_buttons.h"
#include "bar/geometry.h"
#include "bar/frm_buttons_show_hide.h"
#include "core/lists.h"
#include "core/options.h"
#include "core/program_state.h"
#include "win/settings_win.h"
#include "win/window_utils.h"

namespace {

bool g_closePopupOn = false;
bool g_inClosePopup = false;

bool AnyMouseButtonDown() {
    return GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0 ||
           GetAsyncKeyState(VK_MBUTTON) < 0;
}

// The button context menu's place: the menus bring it, and ExecPopupBut for its commands.
void ButtonContextMenu() {
    StopBarTimers();
    if (IsNT4 && BarWnd) ForceForeground(BarWnd);
    ReleaseCaptureNow();
    if (BarWnd && GetCapture() == BarWnd) ReleaseCapture();
    EnableClosePopup(true);
    // The context menu is shown at the pointer here and its command carried out.
    EnableClosePopup(false);
    MakeBarAndTaskbarTopmost();
    if (IsOwnWindow(CurrentForeground())) SetLastFGWin();
    BarBusy = false;
    StartBarTimers();
}

// The item editor's place: it edits the pressed slot's item once it exists.
void EditButtonItem() {
    StopBarTimers();
    // The global hotkeys are withdrawn here, the item editor edits the item, and the hotkeys
    // are set up again.
    if (IsOwnWindow(CurrentForeground())) SetLastFGWin();
}

}  // namespace

void ButtonModifierClick(std::int32_t i, unsigned button) {
    const std::int32_t widthBefore = BarContentWidth();
    ButtonDrawPress(i);
    BarBusy = true;
    if (button != kLeftButton)
        ButtonContextMenu();
    else
        EditButtonItem();
    ButtonDrawUnPress();
    SimMouseMoveOutSide();
    if (BarContentWidth() != widthBefore) {
        bool tryCache = false;
        BarCreate(tryCache);
        BarResize(0);
    }
    PressedIndex = -1;
    BarBusy = false;
    if (frmButtons* bar = TheBar(); SavePending && bar) bar->Host().SaveNow();
    StartBarTimers();
}

void Button_Remove(std::int32_t i) {
    clsItems& buttons = Lists[kButtonList];
    if (i < 0 || i >= buttons.Count()) return;
    // The hotkey registration of the removed slot is withdrawn here once hotkeys exist.
    const std::int32_t w = ButtonWidth(i), x = ButtonLeft(i);
    buttons.RemoveItem(i);
    if (hBar && BarWidth > x + w)
        BitBlt(hBar, x, 0, BarWidth - x - w, clsBmpDC::kBarSurfaceHeight, hBar, x + w, 0, SRCCOPY);
    BarResize(-w);
    BarRedraw(true);
    HBarResize(BarContentWidth());
    RequestSave();
}

void EnableClosePopup(bool on) {
    g_closePopupOn = on;
    if (on) MenuReleased = false;
    if (!BarWnd) return;
    if (on)
        SetTimer(BarWnd, kTimClosePopup, kClosePopupMs, nullptr);
    else
        KillTimer(BarWnd, kTimClosePopup);
}

bool ClosePopupEnabled() { return g_closePopupOn; }

void timClosePopup_Timer() {
    if (g_inClosePopup || !BarWnd) return;
    g_inClosePopup = true;
    KillTimer(BarWnd, kTimClosePopup);
    if (!AnyMouseButtonDown()) {
        MenuReleased = true;
    } else if (MenuReleased && WindowClassName(WindowUnderCursor()) != L"#32768") {
        // A click outside the menu: the menu of a window without the foreground stays open
        // otherwise.
        if (frmButtons* bar = TheBar()) bar->Host().Foreground().SetLast(CurrentForeground());
        SetFocus(BarWnd);
        EndMenu();
    }
    if (g_closePopupOn) SetTimer(BarWnd, kTimClosePopup, kClosePopupMs, nullptr);
    g_inClosePopup = false;
}
