#include "win/window_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../test_support.h"
#include "window_test_support.h"
#include "core/options.h"
#include "core/program_state.h"
#include "version.h"

namespace {

// --- Classification of real windows ---

TEST(Classification, RealWindowsAreJudgedByTheirClassStylesAndRectangle) {
    // The rectangles below are built from the real screen size, so the cases that cover or just
    // miss the screen hold at whatever resolution the test runs.
    ScreenSize s = CurrentScreenSize();
    ASSERT_GT(s.width, 0);
    const RECT whole{0, 0, s.width, s.height};
    // The border is what sets these popups apart from the bare ones: the wide popup and the
    // Start-menu bar are expected not to be special, while both bare popups are.
    const DWORD bordered = WS_POPUP | WS_VISIBLE | WS_BORDER;

    TestWindow barePopup = MakeWindow({.style = WS_POPUP | WS_VISIBLE, .rect = whole});
    // WS_POPUP 0x80000000, WS_VISIBLE 0x10000000 and WS_CLIPSIBLINGS 0x04000000 add up to
    // 0x94000000. Any further bit would mean the window is not the bare popup that the first rows
    // describe.
    ASSERT_EQ(static_cast<DWORD>(GetWindowLongW(barePopup.get(), GWL_STYLE)), 0x94000000u)
        << "the system adds WS_CLIPSIBLINGS to every top-level window";
    // It has the full screen size but starts at x = 1, so column 0 stays free. That one pixel is
    // enough to lose the fullscreen-application verdict, while the fullscreen-window verdict
    // stays.
    TestWindow shifted = MakeWindow({.style = WS_POPUP | WS_VISIBLE, .rect = {1, 0, s.width + 1, s.height}});
    // Just 100 by 100 pixels, so its fullscreen-application verdict cannot come from its size and
    // must come from the class.
    TestWindow directDraw = MakeWindow({.cls = L"DDWnd", .rect = {300, 300, 400, 400}});
    // #32770 is the class the system registers for dialogs, hence ownClass = false. Its rectangle
    // and style equal those of the bare popup, so the differing row shows the effect of the class
    // alone.
    TestWindow dialog =
        MakeWindow({.cls = L"#32770", .ownClass = false, .style = WS_POPUP | WS_VISIBLE, .rect = whole});
    TestWindow maximized = MakeWindow({});
    ShowWindow(maximized.get(), SW_MAXIMIZE);
    // On a 1920-pixel screen this runs from -1 to 1920, a width of 1921, and is 60 pixels high. It
    // still counts as a fullscreen window, so the height does not have to fill the screen.
    TestWindow wide = MakeWindow({.style = bordered, .rect = {-1, 300, s.width, 360}});
    TestWindow tool = MakeWindow({.exStyle = WS_EX_TOOLWINDOW});
    TestWindow tooltip = MakeWindow({.cls = L"QikoToolTipProbe", .style = bordered});
    TestWindow hidden = MakeWindow({.style = WS_OVERLAPPEDWINDOW});
    TestWindow frame = MakeWindow({});
    // A child window is judged as well as top-level ones: the button is expected to count as a
    // task window like the frame that holds it.
    HWND button = MakeChild(frame.get(), L"BUTTON", {10, 10, 90, 34});
    TestWindow baseBar = MakeWindow({.cls = L"BaseBar", .style = bordered, .rect = {50, 600, 250, 640}});
    HWND onBaseBar = MakeChild(baseBar.get(), kPlainClass, {2, 2, 40, 30});
    TestWindow progman = MakeWindow({.cls = L"Progman"});
    TestWindow video = MakeWindow({.title = L"Holiday Video"});
    Pump();

    // One window with its expected verdicts. The bools are filled by position, so the columns of
    // the table must keep this order; two swapped columns would still compile and would test the
    // wrong function.
    struct Row {
        const char* what;
        HWND wnd;
        bool fullscreenApp, fullscreenWindow, special, task, shellBar, desktop, video;
    };
    const bool T = true, F = false;
    // clang-format off
    const Row rows[] = {
        //                                                       fsApp fsWin special task shell desk video
        {"bare popup on the screen",             barePopup.get(),   T,   T,     T,    F,    F,   F,   F},
        {"bare popup shifted a pixel",           shifted.get(),     F,   T,     T,    F,    F,   F,   F},
        {"DirectDraw window",                    directDraw.get(),  T,   F,     T,    T,    F,   F,   F},
        {"dialog covering the screen",           dialog.get(),      F,   T,     T,    F,    T,   F,   F},
        {"maximized ordinary window",            maximized.get(),   F,   F,     F,    T,    F,   F,   F},
        {"bordered popup wider than the screen", wide.get(),        F,   T,     F,    F,    F,   F,   F},
        {"tool window",                          tool.get(),        F,   F,     F,    F,    F,   F,   F},
        {"tooltip",                              tooltip.get(),     F,   F,     T,    F,    F,   F,   F},
        {"hidden window",                        hidden.get(),      F,   F,     T,    T,    F,   F,   F},
        {"button on a frame",                    button,            F,   F,     F,    T,    F,   F,   F},
        {"Start-menu bar",                       baseBar.get(),     F,   F,     F,    F,    T,   F,   F},
        {"window on a Start-menu bar",           onBaseBar,         F,   F,     F,    F,    T,   F,   F},
        {"shell desktop",                        progman.get(),     F,   F,     F,    T,    F,   T,   F},
        {"system desktop",                       GetDesktopWindow(), F,  T,     T,    F,    T,   T,   F},
        {"window titled video",                  video.get(),       F,   F,     F,    T,    F,   F,   T},
    };
    // clang-format on
    for (const Row& r : rows) {
        // The EXPECT checks let the loop go on after a failure, so the trace is what tells which
        // row a message belongs to.
        SCOPED_TRACE(r.what);
        // A window that could not be created would satisfy many of the F entries for the wrong
        // reason, so a dead handle stops the test here.
        ASSERT_TRUE(IsWindow(r.wnd));
        EXPECT_EQ(IsFullscreenApp(r.wnd), r.fullscreenApp);
        EXPECT_EQ(IsFullscreenWindow(r.wnd), r.fullscreenWindow);
        EXPECT_EQ(IsSpecialWindow(r.wnd), r.special);
        EXPECT_EQ(IsTaskWindow(r.wnd), r.task);
        EXPECT_EQ(IsShellBarWindow(r.wnd), r.shellBar);
        EXPECT_EQ(IsDesktopWindow(r.wnd), r.desktop);
        EXPECT_EQ(IsVideoWindow(r.wnd), r.video);
    }
}

TEST(Classification, AVanishedWindowHasNoPropertiesAndPassesNoTest) {
    // While alive, this class and this title would earn the fullscreen-application and video
    // verdicts, so the false answers below come from the window being gone.
    TestWindow w = MakeWindow({.cls = L"DDWnd", .title = L"Video"});
    // The raw handle is copied before reset() destroys the window, because afterwards the wrapper
    // no longer gives access to the old value.
    HWND gone = w.get();
    w.reset();
    EXPECT_EQ(WindowText(gone), L"");
    EXPECT_EQ(WindowClassName(gone), L"");
    EXPECT_FALSE(IsVisibleWithArea(gone));
    EXPECT_FALSE(IsFullscreenApp(gone));
    EXPECT_FALSE(IsFullscreenWindow(gone));
    EXPECT_FALSE(IsTaskWindow(gone));
    EXPECT_FALSE(IsVideoWindow(gone));
    EXPECT_FALSE(IsWindowUncovered(gone));
    EXPECT_TRUE(IsSpecialWindow(gone)) << "an invisible window is one the bar ignores";
}

// --- Window information ---

TEST(WindowText, ReadsTitlesAndNeverWaitsForAHungWindow) {
    TestWindow plain = MakeWindow({.title = L"Plain title"});
    EXPECT_EQ(WindowText(plain.get()), L"Plain title");
    EXPECT_EQ(WindowClassName(plain.get()), kPlainClass);
    EXPECT_FALSE(IsHung(plain.get()));

    // 300 characters exceed the buffer: 259 of them and the terminating null fill its 260 places,
    // and the rest is cut off without an error.
    std::wstring longTitle(300, L'x');
    TestWindow longOne = MakeWindow({.title = longTitle.c_str()});
    EXPECT_EQ(WindowText(longOne.get()), std::wstring(259, L'x')) << "read into a 260-character buffer";

    HungWindow hung(L"Hung title");
    ASSERT_NE(hung.get(), nullptr);
    // One clock spans both IsHung and WindowText, so the limit of 1000 ms applies to their sum. A
    // title request that simply waited for an answer would stay blocked as long as the window does
    // not handle messages.
    auto start = Clock::now();
    EXPECT_TRUE(IsHung(hung.get()));
    // The caller gets the fixed placeholder and not an empty string, so a hung window can be told
    // from one without a title.
    EXPECT_EQ(WindowText(hung.get()), kHungWindowText);
    EXPECT_LT(MillisecondsSince(start), 1000);
}

TEST(TopVisibleAncestor, ClimbsThroughVisibleParentsAndOwners) {
    TestWindow frame = MakeWindow({});
    HWND panel = MakeChild(frame.get(), kPlainClass, {0, 0, 200, 200});
    HWND button = MakeChild(panel, L"BUTTON", {10, 10, 90, 34});
    // The parent is hidden, so the climb must stop below it: the child itself is the answer,
    // though it has a parent.
    TestWindow hiddenFrame = MakeWindow({.style = WS_OVERLAPPEDWINDOW});
    HWND childOfHidden = MakeChild(hiddenFrame.get(), L"BUTTON", {10, 10, 90, 34});
    TestWindow ownedPopup = MakeWindow(
        {.style = WS_POPUP | WS_VISIBLE | WS_BORDER, .rect = {250, 300, 350, 350}, .parent = frame.get()});

    // Two steps up, from button to panel to frame, which shows that the climb does not end at the
    // first visible parent.
    EXPECT_EQ(TopVisibleAncestor(button), frame.get());
    EXPECT_EQ(TopVisibleAncestor(frame.get()), frame.get());
    EXPECT_EQ(TopVisibleAncestor(childOfHidden), childOfHidden);
    EXPECT_EQ(TopVisibleAncestor(ownedPopup.get()), frame.get()) << "a popup's parent is its owner";
    EXPECT_EQ(TopVisibleAncestor(nullptr), nullptr);
}

TEST(WindowUnderCursor, FollowsThePointer) {
    // Topmost, so that ordinary windows on the desktop cannot lie over the probed point. The point
    // (500, 450) is the exact centre of the rectangle, and x = 700 lies 100 pixels beyond its
    // right edge.
    TestWindow w = MakeWindow(
        {.style = WS_POPUP | WS_VISIBLE | WS_BORDER, .exStyle = WS_EX_TOPMOST, .rect = {400, 400, 600, 500}});
    ASSERT_TRUE(SetCursorPos(500, 450));
    EXPECT_EQ(WindowUnderCursor(), w.get());
    EXPECT_TRUE(IsWindowAtPoint(w.get(), 500, 450));
    EXPECT_FALSE(IsWindowAtPoint(w.get(), 700, 450));
    EXPECT_FALSE(IsWindowAtPoint(nullptr, 500, 450));
    EXPECT_FALSE(IsMenuUnderCursor());
}

TEST(IsOwnWindow, TellsThisProgramsWindowsFromOthers) {
    TestWindow own = MakeWindow({});
    // A window in a separate process is needed here, since a second window made by this test would
    // belong to the same program and would count as its own.
    HelperProcess helper(Token() + L" other program");
    ASSERT_NE(helper.window(), nullptr);

    EXPECT_TRUE(IsOwnWindow(own.get()));
    EXPECT_FALSE(IsOwnWindow(helper.window()));
    EXPECT_FALSE(IsOwnWindow(nullptr));

    PutInFront(own.get());
    EXPECT_EQ(ActiveDialogWindow(), own.get());
    PutInFront(helper.window());
    EXPECT_EQ(ActiveDialogWindow(), nullptr) << "the program is not active while another one is in front";
}

TEST(CountTopLevelWindows, CountsHiddenAndShownWindows) {
    // The system gives a thread its own hidden input-method window along with its first window;
    // this one makes sure that window exists before counting.
    TestWindow anchor = MakeWindow({.style = WS_OVERLAPPEDWINDOW});
    // Other programs on the display may open or close windows meanwhile; one clean attempt suffices.
    bool counted = false;
    for (int attempt = 0; attempt < 5 && !counted; ++attempt) {
        // Counted afresh on each attempt: the three windows of the last attempt are destroyed at
        // the end of the loop body, and other programs may have changed the total too.
        int before = CountTopLevelWindows();
        TestWindow shown = MakeWindow({});
        TestWindow hidden = MakeWindow({.style = WS_OVERLAPPEDWINDOW});
        TestWindow popup = MakeWindow({.style = WS_POPUP});
        // The shown window, the hidden one and the popup without WS_VISIBLE must each add one, so
        // 40 windows before must give exactly 43. Any other total counts as a disturbed attempt.
        counted = CountTopLevelWindows() == before + 3;
    }
    EXPECT_TRUE(counted);
}

// --- Foreground and activation ---

class Foreground : public testing::Test {};

TEST_F(Foreground, CurrentForegroundIgnoresAWindowWithoutArea) {
    TestWindow normal = MakeWindow({});
    PutInFront(normal.get());
    EXPECT_EQ(CurrentForeground(), normal.get());

    // Left equals right and top equals bottom, so the window is visible by its style but covers no
    // pixel.
    TestWindow empty = MakeWindow({.style = WS_POPUP | WS_VISIBLE, .rect = {10, 10, 10, 10}});
    PutInFront(empty.get());
    EXPECT_EQ(CurrentForeground(), nullptr);
}

TEST_F(Foreground, ForceForegroundBringsOwnAndOtherProgramsWindowsToTheFront) {
    TestWindow first = MakeWindow({});
    TestWindow second = MakeWindow({.rect = {300, 300, 700, 600}});
    HelperProcess helper(Token() + L" forced");
    ASSERT_NE(helper.window(), nullptr);
    PutInFront(second.get());

    EXPECT_TRUE(ForceForeground(first.get()));
    EXPECT_EQ(GetForegroundWindow(), first.get());
    EXPECT_TRUE(ForceForeground(first.get())) << "already in front";

    EXPECT_TRUE(ForceForeground(helper.window()));
    // The other program activates its window in its own time; until then there is none in front.
    EXPECT_TRUE(PumpUntilHolds([&] { return GetForegroundWindow() == helper.window(); }))
        << "in front: " << GetForegroundWindow();

    EXPECT_TRUE(ForceForeground(second.get()));
    EXPECT_EQ(GetForegroundWindow(), second.get());
}

TEST_F(Foreground, ForceForegroundFailsForNoWindow) {
    TestWindow w = MakeWindow({});
    HWND gone = w.get();
    w.reset();
    TestWindow empty = MakeWindow({.style = WS_POPUP | WS_VISIBLE, .rect = {10, 10, 10, 10}});
    PutInFront(empty.get());  // no current foreground window: "none" must not count as already in front
    EXPECT_FALSE(ForceForeground(nullptr));
    EXPECT_FALSE(ForceForeground(gone));
}

TEST_F(Foreground, SetForegroundIfResponsiveActivatesWithAndWithoutTheLock) {
    TestWindow front = MakeWindow({});
    TestWindow target = MakeWindow({.rect = {300, 300, 700, 600}});
    for (bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "with the foreground lock" : "without the foreground lock");
        // Puts the target behind again, otherwise the second pass would find it in front from the
        // first and prove nothing.
        PutInFront(front.get());
        SetForegroundIfResponsive(target.get(), lock);
        EXPECT_EQ(GetForegroundWindow(), target.get());
    }
}

