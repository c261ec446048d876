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
#include "win/window_utils.h"

bool MadeTopmost = false;
bool FgWasFullscreen = false;

namespace {

constexpr UINT kPosNormal = 1000;
constexpr UINT kPosFast = 200;
constexpr UINT kPosSlow = 5000;
constexpr DWORD kSlideStepMs = 7;
constexpr DWORD kFadeStepMs = 10;
constexpr DWORD kHoleGrowStepMs = 2;
// Tall enough for the reduced window of every bar height, its line included.
constexpr int kHoleRegionHeight = 22;

UINT g_posInterval = kPosNormal;
bool g_posRunning = false;
bool g_reducing = false;
bool g_restoring = false;
// Lays the bar out once more on the tick after a re-layout: a display change may still settle.
bool g_relayoutAgain = false;
// The foreground window is fullscreen, as the position timer last saw it.
bool g_fgFullscreen = false;
HWND g_lastForeground = nullptr;
HoleState g_hole;
UINT g_holeInterval = kHoleIdleIntervalMs;
bool g_haveMovePoint = false;
POINT g_lastMovePoint{};

// High priority for an animation; "Always High" keeps it afterwards.
class HighPriorityWhile {
public:
    HighPriorityWhile() noexcept { SetProcessPriority(true); }
    ~HighPriorityWhile() {
        if (Opt.ProcessPrio == 0 || Opt.ProcessPrio == 1) SetProcessPriority(false);
    }
    HighPriorityWhile(const HighPriorityWhile&) = delete;
    HighPriorityWhile& operator=(const HighPriorityWhile&) = delete;
};

// BarBusy for a slide; a nested use leaves it as the outer one set it.
class BusyWhile {
public:
    explicit BusyWhile(bool& flag) noexcept : m_flag(flag), m_wasBusy(BarBusy) {
        m_flag = true;
        BarBusy = true;
    }
    ~BusyWhile() {
        m_flag = false;
        BarBusy = m_wasBusy;
    }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    bool& m_flag;
    bool m_wasBusy;
};

void StartPosTimer(UINT interval) {
    g_posInterval = interval;
    g_posRunning = BarWnd && SetTimer(BarWnd, kTimPos, interval, nullptr) != 0;
}

bool PointerOverBar() {
    POINT pt;
    RECT rc;
    if (!BarWnd || !GetCursorPos(&pt) || !GetWindowRect(BarWnd, &rc)) return false;
    return PtInRect(&rc, pt) != 0;
}

// A dialog of the program (or a message box) exists; the bar then leaves the stacking alone.
bool DialogLoaded() {
    bool found = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND wnd, LPARAM lp) -> BOOL {
            return Guarded(FALSE, [&]() -> BOOL {
                if (wnd != BarWnd && WindowClassName(wnd) == L"#32770") {
                    *reinterpret_cast<bool*>(lp) = true;
                    return FALSE;
                }
                return TRUE;
            });
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

bool CoversWholeScreen(HWND wnd) {
    RECT rc;
    if (!wnd || !GetWindowRect(wnd, &rc)) return false;
    return rc.left <= 0 && rc.top <= 0 && rc.right >= GetScreenWidth() && rc.bottom >= GetScreenHeight();
}

bool MustStayUncovered(HWND wnd) { return wnd && IsSpecialWindow(TopVisibleAncestor(wnd)); }

void MakeTopmost(HWND wnd) {
    SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}


void RelayoutAfterScreenChange() {
    const int height = GetScreenHeight();
    if (!BarBuilt || (height == LastScreenHeight && !g_relayoutAgain)) return;
    // A fullscreen program's mode change is left alone; its end is a change again.
    if (!g_fgFullscreen) {
        BarResize(0);
        setBarPos();
        TimPosSetSlow();
        g_relayoutAgain = !g_relayoutAgain;
    }
    LastScreenHeight = height;
}

void ColourCheck() {
    if (!BarBuilt) return;
    const bool faceChanged =
        Opt.ForcedColor3DFace == -1 && Opt.LastColor3DFace != static_cast<std::int32_t>(GetSysColor(COLOR_BTNFACE));
    const int depth = GetColorDepth();
    if (depth == 4) LowColorSeen = true;
    if (depth == Opt.LastBitsPerPixel && !faceChanged) return;
    if ((faceChanged || (Opt.RefreshOnCDS && Opt.LastBitsPerPixel <= 8)) && !g_fgFullscreen) {
        CreateBitmapHDCs();
        LoadAllResBMPs();
        ButBmpCreate();
        bool tryCache = false;
        BarCreate(tryCache);
        BarResize(0);
        RequestSave();
        Opt.LastBitsPerPixel = depth;
    }
    TimPosSetSlow();
}

void SaveStep() {
    // Never while a button is held, the bar is busy or the pointer is on it, so that saving
    // cannot disturb a click; nor while a save waits in its message box, whose modal loop
    // keeps this timer running.
    if (SavePending && TheBar() && !TheBar()->Host().SaveRunning() && PressedIndex == -1 && !BarBusy && !PointerOverBar()) {
        HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        if (frmButtons* bar = TheBar()) bar->Host().SaveNow();
        SetCursor(old);
        TimPosSetSlow();
    }
}

void SetHoleRegion(const HoleBox& box) {
    if (!BarWnd || !BarRegion) return;
    UniqueRegion shape(CreateRectRgn(0, 0, 0, 0));
    UniqueRegion ellipse(CreateEllipticRgn(box.left, box.top, box.right, box.bottom));
    if (!shape || !ellipse || CombineRgn(shape.get(), BarRegion.get(), nullptr, RGN_COPY) == ERROR) return;
    // The bar region is unshifted; the window shows the image from ScrollOffset on.
    OffsetRgn(shape.get(), -ScrollOffset, 0);
    CombineRgn(shape.get(), shape.get(), ellipse.get(), RGN_DIFF);
    ApplyWindowRegion(std::move(shape));
}

POINT PointerInWindow() {
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(BarWnd, &pt);
    return pt;
}

}  // namespace

// The fullscreen watch changed AutoRed and LineColor: the derived flags, the colour and the
// place follow them. The file keeps the configured values.
void OnFullscreenBesideBarChanged() {
    Opt.LineTransparent = Opt.LineColor == 4 && LayeredAvailable();
    Opt.UseLayered = Opt.AutoRed == 2 || Opt.LineTransparent;
    if (!Opt.LineTransparent && BarOpacity != 255 && Opt.AutoRed != 2) SetAlphaValue(255);
    SetBarBackColor();
    setBarPos();
}

bool LayeredAvailable() { return IsWin2000; }

void FirstShow() {
    if (!BarWnd) return;
    CreateBitmapHDCs();
    ButBmpCreate();
    ButWidth = ButWidthFor(Opt.ButFlat);
    bool tryCache = true;
    BarCreate(tryCache);
    BarResize(0);
    if (Opt.UseLayered && LayeredAvailable())
        SetWindowLongPtrW(BarWnd, GWL_EXSTYLE, GetWindowLongPtrW(BarWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    if (Opt.AutoRed == 2 && LayeredAvailable()) {
        SetAlphaValue(FadedOpacity(Opt.TransparencyIdx));
        if (BarOpacity == kAlphaOfTransparency[3]) reduceTo1();
    }
    setBarPos();
    SetWindowPos(BarWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    BarRedraw(true);
    if (Opt.AutoRed == 1) reduceTo1();
    if (Opt.SepColor == 4) SetRgn();
    StartPosTimer(g_posInterval);
}

// Changes are marked through RequestSave, which calls this; at start it only starts the timer.
void SaveQikoINI_in1s() { TimPosSetOneSecond(); }

void RequestSave() {
    SavePending = true;
    SaveQikoINI_in1s();
}

void TimPosSetFast() { StartPosTimer(kPosFast); }
void TimPosSetOneSecond() { StartPosTimer(kPosNormal); }

void TimPosSetSlow() {
    // Only the interval; a stopped timer stays stopped.
    g_posInterval = kPosSlow;
    if (g_posRunning) StartPosTimer(kPosSlow);
}

void StopBarTimers() {
    if (!BarWnd) return;
    KillTimer(BarWnd, kTimAutoreduce);
    KillTimer(BarWnd, kTimPos);
    g_posRunning = false;
}

void StartBarTimers() {
    if (!BarWnd) return;
    KillTimer(BarWnd, kTimAutoreduce);
    if (!BarBusy) SetTimer(BarWnd, kTimAutoreduce, kAutoreduceMs, nullptr);
    if (!g_posRunning) StartPosTimer(g_posInterval);
}

void timPos_Timer() {
    KeepWorkingSet(IsNT);
    g_fgFullscreen = IsFullscreenApp(CurrentForeground());
    if (UpdateFullscreenUnderBar(BarWnd)) OnFullscreenBesideBarChanged();
    if (MetricsChanged) {
        MetricsChanged = false;
        // The menus are rebuilt here for the new metrics once they exist.
        TimPosSetSlow();
    }
    RelayoutAfterScreenChange();
    ColourCheck();
    SaveStep();
}

void timAutoreduce_Timer() {
    if (!BarWnd) return;
    // A held capture is a press or a drag in progress.
    if (GetCapture() == BarWnd || MouseOnBar() || ButtonDragActive) return;
    KillTimer(BarWnd, kTimAutoreduce);
    // The button run last may show its tooltip again next time.
    BarTip.activated = -1;
    // Leaving the bar ends a run of clicks that steps through a program's windows.
    if (frmButtons* bar = TheBar()) bar->Host().PointerLeft();
    if (Opt.AutoRed == 1) {
        ReduceNow();
    } else if (Opt.AutoRed == 2 && LayeredAvailable()) {
        FadeNow(false);
        if (BarOpacity == kAlphaOfTransparency[3]) reduceTo1();
    }
    if (Opt.ProcessPrio == 1) SetProcessPriority(false);
    KeepOnTopCheck();
}

void ReduceNow() {
    if (!BarWnd || g_reducing || GetAsyncKeyState(VK_MENU) < 0) return;
    {
        BusyWhile busy(g_reducing);
        if (Opt.ToolTip) Hide_ToolTip(BarTip);
        Try4UnRaise();
        RefreshBarRect();
        if (BarRect.top == 0 && Opt.SoftRed) {
            OneMsTimerResolution resolution;
            HighPriorityWhile priority;
            for (std::int32_t top : SoftReduceTops(BarHeight)) {
                const DWORD begin = AnimationClockMs();
                PlaceBar(BarRect.left, top, BarRect.width, BarRect.height);
                const int edge = top + BarHeight;
                RepaintWindowsUnder(BarRect.left, edge, BarRect.left + BarRect.width, edge, 2 * ButWidth);
                WaitUntilElapsed(begin, kSlideStepMs);
            }
        }
        reduceTo1();
    }
    KeepOnTopCheck();
}

void reduceTo1() {
    if (!BarWnd) return;
    RefreshBarRect();
    PlaceBar(BarRect.left, -BarHeight, BarRect.width, BarHeight + 1);
    if (Opt.LineTransparent && BarOpacity != kAlphaOfTransparency[3]) SetAlphaValue(kAlphaOfTransparency[3]);
}

void scrollRestore(bool startTimers) {
    if (!BarWnd || g_restoring) return;
    {
        BusyWhile busy(g_restoring);
        RefreshBarRect();
        if (Opt.AutoRed == 1 && BarRect.top < 0) {
            if (Opt.SoftRed) {
                OneMsTimerResolution resolution;
                HighPriorityWhile priority;
                PlaceBar(BarRect.left, BarRect.top, BarRect.width, BarHeight);
                if (Opt.LineTransparent) SetAlphaValue(255);
                for (std::int32_t top : SoftRestoreTops(BarRect.top)) {
                    const DWORD begin = AnimationClockMs();
                    PlaceBar(BarRect.left, top, BarRect.width, BarHeight);
                    UpdateWindow(BarWnd);
                    WaitUntilElapsed(begin, kSlideStepMs);
                }
            } else {
                PlaceBar(BarRect.left, 0, BarRect.width, BarHeight);
                if (Opt.LineTransparent) SetAlphaValue(255);
            }
        } else if (Opt.AutoRed == 2 && LayeredAvailable() && BarOpacity < 255) {
            PlaceBar(BarRect.left, 0, BarRect.width, BarHeight);
            FadeNow(true);
        }
    }
    if (startTimers) StartBarTimers();
}

void FadeNow(bool fadeIn) {
    const std::int32_t faded = FadedOpacity(Opt.TransparencyIdx);
    const std::int32_t start = fadeIn ? faded : 255;
    const std::int32_t target = fadeIn ? 255 : faded;
    if (target == BarOpacity) return;
    OneMsTimerResolution resolution;
    HighPriorityWhile priority;
    const auto steps = FadeSteps(start, target);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const DWORD begin = AnimationClockMs();
        SetAlphaValue(steps[i]);
        if (i + 1 < steps.size()) WaitUntilElapsed(begin, kFadeStepMs);
    }
}

void CreateHole(int x, int y) {
    if (!BarWnd) return;
    if (Opt.SepColor != 4 || !BarRegion) {
        UniqueRegion whole(CreateRectRgn(0, 0, GetScreenWidth() + ScrollOffset, kHoleRegionHeight));
        if (!whole) return;
        BarRegion = std::move(whole);
    }
    const bool wasOpen = g_hole.open;
    if (wasOpen) {
        SetHoleRegion(HoleEllipseBox(x, y, kHoleFullHeight));
    } else {
        OneMsTimerResolution resolution;
        for (std::int32_t h : HoleHeights(false)) {
            const DWORD begin = AnimationClockMs();
            const POINT pt = PointerInWindow();  // the growing hole follows the pointer
            SetHoleRegion(HoleEllipseBox(pt.x, pt.y, h));
            WaitUntilElapsed(begin, kHoleGrowStepMs);
        }
    }
    g_hole.open = true;
}

void RemoveHole() {
    if (!BarWnd || !BarRegion) return;
    UniqueRegion copy = CopyRegion(BarRegion.get());
    if (!copy) return;
    OffsetRgn(copy.get(), -ScrollOffset, 0);
    ApplyWindowRegion(std::move(copy));
}

void timCheckHole_Timer() {
    if (!BarWnd) return;
    HoleTickInput in;
    HWND active = ActiveDialogWindow();
    in.otherWindowActive = active && active != BarWnd;
    const POINT pt = PointerInWindow();
    in.x = pt.x;
    in.y = pt.y;
    in.shiftHeld = GetAsyncKeyState(VK_SHIFT) < 0;
    in.intervalMs = g_holeInterval;
    const bool wasOpen = g_hole.open;
    const HoleTickAction act = HoleTick(g_hole, in);
    if (act.removeHole) RemoveHole();
    if (act.createHole) {
        // CreateHole grows a new hole or moves an open one; it reads the state before the tick.
        g_hole.open = wasOpen;
        CreateHole(in.x, in.y);
    }
    if (act.stopTimer) {
        KillTimer(BarWnd, kTimCheckHole);
        g_holeInterval = kHoleIdleIntervalMs;
    } else if (act.newIntervalMs != 0 && act.newIntervalMs != g_holeInterval) {
        g_holeInterval = act.newIntervalMs;
        SetTimer(BarWnd, kTimCheckHole, g_holeInterval, nullptr);
    }
}

void KeepOnTopCheck() {
    if (!BarWnd) return;
    HWND fg = CurrentForeground();
    if (IsFullscreenApp(fg) || IsMenuOrToolbarOpen() || MustStayUncovered(WindowUnderCursor())) return;
    if (Opt.TaskbarTop && !CoversWholeScreen(fg)) {
        HWND taskbar = FindTaskbar();
        if (taskbar && !IsWindowUncovered(taskbar)) MakeTopmost(taskbar);
    }
    if (!IsWindowUncovered(BarWnd)) MakeTopmost(BarWnd);
    MadeTopmost = true;
}

void DropFromTop() {
    if (!BarWnd || !MadeTopmost) return;
    SetWindowPos(BarWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RefreshBarRect();
    HWND at = GetAncestor(WindowFromPoint(POINT{BarRect.left + 1, 5}), GA_ROOT);
    HWND fg = GetForegroundWindow();
    if (at == BarWnd && fg && fg != BarWnd)
        SetWindowPos(BarWnd, fg, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    MadeTopmost = false;
}

void BarForegroundChange() {
    if (!BarWnd || !BarBuilt) return;
    if (UpdateFullscreenUnderBar(BarWnd)) OnFullscreenBesideBarChanged();
    if (DialogLoaded()) return;
    HWND fg = CurrentForeground();
    if (fg == g_lastForeground) return;
    g_lastForeground = fg;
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
    if (Opt.ButFlat && HoverCapture && WindowUnderCursor() != BarWnd) SimMouseMoveOutSide();
}

void ArmHoleOnMove(int x, int y) {
    if (!BarWnd) return;
    if (Opt.Hole && (!g_haveMovePoint || g_lastMovePoint.x != x || g_lastMovePoint.y != y)) {
        g_holeInterval = kHoleIdleIntervalMs;
        SetTimer(BarWnd, kTimCheckHole, g_holeInterval, nullptr);
    }
    g_haveMovePoint = true;
    g_lastMovePoint = {x, y};
}

void MakeBarTopmost() {
    if (BarWnd) MakeTopmost(BarWnd);
}

void MakeBarAndTaskbarTopmost() {
    if (Opt.TaskbarTop)
        if (HWND taskbar = FindTaskbar()) MakeTopmost(taskbar);
    MakeBarTopmost();
}
