#include "bar/frm_buttons_popups.h"

#include <algorithm>

#include "bar/timer_procs.h"
#include "win/clsCallBackTimer.h"
#include "win/do_events.h"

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

// The result of GetAsyncKeyState is negative only while the button is down now; the low bit for an
// earlier press does not count here.
bool AnyMouseButtonDown() {
    return GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0 ||
           GetAsyncKeyState(VK_MBUTTON) < 0;
}

}  // namespace

// The button context menu's place: the menus bring it, and ExecPopupBut for its commands.
void frmButtons::ButtonContextMenu() {
    StopBarTimers();
    if (m_state.Sys.IsNT4 && m_wnd) ForceForeground(m_wnd);
    ReleaseCaptureNow();
    if (m_wnd && GetCapture() == m_wnd) ReleaseCapture();
    EnableClosePopup(true);
    const ButtonMenuChoice choice = m_host.ShowButtonMenu();
    EnableClosePopup(false);
    MakeBarAndTaskbarTopmost();
    if (choice != ButtonMenuChoice::None) ExecPopupBut(choice);
    if (IsOwnWindow(CurrentForeground())) SetLastFGWin();
    // The flag must fall before StartBarTimers, which arms the reduce timer only when the bar is
    // not busy.
    m_state.BarBusy = false;
    StartBarTimers();
}

void frmButtons::EditButtonItem() {
    StopBarTimers();
    // A hotkey typed into the editor must not run its item meanwhile.
    m_host.WithdrawHotkeys();
    RunEditor(PressedIndex, false);
    m_host.RegisterHotkeys();
    if (IsOwnWindow(CurrentForeground())) SetLastFGWin();
}

bool frmButtons::RunEditor(std::int32_t i, bool adding) {
    m_editingSlot = i;
    const std::optional<Item> item = adding ? m_host.AddButton(i) : m_host.EditButton(i);
    m_editingSlot = -1;
    if (!item) return false;
    if (adding)
        InsertButton(i + 1, *item);
    else
        ReplaceButton(i, *item);
    return true;
}

void frmButtons::InsertButton(std::int32_t i, const Item& item) {
    clsItems& buttons = m_state.Lists[kButtonList];
    i = std::clamp<std::int32_t>(i, 0, buttons.Count());
    buttons.AddItemAt(i, item);
    bool tryCache = false;
    BarCreate(tryCache);
    BarResize(ButtonWidth(i));
    RequestSave();
}

void frmButtons::ReplaceButton(std::int32_t i, const Item& item) {
    clsItems& buttons = m_state.Lists[kButtonList];
    if (i < 0 || i >= buttons.Count()) return;
    buttons.SetItemAt(i, item);
    ButtonsReplaced();
}

void frmButtons::ButtonsReplaced() {
    bool tryCache = false;
    BarCreate(tryCache);
    BarResize(0);
    RequestSave();
}

bool frmButtons::SettingsMayBeReplaced() const {
    return m_wnd && BarBuilt && !m_state.BarBusy && !m_state.Exiting && PressedIndex == -1 && GetCapture() != m_wnd &&
           !DialogLoaded();
}

void frmButtons::ExecPopupBut(ButtonMenuChoice choice) {
    EnableClosePopup(false);
    if (m_wnd) ForceForeground(m_wnd);
    m_host.WithdrawHotkeys();
    switch (choice) {
        case ButtonMenuChoice::Remove:
            ButtonDrawUnPress();
            Button_Remove(PressedIndex);
            break;
        case ButtonMenuChoice::Edit:
            RunEditor(PressedIndex, false);
            SimMouseMoveOutSide();
            break;
        case ButtonMenuChoice::Add:
            if (!RunEditor(PressedIndex, true)) SimMouseMoveOutSide();
            break;
        case ButtonMenuChoice::Restore:
            ButtonDrawUnPress();
            RestoreRemoved();
            break;
        case ButtonMenuChoice::None:
            break;
    }
    m_host.RegisterHotkeys();
    DrawnPressed = false;
    PressedIndex = -1;
}