TEST_F(Foreground, SetForegroundIfResponsiveLeavesUnfitWindowsBehind) {
    TestWindow minimized = MakeWindow({});
    // Minimizes without activating.
    ShowWindow(minimized.get(), SW_SHOWMINNOACTIVE);
    TestWindow hidden = MakeWindow({.style = WS_OVERLAPPEDWINDOW});
    TestWindow empty = MakeWindow({.style = WS_POPUP | WS_VISIBLE, .rect = {10, 10, 10, 10}});
    HungWindow hung(L"Hung");
    ASSERT_NE(hung.get(), nullptr);
    // Made after the unfit windows, this is the ordinary window that takes the front again before
    // each call, so a target found in front afterwards was put there by that call.
    TestWindow front = MakeWindow({});

    struct Case {
        const char* what;
        HWND wnd;
    } cases[] = {{"minimized", minimized.get()},
                 {"hidden", hidden.get()},
                 {"no area", empty.get()},
                 {"hung", hung.get()}};
    for (bool lock : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            PutInFront(front.get());
            SetForegroundIfResponsive(c.wnd, lock);
            // Activation can take effect after the call has returned, so a wrong one gets a short
            // time to show before the check.
            Pump(20);
            // Compared with the target, not with the front window: windows that other programs
            // open on the shared display may take the front meanwhile.
            EXPECT_NE(GetForegroundWindow(), c.wnd);
        }
    }
    // After eight calls, four windows with and without the lock, the minimized window must still
    // be minimized and the hidden one hidden: refusing to activate also means leaving their state
    // alone.
    EXPECT_TRUE(IsIconic(minimized.get()));
    EXPECT_FALSE(IsWindowVisible(hidden.get()));
}

