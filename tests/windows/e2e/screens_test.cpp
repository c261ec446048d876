// The bar on a display of two screens side by side (1280 x 800 primary at 0,0 and 1024 x 768 right
// of it): on the screen the settings choose, on the screen under the pointer, on the primary
// screen when the chosen one is not there, the choice made in the options dialog, and
// fullscreen programs judged on the screen they are on.
#include "options_e2e.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "win/monitors.h"
#include "win/window_utils.h"

namespace e2e {
namespace {

std::string Settings(const std::string& options) {
    std::string buttons;
    for (const char* desc : {"First", "Second"})
        buttons +=
            std::string("[Button]\r\nDesc=") + desc +
            "\r\nPath=%QIKO%\\first.exe\r\nWrkDir=%QIKO%\r\nIcon=**2\r\nActivate=0\r\nTitle=\r\nStyle=1\r\n"
            "Hotkey=0\r\n\r\n";
    return std::string(kSettingsHeader) + "\r\n\r\n" + buttons +
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nToolTip=0\r\nForcedLanguage=2\r\nAutoRed=0\r\nButFlat=0\r\n"
           "ButH_id=0\r\nSepColor=0\r\n" +
           options + "\r\n";
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// A bare popup over a rectangle, as a game or a video player in fullscreen makes it; its own
// thread answers at once, as the program's would.
class FullscreenProgram : public WindowOnItsThread {
public:
    explicit FullscreenProgram(const RECT& r)
        : WindowOnItsThread([r] {
              WNDCLASSW cls{};
              cls.lpfnWndProc = DefWindowProcW;
              cls.hInstance = GetModuleHandleW(nullptr);
              cls.lpszClassName = L"QikoE2eFullscreen";
              cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
              RegisterClassW(&cls);  // fails harmlessly when already registered
              return UniqueWindow(CreateWindowExW(
                  0, cls.lpszClassName, L"e2e fullscreen", WS_POPUP | WS_VISIBLE, r.left, r.top,
                  r.right - r.left, r.bottom - r.top, nullptr, nullptr, cls.hInstance, nullptr));
          }) {}
};

bool IsTopmost(HWND wnd) {
    return (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

class QikoScreens : public QikoOptions {
protected:
    void SetUp() override {
        QikoOptions::SetUp();
        if (HasFatalFailure()) return;
        screens = EnumerateMonitors();
        ASSERT_EQ(screens.size(), 2u) << "this display should have two screens side by side";
        ASSERT_TRUE(screens[0].primary);
        ASSERT_EQ(screens[1].rect, (ScreenRect{1280, 0, 2304, 768}));
        ASSERT_FALSE(screens[1].name.empty());
    }
    // The second screen's value in the settings: its number and device name.
    std::string SecondScreen() const { return "2," + Narrow(screens[1].name); }

    // The bar lies at the top edge of the screen, its right end the right gap left of the
    // screen's right edge, and its pixels are there.
    void ExpectBarOn(const MonitorFacts& screen, const char* where) {
        SCOPED_TRACE(where);
        const RECT r = *WindowRect(bar);
        EXPECT_EQ(r.top, screen.rect.top);
        EXPECT_EQ(r.right, screen.rect.right - BarRightGap());
        EXPECT_GE(r.left, screen.rect.left);
        EXPECT_TRUE(WaitForBarDrawn(bar)) << "the bar's face is not on the screen there";
    }
    bool WaitForBarOn(const MonitorFacts& screen, DWORD timeoutMs = 3000) {
        return WaitUntil(
            [&] {
                const auto r = WindowRect(bar);
                return r && r->top == screen.rect.top && r->right == screen.rect.right - BarRightGap();
            },
            timeoutMs);
    }

    // The options dialog opens in the middle of the bar's screen, where the user looks.
    void ExpectCentredOn(const MonitorFacts& screen, const char* where) {
        SCOPED_TRACE(where);
        const auto r = WindowRect(dialog);
        ASSERT_TRUE(r);
        const auto& s = screen.rect;
        EXPECT_LE(std::abs((r->left + r->right) / 2 - (s.left + s.right) / 2), 1);
        EXPECT_LE(std::abs((r->top + r->bottom) / 2 - (s.top + s.bottom) / 2), 1);
    }

    std::vector<MonitorFacts> screens;
};

TEST_F(QikoScreens, TheBarLiesAtTheTopOfTheScreenTheSettingsChooseLeftOfItsRightEdge) {
    ASSERT_TRUE(StartWithUser(Settings("BarScreen=" + SecondScreen() + "\r\n")));
    ExpectBarOn(screens[1], "the second screen");
    // Nothing of the bar is left on the primary screen's top edge.
    const RECT primaryTop{screens[0].rect.right - 200, 0, screens[0].rect.right, 18};
    for (COLORREF c : ScreenArea(primaryTop))
        ASSERT_NE(c, GetSysColor(COLOR_BTNFACE)) << "bar pixels at the primary screen";
    Screenshot(L"second");
    // A button there runs as it does anywhere.
    const RECT r = *WindowRect(bar);
    HeldClick(r.left + 11, r.top + 10);
    EXPECT_TRUE(WaitUntil([&] { return Runs(L"first.exe") == 1; }, 5000)) << "the button did not run";
}

TEST_F(QikoScreens, ASettingThatNamesAScreenTheDisplayLacksPutsTheBarOnThePrimaryScreenAndIsKept) {
    ASSERT_TRUE(StartWithUser(Settings("BarScreen=3,\\\\.\\DISPLAY9\r\n")));
    ExpectBarOn(screens[0], "the primary screen");
    Screenshot(L"primary");
    // The save after the start (the bar's picture cached) keeps the screen for when it returns.
    PointerAway();
    std::string bytes;
    ASSERT_TRUE(WaitUntil(
        [&] {
            bytes = folder->ReadBytes(L"qiko.ini").value_or("");
            return !SettingOf(bytes, "LastBitsPerPixel").empty();
        },
        8000))
        << "the settings were not saved";
    EXPECT_EQ(SettingOf(bytes, "BarScreen"), "3,\\\\.\\DISPLAY9");
}

TEST_F(QikoScreens, UnderThePointerTheBarGoesToTheScreenWhoseTopEdgeThePointerComesTo) {
    ASSERT_TRUE(StartWithUser(Settings("BarScreen=Pointer\r\n")));
    ExpectBarOn(screens[0], "at start");
    // Over the other screen, away from its top edge: the bar stays.
    MovePointer(1600, 400);
    Sleep(600);
    ExpectBarOn(screens[0], "the pointer in the other screen's middle");
    MovePointer(1600, 0);
    EXPECT_TRUE(WaitForBarOn(screens[1])) << "the bar did not follow to the second screen";
    ExpectBarOn(screens[1], "the pointer at the second screen's top edge");
    Screenshot(L"followed");
    MovePointer(400, 400);
    Sleep(600);
    ExpectBarOn(screens[1], "the pointer back in the primary screen's middle");
    MovePointer(400, 0);
    EXPECT_TRUE(WaitForBarOn(screens[0])) << "the bar did not come back";
    ExpectBarOn(screens[0], "the pointer at the primary screen's top edge");
}

TEST_F(QikoScreens, TheDialogListsTheScreensInBothLanguagesAndOkMovesTheBarAtOnce) {
    ASSERT_TRUE(StartWithUser(Settings("")));
    ASSERT_TRUE(OpenOptions()) << "no options dialog";
    const std::vector<std::wstring> english{L"Primary screen", L"Screen 1 (1280 \u00D7 800)",
                                            L"Screen 2 (1024 \u00D7 768)", L"Screen under the pointer"};
    HWND list = Control(IDC_OPT_SCREEN);
    ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        wchar_t text[128]{};
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::wstring(text), english[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(TextOf(Control(IDC_OPT_SCREEN_LABEL)), L"Scree&n");
    ExpectCentredOn(screens[0], "the bar on the primary screen");
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 0) << "the primary screen is the standard";
    ChooseEntry(IDC_OPT_SCREEN, 2);
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
    Screenshot(L"dialog");
    ASSERT_TRUE(Press(IDOK));
    EXPECT_TRUE(WaitForBarOn(screens[1])) << "OK did not move the bar";
    ExpectBarOn(screens[1], "after OK");
    PointerAway();
    std::string bytes;
    EXPECT_TRUE(WaitUntil(
        [&] {
            bytes = folder->ReadBytes(L"qiko.ini").value_or("");
            return SettingOf(bytes, "BarScreen") == SecondScreen();
        },
        5000))
        << "the file holds BarScreen=" << SettingOf(bytes, "BarScreen");
    Screenshot(L"moved");

    // German, and the stored screen selected when the dialog opens again.
    PointerAway();
    ASSERT_TRUE(qiko->CloseBar());
    qiko.reset();
    ASSERT_TRUE(StartWithUser(Settings("ForcedLanguage=1\r\nBarScreen=" + SecondScreen() + "\r\n")));
    ASSERT_TRUE(OpenOptions(L"Optionen", 'S')) << "no German options dialog";
    list = Control(IDC_OPT_SCREEN);
    const std::vector<std::wstring> german{L"Hauptbildschirm", L"Bildschirm 1 (1280 \u00D7 800)",
                                           L"Bildschirm 2 (1024 \u00D7 768)",
                                           L"Bildschirm unter dem Mauszeiger"};
    ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        wchar_t text[128]{};
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::wstring(text), german[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(TextOf(Control(IDC_OPT_SCREEN_LABEL)), L"Bildschi&rm:");
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
    ExpectCentredOn(screens[1], "the bar on the second screen");
    Screenshot(L"dialog-de");
    ASSERT_TRUE(Press(IDCANCEL));
    dialog = nullptr;
}

TEST_F(QikoScreens, WindowsAreJudgedFullscreenOnTheScreenTheyAreOn) {
    const PixelRect primary{0, 0, 1280, 800}, second{1280, 0, 2304, 768};
    FullscreenProgram onSecond({1280, 0, 2304, 768});
    FullscreenProgram onPrimary({0, 0, 1280, 800});
    FullscreenProgram smaller({1280, 0, 2000, 600});
    ASSERT_NE(onSecond.get(), nullptr);
    EXPECT_EQ(MonitorRectOf(onSecond.get()), second);
    EXPECT_EQ(MonitorRectOf(onPrimary.get()), primary);
    struct Row {
        const char* what;
        HWND wnd;
        bool app, window, coversPrimary, coversSecond;
    } rows[] = {
        {"covering the second screen", onSecond.get(), true, true, false, true},
        {"covering the primary screen", onPrimary.get(), true, true, true, false},
        {"part of the second screen", smaller.get(), false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(IsFullscreenApp(r.wnd), r.app);
        EXPECT_EQ(IsFullscreenWindow(r.wnd), r.window);
        EXPECT_EQ(CoversScreen(r.wnd, primary), r.coversPrimary);
        EXPECT_EQ(CoversScreen(r.wnd, second), r.coversSecond);
    }
}

TEST_F(QikoScreens, AFullscreenProgramOnTheBarsScreenTakesTheTopAndLeavesTheBarABlackLine) {
    ASSERT_TRUE(StartWithUser(Settings("BarScreen=" + SecondScreen() + "\r\n")));
    ExpectBarOn(screens[1], "at start");
    ASSERT_TRUE(IsTopmost(bar));
    // Over the bar and away: the bar then takes its place on top, which a fullscreen program
    // makes it give up.
    const RECT shown = *WindowRect(bar);
    MovePointer(shown.left + 11, shown.top + 10);
    Sleep(100);
    ClickIntoUser();
    Sleep(1000);
    {
        FullscreenProgram game({1280, 0, 2304, 768});
        ASSERT_NE(game.get(), nullptr);
        SetForegroundWindow(game.get());
        EXPECT_TRUE(WaitUntil(
            [&] {
                const RECT r = *WindowRect(bar);
                return r.top == -20 && r.bottom == 1;
            },
            3000))
            << "the bar beside the fullscreen program was not reduced";
        EXPECT_TRUE(WaitUntil([&] { return !IsTopmost(bar); }, 3000)) << "the bar stayed above the program";
        Screenshot(L"fullscreen");
    }
    // Gone: the configured look comes back, and the pointer on the bar puts it on top again.
    ClickIntoUser();
    EXPECT_TRUE(WaitForBarOn(screens[1])) << "the bar did not come back";
    MovePointer(shown.left + 11, shown.top + 10);
    EXPECT_TRUE(WaitUntil([&] { return IsTopmost(bar); }, 3000));
    EXPECT_TRUE(WaitForBarDrawn(bar));
}

// A stand-in for the system's taskbar at the foot of the primary screen, below other windows.
class Taskbar : public WindowOnItsThread {
public:
    Taskbar()
        : WindowOnItsThread([] {
              WNDCLASSW cls{};
              cls.lpfnWndProc = DefWindowProcW;
              cls.hInstance = GetModuleHandleW(nullptr);
              cls.lpszClassName = L"Shell_TrayWnd";
              cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
              RegisterClassW(&cls);  // fails harmlessly when already registered
              return UniqueWindow(CreateWindowExW(WS_EX_TOOLWINDOW, cls.lpszClassName, nullptr,
                                                  WS_POPUP | WS_VISIBLE, 0, 770, 1280, 30, nullptr, nullptr,
                                                  cls.hInstance, nullptr));
          }) {}
};

TEST_F(QikoScreens, TheTaskbarIsKeptOnTopUnlessTheProgramInFrontCoversTheTaskbarsScreen) {
    ASSERT_TRUE(StartWithUser(Settings("BarScreen=" + SecondScreen() + "\r\nTaskbarTop=1\r\n")));
    ExpectBarOn(screens[1], "at start");
    Taskbar taskbar;
    ASSERT_TRUE(taskbar);
    ASSERT_EQ(FindTaskbar(), taskbar.get());
    const RECT shown = *WindowRect(bar);
    // The pointer over the bar and away again: leaving the bar is when it sees to the taskbar.
    const auto overTheBarAndAway = [&] {
        MovePointer(shown.left + 11, shown.top + 10);
        Sleep(300);
        ClickIntoUser();
        Sleep(1000);
    };

    // The user's program covers the whole primary screen, as a presentation does.
    SetWindowPos(user->get(), HWND_TOP, -8, -8, 1296, 816, SWP_NOACTIVATE);
    overTheBarAndAway();
    ASSERT_EQ(GetForegroundWindow(), user->get());
    EXPECT_FALSE(IsTopmost(taskbar.get())) << "the taskbar was lifted over the program covering its screen";

    // Smaller, still over part of the taskbar: now the taskbar is kept on top.
    SetWindowPos(user->get(), HWND_TOP, 100, 500, 800, 290, SWP_NOACTIVATE);
    overTheBarAndAway();
    EXPECT_TRUE(WaitUntil([&] { return IsTopmost(taskbar.get()); }, 3000))
        << "the taskbar was not kept on top";
}

}  // namespace
}  // namespace e2e