// The main menu's slot is the one after the last item, hence the index Count(). A busy bar ignores
// the press, so a second menu cannot open inside the first.
void frmButtons::MnuButtonPress(unsigned button) {
    if (m_state.BarBusy || !m_wnd) return;
    ButtonDrawPress(Buttons().Count());
    const std::uint32_t createsBefore = m_barCreates;
    RECT window{};
    GetWindowRect(m_wnd, &window);
    // The menu is right-aligned to x. With S(64) = 64 and a screen ending at 1920, a window ending
    // at 1800 gives 1864, and one ending at 1900 is held at 1920.
    const int x = std::min<int>(window.right + S(64), Screen.right);
    m_state.BarBusy = true;
    StopBarTimers();
    const bool rightButton = button == kRightButton;
    if ((rightButton || m_state.Opt.FixMnuProblem) && GetForegroundWindow() != m_wnd) ForceForeground(m_wnd);
    if (!IsOwnWindow(CurrentForeground())) EnableClosePopup(true);
    // Reading each button once forgets the presses the system recorded so far.
    for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) GetAsyncKeyState(vk);
    // The press that opened the menu may still be held; the tick must see all buttons up before a
    // new press can close the menu.
    MenuReleased = false;
    DoEvents();
    const UINT flags = TPM_RIGHTALIGN | TPM_TOPALIGN | (rightButton ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON);
    const MainMenuChoice choice = m_host.ShowMainMenu(x, (window.bottom - window.top) + BarTopY, flags);
    if (choice.runsItem) ButtonDrawUnPress();
    SetLastFGWin();
    m_host.MainMenuCommand(choice.command);
    SetLastFGWin();
    EnableClosePopup(false);
    m_state.BarBusy = false;
    // If the counter moved while the menu or its command ran, the pressed look is only forgotten,
    // not drawn back.
    if (m_barCreates != createsBefore)
        DrawnPressed = false;
    else
        ButtonDrawUnPress();
    PressedIndex = -1;
    if (m_host.EndRequested())
        CallBackTimers.CreateTimer(kDelayedUnloadMs, DelayedUnload, m_wnd);
    else
        StartBarTimers();
}

void frmButtons::ButtonModifierClick(std::int32_t i, unsigned button) {
    ButtonDrawPress(i);
    m_state.BarBusy = true;
    if (button != kLeftButton)
        ButtonContextMenu();
    else
        EditButtonItem();
    ButtonDrawUnPress();
    SimMouseMoveOutSide();
    PressedIndex = -1;
    m_state.BarBusy = false;
    if (m_state.SavePending) m_host.SaveNow();
    StartBarTimers();
}

void frmButtons::Button_Remove(std::int32_t i) {
    clsItems& buttons = m_state.Lists[kButtonList];
    if (i < 0 || i >= buttons.Count()) return;
    const std::int32_t w = ButtonWidth(i), x = ButtonLeft(i);
    const Item removed = buttons.At(i);
    buttons.RemoveItem(i);
    RememberRemoved(i, removed);
    if (hBar && BarWidth > x + w)
        BitBlt(hBar, x, 0, BarWidth - x - w, Metrics.surfaceHeight, hBar, x + w, 0, SRCCOPY);
    BarResize(-w);
    BarRedraw(true);
    HBarResize(BarContentWidth());
    // The later buttons and the main menu moved up a slot, and their identifiers with them.
    m_host.RegisterHotkeys();
    RequestSave();
}

void frmButtons::RememberRemoved(std::int32_t index, const Item& item) {
    m_removed = RemovedButton{std::max<std::int32_t>(index, 0), item};
}

bool frmButtons::RestoreRemoved() {
    if (!m_removed) return false;
    const RemovedButton removed = std::move(*m_removed);
    m_removed.reset();
    // InsertButton puts it at the row's end when fewer buttons are left than it stood behind.
    InsertButton(removed.index, removed.item);
    return true;
}

void frmButtons::EnableClosePopup(bool on) {
    // Remembered apart from the timer itself, because the tick kills the timer and reads this to
    // decide whether to set it again.
    m_closePopupOn = on;
    if (on) MenuReleased = false;
    if (!m_wnd) return;
    if (on)
        SetTimer(m_wnd, kTimClosePopup, kClosePopupMs, nullptr);
    else
        KillTimer(m_wnd, kTimClosePopup);
}

// The first tick with all buttons up sets MenuReleased; a later press over a window that is not of
// the menu class #32768 then ends the menu.
void frmButtons::timClosePopup_Timer() {
    if (m_inClosePopup || !m_wnd) return;
    m_inClosePopup = true;
    KillTimer(m_wnd, kTimClosePopup);
    if (!AnyMouseButtonDown()) {
        MenuReleased = true;
    } else if (MenuReleased && WindowClassName(WindowUnderCursor()) != L"#32768") {
        // A click outside the menu: the menu of a window without the foreground stays open
        // otherwise.
        m_host.Foreground().SetLast(CurrentForeground());
        SetFocus(m_wnd);
        EndMenu();
    }
    if (m_closePopupOn) SetTimer(m_wnd, kTimClosePopup, kClosePopupMs, nullptr);
    m_inClosePopup = false;
}