TEST_F(Foreground, ActivateWindowRestoresShowsAndActivates) {
    TestWindow front = MakeWindow({});
    TestWindow minimized = MakeWindow({.rect = {300, 300, 700, 600}});
    ShowWindow(minimized.get(), SW_SHOWMINNOACTIVE);
    TestWindow hidden = MakeWindow({.style = WS_OVERLAPPEDWINDOW, .rect = {320, 320, 720, 620}});

    PutInFront(front.get());
    // A minimized window has to be restored and not just activated, as it could otherwise hold the
    // foreground while still an icon.
    ActivateWindow(minimized.get(), true);
    EXPECT_FALSE(IsIconic(minimized.get()));
    EXPECT_EQ(GetForegroundWindow(), minimized.get());

    PutInFront(front.get());
    ActivateWindow(hidden.get(), true);
    EXPECT_TRUE(IsWindowVisible(hidden.get()));
    EXPECT_EQ(GetForegroundWindow(), hidden.get());
}

TEST_F(Foreground, ActivateWindowWaitsASecondForAWindowThatRefusesItsFirstRestore) {
    TestWindow front = MakeWindow({});
    TestWindow stubborn = MakeWindow({.rect = {300, 300, 700, 600}});
    WindowLog log;
    // The window finds the log through its user data, so the log has to stay alive for as long as
    // this pointer is set.
    SetWindowLongPtrW(stubborn.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&log));
    ShowWindow(stubborn.get(), SW_SHOWMINNOACTIVE);
    // With one refusal the first restore request fails and the second succeeds, which is why two
    // requests are expected below.
    log.restoresToRefuse = 1;
    PutInFront(front.get());

    auto start = Clock::now();
    ActivateWindow(stubborn.get(), true);
    long long elapsed = MillisecondsSince(start);

    EXPECT_EQ(log.queryOpens, 2) << "restored once more after the refusal";
    // The wait between the two restores is about one second. The lower bound leaves 50 ms for
    // coarse timer ticks, and the upper one leaves room for a slow desktop but not for several
    // further waits.
    EXPECT_GE(elapsed, 950);
    EXPECT_LT(elapsed, 3000);
    EXPECT_FALSE(IsIconic(stubborn.get()));
    EXPECT_EQ(GetForegroundWindow(), stubborn.get());
    // The log is declared after the window and so is destroyed before it. Without this line,
    // messages sent while the window is being destroyed would reach a dead object.
    SetWindowLongPtrW(stubborn.get(), GWLP_USERDATA, 0);
}

