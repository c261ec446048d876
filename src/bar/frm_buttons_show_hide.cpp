#include "bar/frm_buttons_show_hide.h"
#include "bar/bar_stacking.h"

#include "bar/animation_timing.h"

#include "launch/execute.h"

#include <mmsystem.h>

#include <algorithm>

#include "win/process_settings.h"
#include "bar/frm_buttons_layout.h"
#include "bar/frm_buttons_mouse.h"
#include "bar/frm_buttons_pictures.h"
#include "bar/frm_buttons.h"
#include "win/gdi_draw.h"
#include "bar/geometry.h"
#include "bar/show_hide_steps.h"
#include "core/lists.h"
#include "core/options.h"
#include "core/program_state.h"
#include "win/callback_guard.h"
#include "win/settings_win.h"
#include "win/win_handles.h"
#include "win/dpi.h"
#include "win/window_utils.h"

namespace {

constexpr UINT kPosNormal = 1000;
constexpr UINT kPosFast = 200;
constexpr UINT kPosSlow = 5000;
constexpr DWORD kSlideStepMs = 7;
constexpr DWORD kFadeStepMs = 10;
constexpr DWORD kHoleGrowStepMs = 2;

// High priority for an animation; "Always High" keeps it afterwards.
class HighPriorityWhile {
public:
    explicit HighPriorityWhile(const Options& options) noexcept : m_options(options) {
        SetProcessPriority(true);
    }
    ~HighPriorityWhile() {
        if (m_options.ProcessPrio == 0 || m_options.ProcessPrio == 1) SetProcessPriority(false);
    }
    HighPriorityWhile(const HighPriorityWhile&) = delete;
    HighPriorityWhile& operator=(const HighPriorityWhile&) = delete;

private:
    const Options& m_options;
};

// The program's busy flag for a slide; a nested use leaves it as the outer one set it.
class BusyWhile {
public:
    BusyWhile(bool& flag, bool& barBusy) noexcept : m_flag(flag), m_barBusy(barBusy), m_wasBusy(barBusy) {
        m_flag = true;
        m_barBusy = true;
    }
    ~BusyWhile() {
        m_flag = false;
        m_barBusy = m_wasBusy;
    }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    bool& m_flag;
    bool& m_barBusy;
    bool m_wasBusy;
};

bool MustStayUncovered(HWND wnd) {
    return wnd && IsSpecialWindow(TopVisibleAncestor(wnd));
}

void MakeTopmost(HWND wnd) {
    SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

void frmButtons::StartPosTimer(UINT interval) {
    m_posInterval = interval;
    m_posRunning = m_wnd && SetTimer(m_wnd, kTimPos, interval, nullptr) != 0;
}

bool frmButtons::PointerOverBar() const {
    POINT pt;
    RECT rc;
    if (!m_wnd || !GetCursorPos(&pt) || !GetWindowRect(m_wnd, &rc)) return false;
    return PtInRect(&rc, pt) != 0;
}

namespace {

struct DialogSearch {
    HWND bar;
    bool found;
};

// A named CALLBACK, not a lambda: 32-bit Windows calls it stdcall.
BOOL CALLBACK FindDialogWindow(HWND wnd, LPARAM lp) noexcept {
    return Guarded(FALSE, [&]() -> BOOL {
        auto* s = reinterpret_cast<DialogSearch*>(lp);
        if (wnd != s->bar && WindowClassName(wnd) == L"#32770") {
            s->found = true;
            return FALSE;
        }
        return TRUE;
    });
}

}  // namespace

// A dialog of the program (or a message box) exists; the bar then leaves the stacking alone.
bool frmButtons::DialogLoaded() const {
    DialogSearch search{m_wnd, false};
    EnumThreadWindows(GetCurrentThreadId(), FindDialogWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void frmButtons::RelayoutAfterScreenChange() {
    // A display change may have taken the bar's screen away or brought it back, changed its
    // size, or come with another DPI (another screen, a new scaling).
    if (BarBuilt && !m_fgFullscreen && (LastScreenHeight == 0 || m_relayoutAgain)) {
        RefreshMonitors();
        const MonitorFacts* screen = SelectScreen(std::nullopt);
        UpdateScreenWatch();
        ApplyDpi(screen ? screen->dpi : WindowDpi(m_wnd));
    }
    const int height = Screen.Height();
    if (!BarBuilt || (height == LastScreenHeight && !m_relayoutAgain)) return;
    // A fullscreen program's mode change is left alone; its end is a change again.
    if (!m_fgFullscreen) {
        BarResize(0);
        setBarPos();
        TimPosSetSlow();
        m_relayoutAgain = !m_relayoutAgain;
    }
    LastScreenHeight = height;
}

void frmButtons::ColourCheck() {
    if (!BarBuilt) return;
    const bool faceChanged =
        m_state.Opt.ForcedColor3DFace == -1 &&
        m_state.Opt.LastColor3DFace != static_cast<std::int32_t>(GetSysColor(COLOR_BTNFACE));
    const int depth = GetColorDepth();
    if (depth == 4) m_state.LowColorSeen = true;
    if (depth == m_state.Opt.LastBitsPerPixel && !faceChanged) return;
    if ((faceChanged || (m_state.Opt.RefreshOnCDS && m_state.Opt.LastBitsPerPixel <= 8)) && !m_fgFullscreen) {
        RebuildAllPictures();
        RequestSave();
        m_state.Opt.LastBitsPerPixel = depth;
    }
    TimPosSetSlow();
}

void frmButtons::SaveStep() {
    // A save while the bar was hidden or held could not cache its pictures: once they may be
    // cached, one more save writes them, so that the next start need not draw everything again.
    if (m_cacheImagesOwed && !m_state.SavePending && CacheImagesFit()) m_state.SavePending = true;
    // Never while a button is held, the bar is busy or the pointer is on it, so that saving
    // cannot disturb a click; nor while a save waits in its message box, whose modal loop
    // keeps this timer running.
    if (m_state.SavePending && !m_host.SaveRunning() && PressedIndex == -1 && !m_state.BarBusy &&
        !PointerOverBar()) {
        HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        m_host.SaveNow();
        SetCursor(old);
        TimPosSetSlow();
    }
}

void frmButtons::SetHoleRegion(const HoleBox& box) {
    if (!m_wnd || !BarRegion) return;
    UniqueRegion shape(CreateRectRgn(0, 0, 0, 0));
    UniqueRegion ellipse(CreateEllipticRgn(box.left, box.top, box.right, box.bottom));
    if (!shape || !ellipse || CombineRgn(shape.get(), BarRegion.get(), nullptr, RGN_COPY) == ERROR) return;
    // The bar region is unshifted; the window shows the image from ScrollOffset on.
    OffsetRgn(shape.get(), -ScrollOffset, 0);
    CombineRgn(shape.get(), shape.get(), ellipse.get(), RGN_DIFF);
    ApplyWindowRegion(std::move(shape));
}

POINT frmButtons::PointerInWindow() const {
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(m_wnd, &pt);
    return pt;
}

// The fullscreen watch changed AutoRed and LineColor: the derived flags, the colour and the
// place follow them. The file keeps the configured values.
void frmButtons::OnFullscreenBesideBarChanged() {
    m_state.Opt.LineTransparent = m_state.Opt.LineColor == 4 && LayeredAvailable();
    m_state.Opt.UseLayered = m_state.Opt.AutoRed == 2 || m_state.Opt.LineTransparent;
    if (!m_state.Opt.LineTransparent && BarOpacity != 255 && m_state.Opt.AutoRed != 2) SetAlphaValue(255);
    SetBarBackColor();
    setBarPos();
}

bool frmButtons::LayeredAvailable() const {
    return m_state.Sys.IsWin2000;
}

void frmButtons::FirstShow() {
    if (!m_wnd) return;
    // Built for the screen it is shown on; the pictures loaded at start were for 96 DPI.
    RefreshMonitors();
    const MonitorFacts* screen = SelectScreen(std::nullopt);
    Dpi = screen ? screen->dpi : WindowDpi(m_wnd);
    LastScreenHeight = Screen.Height();
    SettleMetrics();
    if (Dpi != kBaseDpi) ScaleBuiltInPictures();
    CreateBitmapHDCs();
    ButBmpCreate();
    bool tryCache = true;
    BarCreate(tryCache);
    BarResize(0);
    if (m_state.Opt.UseLayered && LayeredAvailable())
        SetWindowLongPtrW(m_wnd, GWL_EXSTYLE, GetWindowLongPtrW(m_wnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    if (m_state.Opt.AutoRed == 2 && LayeredAvailable()) {
        SetAlphaValue(FadedOpacity(m_state.Opt.TransparencyIdx));
        if (BarOpacity == kAlphaOfTransparency[3]) reduceTo1();
    }
    setBarPos();
    SetWindowPos(m_wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    BarRedraw(true);
    if (m_state.Opt.AutoRed == 1) reduceTo1();
    if (m_state.Opt.SepColor == 4) SetRgn();
    StartPosTimer(m_posInterval);
    UpdateScreenWatch();
    OfferFirstUseHint();
}

// Changes are marked through RequestSave, which calls this; at start it only starts the timer.
void frmButtons::SaveQikoINI_in1s() {
    TimPosSetOneSecond();
}

void frmButtons::RequestSave() {
    m_state.SavePending = true;
    // A change is a new picture to cache: its image gets its own tries.
    m_cacheWriteFailures = 0;
    SaveQikoINI_in1s();
}

void frmButtons::TimPosSetFast() {
    StartPosTimer(kPosFast);
}
void frmButtons::TimPosSetOneSecond() {
    StartPosTimer(kPosNormal);
}

void frmButtons::TimPosSetSlow() {
    // Only the interval; a stopped timer stays stopped.
    m_posInterval = kPosSlow;
    if (m_posRunning) StartPosTimer(kPosSlow);
}

void frmButtons::StopBarTimers() {
    if (!m_wnd) return;
    KillTimer(m_wnd, kTimAutoreduce);
    KillTimer(m_wnd, kTimPos);
    m_posRunning = false;
}

void frmButtons::StartBarTimers() {
    if (!m_wnd) return;
    KillTimer(m_wnd, kTimAutoreduce);
    if (!m_state.BarBusy) SetTimer(m_wnd, kTimAutoreduce, kAutoreduceMs, nullptr);
    if (!m_posRunning) StartPosTimer(m_posInterval);
}

void frmButtons::timPos_Timer() {
    KeepWorkingSet(m_state.Sys.IsNT);
    m_fgFullscreen = IsFullscreenApp(CurrentForeground());
    if (UpdateFullscreenUnderBar(m_wnd, ScreenPixels(), m_fullscreenOverride, m_state.Opt))
        OnFullscreenBesideBarChanged();
    if (MetricsChanged) {
        MetricsChanged = false;
        m_host.MenusOutdated();
        TimPosSetSlow();
    }
    RelayoutAfterScreenChange();
    ColourCheck();
    SaveStep();
}

void frmButtons::timAutoreduce_Timer() {
    if (!m_wnd) return;
    // A held capture is a press or a drag in progress.
    if (GetCapture() == m_wnd || MouseOnBar() || Drag.Dragging()) return;
    KillTimer(m_wnd, kTimAutoreduce);
    // The button run last may show its tooltip again next time.
    BarTip.activated = -1;
    // Leaving the bar ends a run of clicks that steps through a program's windows.
    m_host.PointerLeft();
    if (m_state.Opt.AutoRed == 1) {
        ReduceNow();
    } else if (m_state.Opt.AutoRed == 2 && LayeredAvailable()) {
        FadeNow(false);
        if (BarOpacity == kAlphaOfTransparency[3]) reduceTo1();
    }
    if (m_state.Opt.ProcessPrio == 1) SetProcessPriority(false);
    KeepOnTopCheck();
}

void frmButtons::ReduceNow() {
    if (!m_wnd || m_reducing || GetAsyncKeyState(VK_MENU) < 0) return;
    {
        BusyWhile busy(m_reducing, m_state.BarBusy);
        if (m_state.Opt.ToolTip) Hide_ToolTip(BarTip);
        Try4UnRaise();
        RefreshBarRect();
        if (BarRect.top == Screen.top && m_state.Opt.SoftRed) {
            OneMsTimerResolution resolution;
            HighPriorityWhile priority(m_state.Opt);
            for (std::int32_t top : SoftReduceTops(BarHeight)) {
                const DWORD begin = AnimationClockMs();
                PlaceBar(BarRect.left, Screen.top + top, BarRect.width, BarRect.height);
                const int edge = Screen.top + top + BarHeight;
                RepaintWindowsUnder(BarRect.left, edge, BarRect.left + BarRect.width, edge, 2 * ButWidth);
                WaitUntilElapsed(begin, kSlideStepMs);
            }
        }
        reduceTo1();
    }
    KeepOnTopCheck();
}

void frmButtons::reduceTo1() {
    if (!m_wnd) return;
    RefreshBarRect();
    PlaceBar(BarRect.left, Screen.top - BarHeight, BarRect.width, BarHeight + Metrics.lineHeight);
    if (m_state.Opt.LineTransparent && BarOpacity != kAlphaOfTransparency[3])
        SetAlphaValue(kAlphaOfTransparency[3]);
}

void frmButtons::scrollRestore(bool startTimers) {
    if (!m_wnd || m_restoring) return;
    {
        BusyWhile busy(m_restoring, m_state.BarBusy);
        RefreshBarRect();
        if (m_state.Opt.AutoRed == 1 && BarRect.top < Screen.top) {
            if (m_state.Opt.SoftRed) {
                OneMsTimerResolution resolution;
                HighPriorityWhile priority(m_state.Opt);
                PlaceBar(BarRect.left, BarRect.top, BarRect.width, BarHeight);
                if (m_state.Opt.LineTransparent) SetAlphaValue(255);
                for (std::int32_t top : SoftRestoreTops(BarRect.top - Screen.top)) {
                    const DWORD begin = AnimationClockMs();
                    PlaceBar(BarRect.left, Screen.top + top, BarRect.width, BarHeight);
                    UpdateWindow(m_wnd);
                    WaitUntilElapsed(begin, kSlideStepMs);
                }
            } else {
                PlaceBar(BarRect.left, Screen.top, BarRect.width, BarHeight);
                if (m_state.Opt.LineTransparent) SetAlphaValue(255);
            }
        } else if (m_state.Opt.AutoRed == 2 && LayeredAvailable() && BarOpacity < 255) {
            PlaceBar(BarRect.left, Screen.top, BarRect.width, BarHeight);
            FadeNow(true);
        }
    }
    if (startTimers) StartBarTimers();
}

void frmButtons::FadeNow(bool fadeIn) {
    const std::int32_t faded = FadedOpacity(m_state.Opt.TransparencyIdx);
    const std::int32_t start = fadeIn ? faded : 255;
    const std::int32_t target = fadeIn ? 255 : faded;
    if (target == BarOpacity) return;
    OneMsTimerResolution resolution;
    HighPriorityWhile priority(m_state.Opt);
    const auto steps = FadeSteps(start, target);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const DWORD begin = AnimationClockMs();
        SetAlphaValue(steps[i]);
        if (i + 1 < steps.size()) WaitUntilElapsed(begin, kFadeStepMs);
    }
}

void frmButtons::CreateHole(int x, int y) {
    if (!m_wnd) return;
    if (m_state.Opt.SepColor != 4 || !BarRegion) {
        // Tall enough for the reduced window of every bar height, its line included.
        UniqueRegion whole(CreateRectRgn(0, 0, Screen.Width() + ScrollOffset, WindowImageHeightOf(Metrics)));
        if (!whole) return;
        BarRegion = std::move(whole);
    }
    const bool wasOpen = m_hole.open;
    if (wasOpen) {
        SetHoleRegion(HoleEllipseBox(x, y, HoleFullHeight(Dpi)));
    } else {
        OneMsTimerResolution resolution;
        for (std::int32_t h : HoleHeights(false, Dpi)) {
            const DWORD begin = AnimationClockMs();
            const POINT pt = PointerInWindow();  // the growing hole follows the pointer
            SetHoleRegion(HoleEllipseBox(pt.x, pt.y, h));
            WaitUntilElapsed(begin, kHoleGrowStepMs);
        }
    }
    m_hole.open = true;
}

void frmButtons::RemoveHole() {
    if (!m_wnd || !BarRegion) return;
    UniqueRegion copy = CopyRegion(BarRegion.get());
    if (!copy) return;
    OffsetRgn(copy.get(), -ScrollOffset, 0);
    ApplyWindowRegion(std::move(copy));
}

void frmButtons::timCheckHole_Timer() {
    if (!m_wnd) return;
    HoleTickInput in;
    HWND active = ActiveDialogWindow();
    in.otherWindowActive = active && active != m_wnd;
    const POINT pt = PointerInWindow();
    in.x = pt.x;
    in.y = pt.y;
    in.shiftHeld = GetAsyncKeyState(VK_SHIFT) < 0;
    in.intervalMs = m_holeInterval;
    in.dpi = Dpi;
    const bool wasOpen = m_hole.open;
    const HoleTickAction act = HoleTick(m_hole, in);
    if (act.removeHole) RemoveHole();
    if (act.createHole) {
        // CreateHole grows a new hole or moves an open one; it reads the state before the tick.
        m_hole.open = wasOpen;
        CreateHole(in.x, in.y);
    }
    if (act.stopTimer) {
        KillTimer(m_wnd, kTimCheckHole);
        m_holeInterval = kHoleIdleIntervalMs;
    } else if (act.newIntervalMs != 0 && act.newIntervalMs != m_holeInterval) {
        m_holeInterval = act.newIntervalMs;
        SetTimer(m_wnd, kTimCheckHole, m_holeInterval, nullptr);
    }
}

void frmButtons::KeepOnTopCheck() {
    if (!m_wnd) return;
    HWND fg = CurrentForeground();
    if (IsFullscreenApp(fg) || IsMenuOrToolbarOpen() || MustStayUncovered(WindowUnderCursor())) return;
    // A program covering the taskbar's own screen keeps it covered, whichever screen the bar is on.
    if (m_state.Opt.TaskbarTop) {
        HWND taskbar = FindTaskbar();
        if (taskbar && !CoversScreen(fg, MonitorRectOf(taskbar)) && !IsWindowUncovered(taskbar))
            MakeTopmost(taskbar);
    }
    if (!IsWindowUncovered(m_wnd, ScreenPixels())) MakeTopmost(m_wnd);
    MadeTopmost = true;
}

void frmButtons::DropFromTop() {
    if (!m_wnd || !MadeTopmost) return;
    SetWindowPos(m_wnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RefreshBarRect();
    HWND at = GetAncestor(WindowFromPoint(POINT{BarRect.left + 1, Screen.top + 5}), GA_ROOT);
    HWND fg = GetForegroundWindow();
    if (at == m_wnd && fg && fg != m_wnd)
        SetWindowPos(m_wnd, fg, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    MadeTopmost = false;
}

void frmButtons::BarForegroundChange() {
    if (!m_wnd || !BarBuilt) return;
    if (UpdateFullscreenUnderBar(m_wnd, ScreenPixels(), m_fullscreenOverride, m_state.Opt))
        OnFullscreenBesideBarChanged();
    if (DialogLoaded()) return;
    HWND fg = CurrentForeground();
    if (fg == m_lastForeground) return;
    m_lastForeground = fg;
    const bool fullscreen = IsFullscreenApp(fg);
    if (!fullscreen) {
        if (FgWasFullscreen) setBarPos();
        HWND under = WindowUnderCursor();
        if (!MustStayUncovered(fg) && !IsMenuOrToolbarOpen() && !IsShellBarWindow(TopVisibleAncestor(under)))
            KeepOnTopCheck();
    } else {
        DropFromTop();
    }
    FgWasFullscreen = fullscreen;
    // Another window took the pointer's place: the hover frame must not stay behind.
    if (m_state.Opt.ButFlat && HoverCapture && WindowUnderCursor() != m_wnd) SimMouseMoveOutSide();
}

void frmButtons::ArmHoleOnMove(int x, int y) {
    if (!m_wnd) return;
    if (m_state.Opt.Hole && (!m_haveMovePoint || m_lastMovePoint.x != x || m_lastMovePoint.y != y)) {
        m_holeInterval = kHoleIdleIntervalMs;
        SetTimer(m_wnd, kTimCheckHole, m_holeInterval, nullptr);
    }
    m_haveMovePoint = true;
    m_lastMovePoint = {x, y};
}

void frmButtons::MakeBarTopmost() {
    if (m_wnd) MakeTopmost(m_wnd);
}

void frmButtons::MakeBarAndTaskbarTopmost() {
    if (m_state.Opt.TaskbarTop)
        if (HWND taskbar = FindTaskbar()) MakeTopmost(taskbar);
    MakeBarTopmost();
}
