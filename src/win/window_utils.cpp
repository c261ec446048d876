#include "win/window_utils.h"

#include <cwchar>
#include <utility>
#include <vector>

#include "win/callback_guard.h"
#include "win/message_box.h"

namespace {

constexpr UINT kResponseTimeoutMs = 50;
// A window that answered the null message but then stalls on its text must not freeze the bar.
constexpr UINT kTextTimeoutMs = 1000;
constexpr int kTextBufferChars = 260;

bool AnswersWithin(HWND wnd, UINT milliseconds) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(wnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, milliseconds, &result) != 0;
}

PixelRect WindowRectOf(HWND wnd) {
    RECT r{};
    if (!wnd || !GetWindowRect(wnd, &r)) return {};
    return {r.left, r.top, r.right, r.bottom};
}

BOOL CALLBACK CollectTopLevel(HWND wnd, LPARAM param) noexcept {
    // Out of memory ends the walk with what was collected.
    return Guarded(FALSE, [&]() -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
        return TRUE;
    });
}

// Top-level windows in Z order. EnumWindows works on its own copy of the list, so windows that
// come and go during the walk can neither send it round in circles nor cut it short, as they
// can a GW_HWNDNEXT walk.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<TitledWindow> TitledTopLevelWindows() {
    std::vector<TitledWindow> titled;
    for (HWND wnd : TopLevelWindows())
        titled.push_back({reinterpret_cast<std::uintptr_t>(wnd), WindowText(wnd)});
    return titled;
}

// Joins the input of two threads for one scope; detaches again on every way out.
class ThreadInputLink {
public:
    ThreadInputLink(DWORD from, DWORD to) noexcept
        : m_from(from), m_to(to), m_attached(from && to && from != to && AttachThreadInput(from, to, TRUE)) {}
    ~ThreadInputLink() {
        if (m_attached) AttachThreadInput(m_from, m_to, FALSE);
    }
    ThreadInputLink(const ThreadInputLink&) = delete;
    ThreadInputLink& operator=(const ThreadInputLink&) = delete;
    explicit operator bool() const noexcept { return m_attached; }

private:
    DWORD m_from, m_to;
    bool m_attached;
};

DWORD ThreadOf(HWND wnd) {
    return wnd ? GetWindowThreadProcessId(wnd, nullptr) : 0;
}

// Hidden windows above the one asked about are stepped over, up to this many; beyond them the
// answer is yes, so that the caller restacks rather than walk a long list.
constexpr int kHiddenWindowsAboveChecked = 8;

// A visible window lies above the window in the Z order.
bool HasVisibleWindowAbove(HWND wnd) {
    HWND above = GetWindow(wnd, GW_HWNDPREV);
    for (int i = 0; above && i < kHiddenWindowsAboveChecked; ++i) {
        if (IsWindowVisible(above)) return true;
        above = GetWindow(above, GW_HWNDPREV);
    }
    return above != nullptr;
}

MaximizeCandidate ReadCandidate(HWND wnd) {
    MaximizeCandidate c;
    if (!wnd || !IsWindow(wnd)) return c;
    c.className = WindowClassName(wnd);
    c.text = WindowText(wnd);
    c.style = static_cast<std::uint32_t>(GetWindowLongW(wnd, GWL_STYLE));
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (GetWindowPlacement(wnd, &placement)) {
        const RECT& n = placement.rcNormalPosition;
        c.hasPlacement = true;
        c.normalWidth = std::int64_t{n.right} - n.left;
        c.normalHeight = std::int64_t{n.bottom} - n.top;
    }
    return c;
}

}  // namespace

// --- Foreground and activation ---

HWND CurrentForeground() {
    HWND wnd = GetForegroundWindow();
    return IsVisibleWithArea(wnd) ? wnd : nullptr;
}

bool IsVisibleWithArea(HWND wnd) {
    if (!wnd || !IsWindowVisible(wnd)) return false;
    PixelRect r = WindowRectOf(wnd);
    return r.Width() >= 1 && r.Height() >= 1;
}

bool IsHung(HWND wnd) {
    return !AnswersWithin(wnd, kResponseTimeoutMs);
}

void WaitForResponse(HWND wnd) {
    AnswersWithin(wnd, kResponseTimeoutMs);
}