TEST_F(Foreground, ActivateWindowGivesUpOnAHungWindowAtOnce) {
    TestWindow front = MakeWindow({});
    HungWindow hung(L"Hung program");
    ASSERT_NE(hung.get(), nullptr);
    PutInFront(front.get());

    auto start = Clock::now();
    ActivateWindow(hung.get(), true);
    // Below the one second that a refused restore costs, so a hung window must not be put through
    // that wait.
    EXPECT_LT(MillisecondsSince(start), 1000);
    EXPECT_EQ(GetForegroundWindow(), front.get());
}

TEST_F(Foreground, GetFocusGlobalFindsTheFocusInTheForegroundProgram) {
    TestWindow own = MakeWindow({});
    HWND ownEdit = MakeChild(own.get(), L"EDIT", {10, 10, 200, 34});
    PutInFront(own.get());
    SetFocus(ownEdit);
    EXPECT_EQ(GetFocusGlobal(), ownEdit);

    HelperProcess helper(Token() + L" focus");
    ASSERT_NE(helper.window(), nullptr);
    PutInFront(helper.window());
    // The helper hands the focus to its edit box on activation, in its own time.
    HWND focus = nullptr;
    PumpUntilHolds([&] {
        focus = GetFocusGlobal();
        return focus && _wcsicmp(WindowClassName(focus).c_str(), L"Edit") == 0;
    });
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(GetAncestor(focus, GA_ROOT), helper.window());
    EXPECT_EQ(_wcsicmp(WindowClassName(focus).c_str(), L"Edit"), 0)
        << testing::PrintToString(WindowClassName(focus));
    EXPECT_EQ(GetFocus(), nullptr) << "the input of the two threads must be apart again";
}

// A window of another thread that takes the front as it is shown and then gives up the keyboard
// focus, as a program is between its activation and its handing the focus to a control.
class FocuslessFrontWindow {
public:
    FocuslessFrontWindow()
        : m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_ready(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        m_thread = std::thread([this] {
            EnsureClass(kPlainClass);
            HWND wnd = CreateWindowExW(0, kPlainClass, L"Focusless", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 650, 250,
                                       300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            SetForegroundWindow(wnd);
            SetFocus(nullptr);
            m_wnd = wnd;
            m_threadId = GetCurrentThreadId();
            SetEvent(m_ready.get());
            HANDLE release = m_release.get();
            while (MsgWaitForMultipleObjects(1, &release, FALSE, 60000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
                MSG msg;
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            }
            DestroyWindow(wnd);
        });
        WaitForSingleObject(m_ready.get(), 10000);
    }
    ~FocuslessFrontWindow() {
        SetEvent(m_release.get());
        m_thread.join();
    }
    FocuslessFrontWindow(const FocuslessFrontWindow&) = delete;
    FocuslessFrontWindow& operator=(const FocuslessFrontWindow&) = delete;
    HWND get() const { return m_wnd; }
    DWORD thread() const { return m_threadId; }

private:
    UniqueKernelHandle m_release, m_ready;
    std::atomic<HWND> m_wnd{nullptr};
    std::atomic<DWORD> m_threadId{0};
    std::thread m_thread;
};

TEST_F(Foreground, GetFocusGlobalFindsNoFocusWhileTheForegroundThreadHasNone) {
    TestWindow own = MakeWindow({});
    HWND ownEdit = MakeChild(own.get(), L"EDIT", {10, 10, 200, 34});
    PutInFront(own.get());
    SetFocus(ownEdit);
    // Another thread takes the front; until this one reads its messages it keeps its focus: the
    // moment of a program still taking the activation, held still.
    FocuslessFrontWindow front;
    ASSERT_NE(front.get(), nullptr);
    ASSERT_EQ(GetForegroundWindow(), front.get()) << "set-up: the other thread did not take the front";
    GUITHREADINFO input{};
    input.cbSize = sizeof(input);
    ASSERT_TRUE(GetGUIThreadInfo(front.thread(), &input));
    ASSERT_EQ(input.hwndFocus, nullptr) << "set-up: the front window has the focus";
    ASSERT_EQ(GetFocus(), ownEdit) << "set-up: this thread lost its focus";

    EXPECT_EQ(GetFocusGlobal(), nullptr) << "this thread's focus is not the foreground program's";
    ASSERT_TRUE(GetGUIThreadInfo(front.thread(), &input));
    EXPECT_EQ(input.hwndFocus, nullptr) << "the foreground thread kept this thread's focus";
}

TEST_F(Foreground, MsgBoxTopShowsTheProgramsBoxOwnedByTheBar) {
    TestWindow bar = MakeWindow({.style = WS_POPUP | WS_VISIBLE | WS_BORDER, .rect = {100, 0, 400, 20}});
    TestWindow user = MakeWindow({.title = L"User program"});
    PutInFront(user.get());

    // Written by the watcher thread and read by the test after join(), so it needs no lock.
    struct Seen {
        std::wstring caption, text;
        HWND owner = nullptr;
    } seen;
    // MsgBoxTop does not return until the box is answered, so a second thread has to find the box,
    // read it and answer it. It must be running before the call.
    std::thread watcher([&seen] {
        // 500 rounds with a pause of 20 ms give the box about ten seconds to appear.
        for (int i = 0; i < 500; ++i) {
            HWND box = nullptr;
            // Each search continues after the last match, because a dialog with the same caption
            // may belong to another process. If no match fits, box ends up null and the outer loop
            // tries again.
            while ((box = FindWindowExW(nullptr, box, L"#32770", QIKO_PROGRAM_TITLE_W)) != nullptr) {
                DWORD process = 0;
                GetWindowThreadProcessId(box, &process);
                if (process == GetCurrentProcessId() && IsWindowVisible(box)) break;
            }
            if (box) {
                seen.caption = WindowText(box);
                seen.owner = GetWindow(box, GW_OWNER);
                // The message is the text of a child control of the box, so the children are
                // walked in turn and compared with the expected wording.
                for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                    if (WindowText(child) == L"Delete it?") seen.text = WindowText(child);
                // Acts like a press of the No button. It comes last because the box and its
                // children are gone once it is handled, and it is posted so that this thread need
                // not wait for that.
                PostMessageW(box, WM_COMMAND, IDNO, 0);
                return;
            }
            Sleep(20);
        }
    });
    int answer = MsgBoxTop(bar.get(), L"Delete it?", MB_YESNO | MB_ICONQUESTION, true);
    // Must precede the checks: it guarantees that the watcher has finished writing to seen.
    watcher.join();

    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(seen.caption, QIKO_PROGRAM_TITLE_W);
    EXPECT_EQ(seen.text, L"Delete it?");
    EXPECT_EQ(seen.owner, bar.get());
}

// --- Menus and toolbar popups ---

struct MenuObservation {
    // Tells a menu that was really examined from one that closed before the timer fired; without
    // it the default values below would look like results.
    bool observed = false;
    bool openWhileShown = false;
    // Starts as true, the opposite of what the test expects, as do the false defaults of its
    // neighbours. A check that was not reached therefore fails the test.
    bool underCursorOffMenu = true;
    bool underCursorOnMenu = false;
} g_menu;

// Runs while TrackPopupMenu is still busy, because the menu's own message loop dispatches the
// timer. That is how a single thread can examine a menu that blocks its caller.
void CALLBACK ObserveMenu(HWND wnd, UINT, UINT_PTR id, DWORD) noexcept {
    // A timer repeats until it is killed, and one look at the menu is enough.
    KillTimer(wnd, id);
    g_menu.observed = true;
    g_menu.openWhileShown = IsMenuOrToolbarOpen();
    HWND menu = nullptr;
    // #32768 is the system's class for menu windows. Hidden ones are passed over, and the loop
    // stops at the first visible one or with null when none is left.
    while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr && !IsWindowVisible(menu)) {
    }
    // Near the bottom-left corner, (5, 1075) on a screen 1080 pixels high, well away from a menu
    // opened at (300, 300).
    SetCursorPos(5, GetScreenHeight() - 5);
    g_menu.underCursorOffMenu = IsMenuUnderCursor();
    RECT r{};
    if (menu && GetWindowRect(menu, &r)) {
        // The centre of the menu: a rectangle from 300 to 400 across and 300 to 350 down gives
        // (350, 325).
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        g_menu.underCursorOnMenu = IsMenuUnderCursor();
    }
    // Lets TrackPopupMenu return; otherwise the test would hang until somebody closed the menu by
    // hand.
    EndMenu();
}

TEST(MenuDetection, SeesAnOpenPopupMenuAndThePointerOverIt) {
    TestWindow owner = MakeWindow({});
    PutInFront(owner.get());
    UniqueMenu menu(CreatePopupMenu());
    AppendMenuW(menu.get(), MF_STRING, 1, L"First");
    AppendMenuW(menu.get(), MF_STRING, 2, L"Second");
    // The menu already exists here but is not shown, so mere existence must not count as open.
    EXPECT_FALSE(IsMenuOrToolbarOpen());

    // A window that another program opens on the shared display ends the menu early; then the
    // observation did not happen and the menu is shown once more.
    for (int attempt = 0; attempt < 3 && !g_menu.observed; ++attempt) {
        PutInFront(owner.get());
        g_menu = {};
        // Has to be set before TrackPopupMenu, which returns after the menu has closed. The 100 ms
        // give the menu time to appear.
        SetTimer(owner.get(), 1, 100, ObserveMenu);
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY, 300, 300, 0, owner.get(), nullptr);
        // If the menu ended early the timer is still armed, and ObserveMenu would then run with no
        // menu on the screen and record a false observation.
        KillTimer(owner.get(), 1);
        Pump();
    }
    ASSERT_TRUE(g_menu.observed);

    EXPECT_TRUE(g_menu.openWhileShown);
    EXPECT_FALSE(g_menu.underCursorOffMenu);
    EXPECT_TRUE(g_menu.underCursorOnMenu);
    EXPECT_FALSE(IsMenuOrToolbarOpen()) << "after the menu closed";
}

TEST(MenuDetection, AToolbarPopupCountsAsOpen) {
    // Created without WS_VISIBLE, so the same window serves for both states: first it exists but
    // is hidden, then it is shown without taking the activation.
    TestWindow toolbar = MakeWindow({.cls = L"ToolbarWindow32",
                                     .style = WS_POPUP | WS_BORDER,
                                     .exStyle = WS_EX_TOOLWINDOW,
                                     .rect = {300, 300, 500, 330}});
    EXPECT_FALSE(IsMenuOrToolbarOpen()) << "hidden";
    EXPECT_FALSE(IsClassWindowVisible(L"ToolbarWindow32"));
    ShowWindow(toolbar.get(), SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsClassWindowVisible(L"ToolbarWindow32"));
    EXPECT_TRUE(IsMenuOrToolbarOpen());
}