bool ForceForeground(HWND wnd) {
    // "Already in front" must not turn into success for a window that does not exist.
    if (!wnd || !IsWindow(wnd)) return false;
    if (wnd == CurrentForeground()) return true;
    SetActiveWindow(wnd);
    BOOL granted = SetForegroundWindow(wnd);
    Sleep(0);
    if (granted) return true;
    {
        // A thread that shares the foreground thread's input may take the foreground.
        ThreadInputLink link(ThreadOf(CurrentForeground()), ThreadOf(wnd));
        SetForegroundWindow(wnd);
    }
    return SetForegroundWindow(wnd) != 0;
}

void SetForegroundIfResponsive(HWND wnd, bool foregroundLock) {
    if (!wnd || wnd == GetForegroundWindow() || !IsVisibleWithArea(wnd) || IsIconic(wnd) || IsHung(wnd))
        return;
    if (foregroundLock)
        ForceForeground(wnd);
    else
        SetForegroundWindow(wnd);
    WaitForResponse(wnd);
    Sleep(0);
}

void ActivateWindow(HWND wnd, bool foregroundLock) {
    // ShowWindow waits for a window of another thread to answer; for a hung one that would
    // freeze the bar, and such a window is never made the foreground window anyway.
    if (!wnd || !IsWindow(wnd) || IsHung(wnd)) return;
    if (!IsWindowVisible(wnd)) ShowWindow(wnd, SW_SHOW);
    if (IsIconic(wnd)) {
        ShowWindow(wnd, SW_RESTORE);
        if (IsIconic(wnd)) {
            // Some programs refuse the first restore while they are still starting.
            Sleep(1000);
            ShowWindow(wnd, SW_RESTORE);
        }
    }
    for (int attempt = 0; attempt < 10 && GetForegroundWindow() != wnd; ++attempt) {
        SetForegroundIfResponsive(wnd, foregroundLock);
        Sleep(10);
    }
}

HWND GetFocusGlobal() {
    HWND foreground = GetForegroundWindow();
    if (!foreground) return nullptr;
    DWORD foregroundThread = ThreadOf(foreground), ownThread = GetCurrentThreadId();
    if (foregroundThread == ownThread) return GetFocus();
    // GetFocus only sees the input state of the caller's queue, so this thread joins the
    // foreground thread's state, not the other way round: joined the other way, the shared state
    // may keep this thread's own focus.
    ThreadInputLink link(ownThread, foregroundThread);
    if (!link) return nullptr;
    // A foreground thread without a focus of its own (one still taking the activation, say)
    // takes this thread's into the joined state; that window is not the foreground program's.
    HWND focus = GetFocus();
    return ThreadOf(focus) == foregroundThread ? focus : nullptr;
}

int MsgBoxTop(HWND owner, std::wstring_view text, UINT style, bool foregroundLock) {
    if (owner) SetForegroundIfResponsive(owner, foregroundLock);
    return ShowMessage(owner, text, style);
}

// --- Window information ---

std::wstring WindowClassName(HWND wnd) {
    if (!wnd) return {};
    wchar_t buffer[kTextBufferChars];
    int length = GetClassNameW(wnd, buffer, kTextBufferChars);
    return length > 0 ? std::wstring(buffer, static_cast<std::size_t>(length)) : std::wstring();
}

std::wstring WindowText(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return {};
    if (IsHung(wnd)) return std::wstring(kHungWindowText);
    wchar_t buffer[kTextBufferChars] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(wnd, WM_GETTEXT, kTextBufferChars, reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, kTextTimeoutMs, &copied))
        return std::wstring(kHungWindowText);
    buffer[kTextBufferChars - 1] = L'\0';
    // The count is the window's claim; the terminator is what was really written.
    std::size_t length = std::wcslen(buffer);
    if (copied < length) length = copied;
    return std::wstring(buffer, length);
}

WindowFacts ReadWindowFacts(HWND wnd) {
    WindowFacts facts;
    if (!wnd || !IsWindow(wnd)) return facts;
    facts.className = WindowClassName(wnd);
    facts.style = static_cast<std::uint32_t>(GetWindowLongW(wnd, GWL_STYLE));
    facts.exStyle = static_cast<std::uint32_t>(GetWindowLongW(wnd, GWL_EXSTYLE));
    facts.rect = WindowRectOf(wnd);
    facts.visible = IsWindowVisible(wnd) != FALSE;
    return facts;
}

HWND TopVisibleAncestor(HWND wnd) {
    HWND current = wnd;
    // Bounded: owners are set by other programs, and nothing stops them from making a loop.
    for (int depth = 0; current && depth < 256; ++depth) {
        HWND parent = GetParent(current);
        if (!parent || !IsWindowVisible(parent)) break;
        current = parent;
    }
    return current;
}