TEST(IsClassWindowVisible, FindsAShownWindowBehindAHiddenOneOfTheClass) {
    TestWindow shown = MakeWindow({.cls = L"QikoClassProbe"});
    TestWindow hidden = MakeWindow({.cls = L"QikoClassProbe", .style = WS_OVERLAPPEDWINDOW});
    // With the hidden window on top, a search by class meets it first. A lookup that stopped at
    // the first match would wrongly answer false.
    SetWindowZOrder(hidden.get(), HWND_TOP);
    EXPECT_TRUE(IsClassWindowVisible(L"QikoClassProbe"));
    // Now just the hidden window of the class is left, so the answer has to change although the
    // class still has a window.
    shown.reset();
    EXPECT_FALSE(IsClassWindowVisible(L"QikoClassProbe"));
    EXPECT_FALSE(IsClassWindowVisible(L"QikoNoSuchClass"));
}

// --- Stacking ---

TEST(SetWindowZOrder, MovesInTheZOrderWithoutActivating) {
    TestWindow front = MakeWindow({});
    TestWindow other = MakeWindow({.rect = {300, 300, 700, 600}});
    PutInFront(front.get());
    SetWindowZOrder(other.get(), HWND_TOPMOST);
    // Being topmost and being in the foreground are separate: the window rises above the ordinary
    // ones while the front window keeps the activation.
    EXPECT_TRUE(IsTopmost(other.get()));
    EXPECT_EQ(GetForegroundWindow(), front.get());
    SetWindowZOrder(other.get(), HWND_NOTOPMOST);
    EXPECT_FALSE(IsTopmost(other.get()));
}

// The window stands directly or through hidden windows above the other in the Z order.
bool StandsAbove(HWND wnd, HWND other) {
    for (HWND below = GetWindow(wnd, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
        if (below == other) return true;
    return false;
}

TEST(PlaceInTopmostLayer, MovesTheWindowOnlyWhenItStandsElsewhereThanAsked) {
    const DWORD popup = WS_POPUP | WS_VISIBLE;
    const DWORD topmostTool = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    TestWindow bar = MakeWindow({.style = popup, .exStyle = topmostTool, .rect = {0, 0, 400, 20}});
    TestWindow other = MakeWindow({.style = popup, .exStyle = topmostTool, .rect = {100, 0, 300, 100}});
    TestWindow hidden = MakeWindow({.style = WS_POPUP, .exStyle = topmostTool, .rect = {0, 0, 400, 100}});
    SetWindowZOrder(bar.get(), HWND_TOPMOST);
    ASSERT_TRUE(StandsAbove(bar.get(), other.get()));

    EXPECT_FALSE(PlaceInTopmostLayer(bar.get(), true)) << "already on top of the topmost layer";
    SetWindowZOrder(hidden.get(), HWND_TOPMOST);
    ASSERT_TRUE(StandsAbove(hidden.get(), bar.get()));
    EXPECT_FALSE(PlaceInTopmostLayer(bar.get(), true)) << "only a hidden window above it";
    EXPECT_FALSE(IsWindowVisible(hidden.get()));

    SetWindowZOrder(other.get(), HWND_TOPMOST);
    ASSERT_TRUE(StandsAbove(other.get(), bar.get()));
    EXPECT_TRUE(PlaceInTopmostLayer(bar.get(), true)) << "a visible topmost window covers it";
    EXPECT_TRUE(StandsAbove(bar.get(), other.get()));
    EXPECT_TRUE(IsTopmost(bar.get()));

    EXPECT_TRUE(PlaceInTopmostLayer(bar.get(), false));
    EXPECT_FALSE(IsTopmost(bar.get()));
    EXPECT_TRUE(StandsAbove(other.get(), bar.get()));
    EXPECT_FALSE(PlaceInTopmostLayer(bar.get(), false)) << "already out of the topmost layer";
    EXPECT_FALSE(IsTopmost(bar.get()));

    EXPECT_TRUE(PlaceInTopmostLayer(bar.get(), true));
    EXPECT_TRUE(IsTopmost(bar.get()));
    EXPECT_TRUE(StandsAbove(bar.get(), other.get()));
    EXPECT_FALSE(PlaceInTopmostLayer(nullptr, true));
}

TEST(IsForegroundFullscreenApp, JudgesTheWindowInFront) {
    ScreenSize s = CurrentScreenSize();
    TestWindow game = MakeWindow({.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, s.width, s.height}});
    TestWindow shifted = MakeWindow({.style = WS_POPUP | WS_VISIBLE, .rect = {1, 0, s.width + 1, s.height}});
    TestWindow directDraw = MakeWindow({.cls = L"DDWnd", .style = WS_POPUP | WS_VISIBLE, .rect = {300, 300, 400, 400}});
    TestWindow ordinary = MakeWindow({});
    struct Row {
        const char* what;
        HWND wnd;
        bool fullscreen;
    } rows[] = {
        {"bare popup on the screen", game.get(), true},
        {"bare popup shifted a pixel", shifted.get(), false},
        {"DirectDraw window of any size", directDraw.get(), true},
        {"ordinary window", ordinary.get(), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PutInFront(r.wnd);
        EXPECT_EQ(IsForegroundFullscreenApp(), r.fullscreen);
        EXPECT_EQ(IsForegroundFullscreenApp(), IsFullscreenApp(CurrentForeground()));
    }
}

TEST(IsWindowUncovered, ProbesTheVisiblePartOfATaskbarAtTheRightEdge) {
    ScreenSize s = CurrentScreenSize();
    const DWORD popup = WS_POPUP | WS_VISIBLE;
    const DWORD topmostTool = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    // Hangs two pixels over the screen at the top, right and bottom. On 1920 by 1080 its visible
    // part runs from x = 1860 to 1920 over the full height, with its centre at (1890, 540); points
    // outside the screen could not be probed.
    TestWindow taskbar = MakeWindow({.cls = L"Shell_TrayWnd",
                                     .style = popup,
                                     .exStyle = topmostTool,
                                     .rect = {s.width - 60, -2, s.width + 2, s.height + 2}});
    EXPECT_TRUE(IsWindowUncovered(taskbar.get()));

    // Just left of the taskbar, across its middle row: not a point of the taskbar.
    TestWindow beside =
        MakeWindow({.style = popup,
                    .exStyle = topmostTool,
                    .rect = {s.width - 300, s.height / 2 - 20, s.width - 60, s.height / 2 + 20}});
    // Right edges are exclusive, so on a 1920-pixel screen the neighbour ends with column 1859 and
    // the taskbar starts at 1860. They touch but do not overlap.
    EXPECT_TRUE(IsWindowUncovered(taskbar.get()));

    TestWindow toolbar =
        MakeWindow({.cls = L"ToolbarWindow32",
                    .style = popup,
                    .exStyle = topmostTool,
                    .rect = {s.width - 50, s.height / 2 - 20, s.width - 10, s.height / 2 + 20}});
    // This toolbar covers the centre of the taskbar, x from 1870 to 1910 on a 1920-pixel screen,
    // and differs from the next window chiefly in its class, which is what makes it exempt.
    EXPECT_TRUE(IsWindowUncovered(taskbar.get())) << "toolbar popups do not count";
    toolbar.reset();

    TestWindow cover =
        MakeWindow({.style = popup,
                    .exStyle = topmostTool,
                    .rect = {s.width - 40, s.height / 2 - 20, s.width - 20, s.height / 2 + 20}});
    EXPECT_FALSE(IsWindowUncovered(taskbar.get())) << "a window over the centre";
    // Removed so that the next answer depends on the corner window alone.
    cover.reset();

    TestWindow corner = MakeWindow(
        {.style = popup, .exStyle = topmostTool, .rect = {s.width - 10, s.height - 10, s.width, s.height}});
    // The window covers the last ten pixels in both directions and leaves the centre free, so
    // probing the centre alone would miss it.
    EXPECT_FALSE(IsWindowUncovered(taskbar.get())) << "a window over the bottom-right corner";
}

TEST(BringToTopIfCovered, RaisesOnlyACoveredWindow) {
    TestWindow about = MakeWindow({.rect = {300, 300, 600, 500}});
    RECT client{};
    GetClientRect(about.get(), &client);
    // The button is 80 by 24 pixels around the middle of the client area, so a probe of the centre
    // hits this child and not the window itself.
    MakeChild(about.get(), L"BUTTON",
              {client.right / 2 - 40, client.bottom / 2 - 12, client.right / 2 + 40, client.bottom / 2 + 12});
    PutInFront(about.get());

    BringToTopIfCovered(about.get());
    EXPECT_FALSE(IsTopmost(about.get())) << "its own button at the centre does not cover it";

    // Overlaps the last ten pixels of the window's bottom-right corner and is topmost. An ordinary
    // window cannot rise above it without becoming topmost too.
    TestWindow cover = MakeWindow({.style = WS_POPUP | WS_VISIBLE,
                                   .exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                                   .rect = {590, 490, 650, 550}});
    BringToTopIfCovered(about.get());
    EXPECT_TRUE(IsTopmost(about.get()));
    // The point (595, 495) lies in the overlap of the two windows, so it shows which one is really
    // on top. A hit on a child of the raised window counts as well.
    EXPECT_TRUE(IsWindowAtPoint(about.get(), 595, 495) || IsChild(about.get(), WindowFromPoint({595, 495})));
}

// --- Maximizer ---

TEST(MaximizeLikePrevious, MaximizesASecondWindowOfTheSameKind) {
    const wchar_t* cls = L"QikoEditorProbe";
    // This title and that of the second window share the beginning "Report " and the ending " -
    // Editor" and differ in the number between them.
    TestWindow first = MakeWindow({.cls = cls, .title = L"Report 1 - Editor"});
    ShowWindow(first.get(), SW_MAXIMIZE);
    TestWindow second = MakeWindow({.cls = cls, .title = L"Report 2 - Editor"});
    TestWindow other = MakeWindow({.cls = cls, .title = L"Something else"});
    ASSERT_TRUE(IsZoomed(first.get()));

    // Carried from call to call: each call compares its window with this one and leaves its own
    // window here for the next. Null means there is no window to compare with yet.
    HWND previous = nullptr;
    MaximizeLikePrevious(first.get(), previous);
    MaximizeLikePrevious(other.get(), previous);
    EXPECT_FALSE(IsZoomed(other.get())) << "its title shares neither end";
    EXPECT_EQ(previous, other.get());

    // The titles of first and second match, but the comparison is with the window of the last
    // call, which is not maximized, so nothing happens.
    MaximizeLikePrevious(second.get(), previous);
    EXPECT_FALSE(IsZoomed(second.get())) << "the previous window is now the other, unmaximized one";

    // Makes the maximized first window the previous one again, so that the next call finds both a
    // matching title and a maximized model.
    MaximizeLikePrevious(first.get(), previous);
    MaximizeLikePrevious(second.get(), previous);
    EXPECT_TRUE(IsZoomed(second.get()));
}

// --- Geometry helpers ---

TEST(CenterForm, CentresOnTheScreen) {
    ScreenSize s = CurrentScreenSize();
    EXPECT_EQ(s.width, GetScreenWidth());
    EXPECT_EQ(s.height, GetScreenHeight());
    EXPECT_EQ(GetScreenWidth(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(GetScreenHeight(), GetSystemMetrics(SM_CYSCREEN));

    TestWindow dialog = MakeWindow({.rect = {0, 0, 400, 300}});
    CenterForm(dialog.get());
    RECT r{};
    GetWindowRect(dialog.get(), &r);
    // On 1920 by 1080 the 400 by 300 window lands at (960 - 200, 540 - 150) = (760, 390).
    EXPECT_EQ(r.left, s.width / 2 - 200);
    EXPECT_EQ(r.top, s.height / 2 - 150);
    EXPECT_EQ(r.right - r.left, 400);

    // 200 pixels wider and 100 higher than the screen, so plain centring would give (-100, -50).
    // The position is held at zero instead, which keeps the top-left corner reachable.
    TestWindow huge = MakeWindow({.rect = {50, 50, 50 + s.width + 200, 50 + s.height + 100}});
    CenterForm(huge.get());
    GetWindowRect(huge.get(), &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
}

TEST(SetClassDoubleClicks, SwitchesTheClassStyleBit) {
    // Class styles are shared by all windows of a class, so the probe has a class of its own and
    // the switch does not affect windows of other tests.
    TestWindow w = MakeWindow({.cls = L"QikoDoubleClickProbe"});
    // Reads the style from the system at each use, so every check sees the current value.
    auto style = [&] { return GetClassLongPtrW(w.get(), GCL_STYLE); };
    ASSERT_EQ(style() & CS_DBLCLKS, 0u);
    SetClassDoubleClicks(w.get(), true);
    EXPECT_EQ(style() & CS_DBLCLKS, static_cast<ULONG_PTR>(CS_DBLCLKS));
    SetClassDoubleClicks(w.get(), false);
    EXPECT_EQ(style() & CS_DBLCLKS, 0u);
}

TEST(Regions, EmptyRegionAndIndependentCopy) {
    UniqueRegion empty = NewEmptyRegion();
    ASSERT_TRUE(empty);
    RECT box{};
    // The region called empty is in fact one pixel, the box from (0, 0) to (1, 1). A region
    // without area would give NULLREGION here.
    EXPECT_EQ(GetRgnBox(empty.get(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 1);
    EXPECT_EQ(box.bottom, 1);

    UniqueRegion original(CreateRectRgn(10, 20, 110, 40));
    UniqueRegion extra(CreateRectRgn(50, 0, 60, 100));
    // The union is a cross-like shape and not a rectangle, with the box (10, 0, 110, 100). A copy
    // that kept just the bounding box would fail the comparison below.
    CombineRgn(original.get(), original.get(), extra.get(), RGN_OR);
    UniqueRegion copy = CopyRegion(original.get());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(EqualRgn(copy.get(), original.get()));
    OffsetRgn(original.get(), 5, 5);
    EXPECT_FALSE(EqualRgn(copy.get(), original.get())) << "the copy is a region of its own";
    // Moving the original by (5, 5) takes its left edge to 15 and its bottom to 105; the copy must
    // still have 10 and 100.
    GetRgnBox(copy.get(), &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 100);

    EXPECT_FALSE(CopyRegion(nullptr));
}

// --- Searches by title ---

TEST(TitleSearch, FindsExactTitlesFirstAndOtherwiseBeginningsOrEnds) {
    // All titles are built around one token, and they differ in whether the searched text is the
    // whole title, its beginning, its end or its middle.
    std::wstring t = Token();
    TestWindow begins = MakeWindow({.title = (t + L" Editor - notes.txt").c_str()});
    TestWindow exact = MakeWindow({.title = (t + L" Editor").c_str()});
    TestWindow middle = MakeWindow({.title = (L"My " + t + L" Editor window").c_str()});
    HelperProcess helper(L"Report - " + t + L" Viewer");
    ASSERT_NE(helper.window(), nullptr);

    // Two titles begin with this text, but the exact match wins, whatever the stacking order.
    EXPECT_EQ(FindWindowByTitle(t + L" Editor"), exact.get());
    EXPECT_EQ(FindWindowByTitle(t + L" Editor - notes"), begins.get());
    EXPECT_EQ(FindWindowByTitle(t + L" Viewer"), helper.window()) << "another program's window";
    // The same window is found by the end of its title here and by the beginning of its title two
    // checks further down.
    EXPECT_EQ(FindWindowByTitle(t + L" Editor window"), middle.get());
    EXPECT_EQ(FindWindowByTitle(t + L" EDITOR"), nullptr) << "case-sensitive";
    EXPECT_EQ(FindWindowByTitle(L"My " + t + L" Editor win"), middle.get());
    EXPECT_EQ(FindWindowByTitle(L"" + t + L" Editor win"), nullptr) << "only in the middle";
    EXPECT_EQ(FindWindowByTitle(L""), nullptr);

    HWND list[2] = {};
    // The third window has this text just in the middle of its title and is left out. The two hits
    // may come in either order, so both are accepted.
    EXPECT_EQ(CollectWindowsByTitle(list, t + L" Editor"), 2u);
    EXPECT_TRUE((list[0] == begins.get() && list[1] == exact.get()) ||
                (list[0] == exact.get() && list[1] == begins.get()));
    HWND one[1] = {};
    // Two windows begin with the token but the array has one place, so the count returned is the
    // number stored and not the number of matches.
    EXPECT_EQ(CollectWindowsByTitle(one, t), 1u) << "no more than the list holds";
}

TEST(TitleSearch, FindsTheNewWindowAfterASnapshot) {
    std::wstring t = Token() + L" Report";
    TestWindow first = MakeWindow({.title = (t + L" 1").c_str()});
    TestWindow second = MakeWindow({.title = (L"Old " + t).c_str()});
    // Its title contains the searched text too, yet it must neither delay the search nor turn up
    // as a result.
    HungWindow hung(L"Hung " + t);
    ASSERT_NE(hung.get(), nullptr);

    auto start = Clock::now();
    // Must be taken before the third window is created, because a window counts as new when it is
    // missing from the snapshot.
    const TitledSnapshot old = SnapshotTitledWindows(t);
    EXPECT_EQ(FindNewTitledWindow(t, old), nullptr) << "only the two old windows exist";
    EXPECT_LT(MillisecondsSince(start), 2000) << "a hung window is not waited for";

    // The searched text is in the middle of this title, which FindWindowByTitle would reject; this
    // search accepts it anywhere.
    TestWindow third = MakeWindow({.title = (L"The " + t + L" (new)").c_str()});
    EXPECT_EQ(FindNewTitledWindow(t, old), third.get());

    HWND found = FindNewTitledWindow(t, SnapshotTitledWindows(Token() + L" nothing like it"));
    // With nothing excluded, three windows qualify and the search may meet any of them first, so
    // the test does not fix which one.
    EXPECT_TRUE(found == first.get() || found == second.get() || found == third.get())
        << "an empty snapshot lets the first window with the title count";
}

}  // namespace