HWND WindowUnderCursor() {
    POINT p{};
    if (!GetCursorPos(&p)) return nullptr;
    return WindowFromPoint(p);
}

bool IsWindowAtPoint(HWND wnd, int x, int y) {
    return wnd && WindowFromPoint(POINT{x, y}) == wnd;
}

bool IsClassWindowVisible(std::wstring_view className) {
    std::wstring name(className);
    // Every window of the class, not just the first: a hidden one may lie above the shown one.
    HWND wnd = nullptr;
    while ((wnd = FindWindowExW(nullptr, wnd, name.c_str(), nullptr)) != nullptr)
        if (IsVisibleWithArea(wnd)) return true;
    return false;
}

bool IsOwnWindow(HWND wnd) {
    if (!wnd) return false;
    DWORD process = 0;
    if (!GetWindowThreadProcessId(wnd, &process)) return false;
    return process == GetCurrentProcessId();
}

int GetScreenWidth() {
    WindowDc screen(nullptr);
    return screen.get() ? GetDeviceCaps(screen.get(), HORZRES) : 0;
}

int GetScreenHeight() {
    WindowDc screen(nullptr);
    return screen.get() ? GetDeviceCaps(screen.get(), VERTRES) : 0;
}

ScreenSize CurrentScreenSize() {
    WindowDc screen(nullptr);
    if (!screen.get()) return {};
    return {GetDeviceCaps(screen.get(), HORZRES), GetDeviceCaps(screen.get(), VERTRES)};
}

PixelRect MonitorRectOf(HWND wnd) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST);
    if (monitor && GetMonitorInfoW(monitor, &info))
        return {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
    const ScreenSize size = CurrentScreenSize();
    return {0, 0, size.width, size.height};
}

HWND ActiveDialogWindow() {
    HWND active = GetActiveWindow();
    return IsOwnWindow(active) ? active : nullptr;
}

HWND FindTaskbar() {
    return FindWindowW(L"Shell_TrayWnd", nullptr);
}

int CountTopLevelWindows() {
    return static_cast<int>(TopLevelWindows().size());
}

// --- Classification ---

bool IsFullscreenApp(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return false;
    return IsFullscreenApp(ReadWindowFacts(wnd), MonitorRectOf(wnd));
}

bool IsForegroundFullscreenApp() {
    HWND wnd = GetForegroundWindow();
    if (!wnd) return false;
    // Each fact of another program's window is a request to the system: the usual window in
    // front is told apart by the two that come first.
    WindowFacts first;
    first.className = WindowClassName(wnd);
    first.style = static_cast<std::uint32_t>(GetWindowLongW(wnd, GWL_STYLE));
    if (RulesOutFullscreenApp(first)) return false;
    const WindowFacts facts = ReadWindowFacts(wnd);
    return IsVisibleWithArea(facts) && IsFullscreenApp(facts, MonitorRectOf(wnd));
}

bool IsFullscreenWindow(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return false;
    return IsFullscreenWindow(ReadWindowFacts(wnd), MonitorRectOf(wnd));
}

bool CoversScreen(HWND wnd, const PixelRect& screen) {
    RECT rc;
    if (!wnd || !GetWindowRect(wnd, &rc)) return false;
    return CoversScreen(PixelRect{rc.left, rc.top, rc.right, rc.bottom}, screen);
}

bool IsSpecialWindow(HWND wnd) {
    return IsSpecialWindow(ReadWindowFacts(wnd));
}

bool IsShellBarWindow(HWND wnd) {
    if (!wnd) return false;
    return IsShellBarWindow(WindowClassName(wnd), WindowClassName(TopVisibleAncestor(wnd)));
}

bool IsTaskWindow(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return false;
    return IsTaskWindow(ReadWindowFacts(TopVisibleAncestor(wnd)));
}

bool IsDesktopWindow(HWND wnd) {
    return wnd && IsDesktopWindow(std::wstring_view(WindowClassName(wnd)));
}

bool IsVideoWindow(HWND wnd) {
    return wnd && IsVideoWindow(WindowClassName(wnd), WindowText(wnd));
}

bool IsMenuOrToolbarOpen() {
    auto open = [] { return IsClassWindowVisible(L"#32768") || IsClassWindowVisible(L"ToolbarWindow32"); };
    if (open()) return true;
    // A menu that is just being replaced by its submenu is briefly gone.
    Sleep(10);
    return open();
}

bool IsMenuUnderCursor() {
    return WindowClassName(WindowUnderCursor()) == L"#32768";
}

// --- Stacking and geometry ---

void SetWindowZOrder(HWND wnd, HWND insertAfter) {
    SetWindowPos(wnd, insertAfter, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

bool PlaceInTopmostLayer(HWND wnd, bool topmost) {
    if (!wnd || !IsWindow(wnd)) return false;
    const bool isTopmost = (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (topmost ? isTopmost && !HasVisibleWindowAbove(wnd) : !isTopmost) return false;
    SetWindowZOrder(wnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST);
    return true;
}

bool IsWindowUncovered(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return false;
    return IsWindowUncovered(wnd, MonitorRectOf(wnd));
}

bool IsWindowUncovered(HWND wnd, const PixelRect& screen) {
    if (!wnd || !IsWindow(wnd)) return false;
    for (PixelPoint p : UncoveredProbePoints(WindowRectOf(wnd), screen)) {
        HWND there = TopVisibleAncestor(WindowFromPoint(POINT{p.x, p.y}));
        if (there && there != wnd && WindowClassName(there) != L"ToolbarWindow32") return false;
    }
    return true;
}

void BringToTopIfCovered(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return;
    for (PixelPoint p : CoverProbePoints(WindowRectOf(wnd))) {
        HWND there = WindowFromPoint(POINT{p.x, p.y});
        // The window's own controls lie on it; they do not cover it.
        if (there != wnd && !IsChild(wnd, there)) {
            SetWindowZOrder(wnd, HWND_TOPMOST);
            return;
        }
    }
}

void MaximizeLikePrevious(HWND wnd, HWND& previousActivated) {
    HWND previous = std::exchange(previousActivated, wnd);
    if (!wnd || !IsWindow(wnd)) return;
    if (ShouldMaximizeLikePrevious(ReadCandidate(wnd), ReadCandidate(previous)) && !IsHung(wnd)) {
        ShowWindow(wnd, SW_MAXIMIZE);
        Sleep(10);
    }
}

void CenterForm(HWND dialog) {
    RECT r{};
    if (!dialog || !GetWindowRect(dialog, &r)) return;
    // On the screen of the window it belongs to (the bar's, wherever the user put it).
    HWND owner = GetWindow(dialog, GW_OWNER);
    const ScreenSize primary = CurrentScreenSize();
    const PixelRect screen = owner ? MonitorRectOf(owner) : PixelRect{0, 0, primary.width, primary.height};
    const ScreenSize size{static_cast<std::int32_t>(screen.Width()),
                          static_cast<std::int32_t>(screen.Height())};
    const PixelPoint origin = CenteredOrigin(size, r.right - r.left, r.bottom - r.top);
    SetWindowPos(dialog, nullptr, screen.left + origin.x, screen.top + origin.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetClassDoubleClicks(HWND wnd, bool on) {
    if (!wnd) return;
    ULONG_PTR style = GetClassLongPtrW(wnd, GCL_STYLE);
    ULONG_PTR wanted = on ? (style | CS_DBLCLKS) : (style & ~static_cast<ULONG_PTR>(CS_DBLCLKS));
    if (wanted != style) SetClassLongPtrW(wnd, GCL_STYLE, static_cast<LONG_PTR>(wanted));
}

UniqueRegion NewEmptyRegion() {
    return UniqueRegion(CreateRectRgn(0, 0, 1, 1));
}

UniqueRegion CopyRegion(HRGN region) {
    if (!region) return {};
    UniqueRegion copy(CreateRectRgn(0, 0, 0, 0));
    if (!copy || CombineRgn(copy.get(), region, nullptr, RGN_COPY) == ERROR) return {};
    return copy;
}

// --- Searches by title ---

HWND FindWindowByTitle(std::wstring_view title) {
    // FindWindow would match the exact title regardless of case; the rule walks the windows itself.
    return reinterpret_cast<HWND>(FindByTitle(TitledTopLevelWindows(), title));
}

std::size_t CollectWindowsByTitle(std::span<HWND> list, std::wstring_view title) {
    std::vector<std::uintptr_t> found = CollectByTitle(TitledTopLevelWindows(), title, list.size());
    for (std::size_t i = 0; i < found.size(); ++i) list[i] = reinterpret_cast<HWND>(found[i]);
    return found.size();
}

TitledSnapshot SnapshotTitledWindows(std::wstring_view title) {
    return WindowsContainingTitle(TitledTopLevelWindows(), title);
}

HWND FindNewTitledWindow(std::wstring_view title, const TitledSnapshot& before) {
    return reinterpret_cast<HWND>(FindNewByTitle(TitledTopLevelWindows(), title, before));
}
