#include "win/window_rules.h"

#include <gtest/gtest.h>

#include "core/options.h"

namespace {

constexpr ScreenSize kScreen{1280, 800};
constexpr PixelRect kWholeScreen{0, 0, 1280, 800};
constexpr std::uint32_t kBarePopup = kWsPopup | kWsVisible | kWsClipSiblings;        // 0x94000000
constexpr std::uint32_t kPopupWithSysMenu = kBarePopup | kWsSysMenu;                 // 0x94080000
constexpr std::uint32_t kOverlappedWindow = kWsCaption | kWsSysMenu | 0x00040000u |  // thick frame
                                            kWsMinimizeBox | kWsMaximizeBox;
constexpr std::uint32_t kNormalVisible = kOverlappedWindow | kWsVisible | kWsClipSiblings;

// The visible flag is not tied to the kWsVisible bit: a case for a hidden window leaves out the
// bit and also passes false.
WindowFacts Facts(const wchar_t* cls, std::uint32_t style, PixelRect rect = {100, 100, 500, 400},
                  bool visible = true, std::uint32_t exStyle = 0) {
    WindowFacts f;
    f.className = cls;
    f.style = style;
    f.exStyle = exStyle;
    f.rect = rect;
    f.visible = visible;
    return f;
}

struct FactsCase {
    const char* what;
    WindowFacts facts;
    bool expected;
};

TEST(IsFullscreenApp, CoversExactlyTheScreenOrIsDirectDraw) {
    // A bare popup needs the exact style 0x94000000, so one more low bit rules it out; with a
    // system menu, low bits such as 0x1234 do not count. Both must match the screen's rectangle to
    // the pixel. DDWnd in the class is enough whatever the size or style, yet the system class
    // #327DDWnd is refused all the same.
    const FactsCase cases[] = {
        {"bare popup covering the screen", Facts(L"Game", kBarePopup, kWholeScreen), true},
        {"bare popup one pixel to the right", Facts(L"Game", kBarePopup, {1, 0, 1281, 800}), false},
        {"bare popup one pixel taller", Facts(L"Game", kBarePopup, {0, 0, 1280, 801}), false},
        {"bare popup with another low style bit", Facts(L"Game", kBarePopup | 1, kWholeScreen), false},
        {"popup with system menu, any low bits", Facts(L"Game", kPopupWithSysMenu | 0x1234, kWholeScreen),
         true},
        {"popup with system menu shifted", Facts(L"Game", kPopupWithSysMenu, {0, 1, 1280, 801}), false},
        {"popup with caption", Facts(L"Game", kBarePopup | kWsCaption, kWholeScreen), false},
        {"game window class covering the screen", Facts(L"XMainGameWindowY", kNormalVisible, kWholeScreen),
         true},
        {"game window class in a window", Facts(L"MainGameWindow", kNormalVisible, {0, 0, 640, 480}), false},
        {"DirectDraw window of any size", Facts(L"DDWnd", kNormalVisible, {10, 10, 20, 20}), true},
        {"class containing DDWnd", Facts(L"MyDDWndClass", 0, {}), true},
        {"DirectDraw name in other case", Facts(L"ddwnd", kNormalVisible, {10, 10, 20, 20}), false},
        {"dialog covering the screen", Facts(L"#32770", kBarePopup, kWholeScreen), false},
        {"system class even with DDWnd", Facts(L"#327DDWnd", kBarePopup, kWholeScreen), false},
        {"ordinary window covering the screen", Facts(L"Notepad", kNormalVisible, kWholeScreen), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsFullscreenApp(c.facts, kWholeScreen), c.expected) << c.what;
}

TEST(RulesOutFullscreenApp, OnlyWhereNoScreenCouldMakeTheWindowOne) {
    const FactsCase cases[] = {
        {"ordinary window", Facts(L"Notepad", kNormalVisible, kWholeScreen), true},
        {"popup with caption", Facts(L"Game", kBarePopup | kWsCaption, kWholeScreen), true},
        {"dialog as a bare popup", Facts(L"#32770", kBarePopup, kWholeScreen), true},
        {"system class even with DDWnd", Facts(L"#327DDWnd", kBarePopup), true},
        {"bare popup beside the screen", Facts(L"Game", kBarePopup, {1, 0, 1281, 800}), false},
        {"popup with system menu in a window", Facts(L"Game", kPopupWithSysMenu, {0, 0, 640, 480}), false},
        {"game window class in a window", Facts(L"MainGameWindow", kNormalVisible, {0, 0, 640, 480}), false},
        {"DirectDraw window", Facts(L"DDWnd", kNormalVisible, {10, 10, 20, 20}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RulesOutFullscreenApp(c.facts), c.expected);
        // A screen exactly under the window is the one that could still make it fullscreen.
        if (RulesOutFullscreenApp(c.facts)) EXPECT_FALSE(IsFullscreenApp(c.facts, c.facts.rect));
        else EXPECT_TRUE(IsFullscreenApp(c.facts, c.facts.rect));
    }
}

TEST(IsFullscreenWindow, NeedsNoCaptionButtonsAndTheScreensWidthOrHeight) {
    // The maximized window is larger than the screen both ways, yet its system menu and boxes keep
    // it out. Width or height alone is enough: {-1, 0, 1280, 10} is 1281 wide and passes at a
    // height of 10, while 1279 by 799 falls short in both.
    const FactsCase cases[] = {
        {"maximized ordinary window", Facts(L"Notepad", kNormalVisible | kWsMaximize, {-8, -8, 1288, 808}),
         false},
        {"captionless, one pixel wider than the screen", Facts(L"Video", kBarePopup, {-1, 0, 1280, 10}),
         true},
        {"captionless, as high as the screen", Facts(L"Video", kBarePopup, {0, 0, 10, 800}), true},
        {"captionless, a pixel short both ways", Facts(L"Video", kBarePopup, {0, 0, 1279, 799}), false},
        {"only a system menu", Facts(L"Video", kBarePopup | kWsSysMenu, kWholeScreen), false},
        {"only a minimize box", Facts(L"Video", kBarePopup | kWsMinimizeBox, kWholeScreen), false},
        {"only a maximize box", Facts(L"Video", kBarePopup | kWsMaximizeBox, kWholeScreen), false},
        {"caption without buttons", Facts(L"Video", kWsVisible | kWsCaption, kWholeScreen), true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsFullscreenWindow(c.facts, kWholeScreen), c.expected) << c.what;
}

TEST(IsSpecialWindow, SystemPopupsViewersAndInvisibleWindows) {
    // The caption takes this style out of the bare-popup rule, so the tooltip and menu rows must
    // pass by their class.
    const std::uint32_t captionedPopup = kBarePopup | kWsCaption;
    // The bare-popup rule ignores low bits: 0x940F1234 passes, while 0x94100000, with bit 20 set,
    // fails. The rule for 0x14CA0000 wants that exact value, so 0x14CA0001 fails. A viewer needs
    // both caption bits clear, so the border bit 0x00800000 alone keeps it out.
    const FactsCase cases[] = {
        {"common tooltip", Facts(L"tooltips_class32", captionedPopup), true},
        {"tooltip in mixed case", Facts(L"MyToolTipWnd", kNormalVisible), true},
        {"menu", Facts(L"#32768", captionedPopup), true},
        {"viewer without caption", Facts(L"ImageViewer", kWsVisible), true},
        {"viewer with caption", Facts(L"ImageVIEWER", kNormalVisible), false},
        {"viewer with a border only", Facts(L"Viewer", kWsVisible | 0x00800000u), false},
        {"DirectDraw", Facts(L"DDWnd", kNormalVisible), true},
        {"fake desktop", Facts(L"FakeDesktopWClass", kNormalVisible), true},
        {"longer fake desktop name", Facts(L"FakeDesktopWClass2", kNormalVisible), false},
        {"screen saver", Facts(L"WindowsScreenSaverClass", kNormalVisible), true},
        {"hidden window", Facts(L"Notepad", kOverlappedWindow, {100, 100, 500, 400}, false), true},
        {"zero-wide window", Facts(L"Notepad", kNormalVisible, {100, 100, 100, 400}), true},
        {"zero-high window", Facts(L"Notepad", kNormalVisible, {100, 100, 500, 100}), true},
        {"bare popup with low bits", Facts(L"Splash", kBarePopup | 0x000F1234u), true},
        {"bare popup with a scroll bar", Facts(L"Splash", kBarePopup | 0x00100000u), false},
        {"visible, caption, system menu, minimize box only", Facts(L"Tool", 0x14CA0000u), true},
        {"the same with a low bit", Facts(L"Tool", 0x14CA0001u), false},
        {"ordinary window", Facts(L"Notepad", kNormalVisible), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSpecialWindow(c.facts), c.expected) << c.what;
}

TEST(IsShellBarWindow, SystemMenusAndWindowsOnTheShellsBars) {
    // The first argument is the window's own class, the second its ancestor's. A menu is known by
    // its own class, so the ancestor may be empty.
    EXPECT_TRUE(IsShellBarWindow(L"#32768", L""));
    EXPECT_TRUE(IsShellBarWindow(L"ToolbarWindow32", L"Shell_TrayWnd"));
    EXPECT_TRUE(IsShellBarWindow(L"ReBarWindow32", L"BaseBar"));
    EXPECT_FALSE(IsShellBarWindow(L"Button", L"shell_traywnd"));
    EXPECT_FALSE(IsShellBarWindow(L"Shell_TrayWnd", L"Notepad"));  // only the ancestor's class counts
    EXPECT_FALSE(IsShellBarWindow(L"Notepad", L"Notepad"));
}

TEST(IsTaskWindow, JudgesTheAncestorsStylesAndClass) {
    // 0x80 is also the value of the tool-window bit, but in the extended style; the modal frame
    // row would fail if the rule looked for that bit in the plain style.
    const std::uint32_t modalFrame =
        0x80;  // DS_MODALFRAME: a plain-style bit that says nothing of task lists
    // Each row expecting false adds one reason for refusal to an otherwise ordinary window.
    // Visibility is no such reason: the hidden row passes, even with an empty rectangle.
    const FactsCase cases[] = {
        {"ordinary window", Facts(L"Notepad", kNormalVisible), true},
        {"hidden ordinary window", Facts(L"Notepad", kOverlappedWindow, {}, false), true},
        {"dialog-like window with a modal frame", Facts(L"MyDialog", kNormalVisible | modalFrame), true},
        {"popup", Facts(L"Notepad", kNormalVisible | kWsPopup), false},
        {"disabled", Facts(L"Notepad", kNormalVisible | kWsDisabled), false},
        {"tool window", Facts(L"Palette", kNormalVisible, {100, 100, 500, 400}, true, kWsExToolWindow),
         false},
        {"no class", Facts(L"", kNormalVisible), false},
        {"tooltip class", Facts(L"SysTOOLTIPWnd", kNormalVisible), false},
        {"taskbar", Facts(L"Shell_TrayWnd", kNormalVisible), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsTaskWindow(c.facts), c.expected) << c.what;
}

TEST(IsDesktopWindow, ShellDesktopItsIconViewAndTheSystemDesktop) {
    // Progman is matched as a beginning, so ProgmanX counts and XProgman does not; WorkerW must
    // match whole, as WorkerW2 is refused.
    for (const wchar_t* cls : {L"Progman", L"ProgmanX", L"WorkerW", L"SysListView32", L"#32769"})
        EXPECT_TRUE(IsDesktopWindow(std::wstring_view(cls)))
            << "class " << testing::PrintToString(std::wstring(cls));
    for (const wchar_t* cls : {L"XProgman", L"WorkerW2", L"SysListView", L"#32770", L""})
        EXPECT_FALSE(IsDesktopWindow(std::wstring_view(cls)))
            << "class " << testing::PrintToString(std::wstring(cls));
}

TEST(IsVideoWindow, ClassOrTitleMentionsVideoInAnyCase) {
    EXPECT_TRUE(IsVideoWindow(L"VideoRenderer", L""));
    EXPECT_TRUE(IsVideoWindow(L"Player", L"Holiday VIDEO.avi"));
    EXPECT_FALSE(IsVideoWindow(L"Player", L"vid eo"));
    EXPECT_FALSE(IsVideoWindow(L"", L""));
}

TEST(UncoveredProbePoints, CornersAndCentreOfTheShrunkRectangleOnTheScreen) {
    // The points are the top left pixel, the bottom right pixel and the middle between them,
    // rounded down: (100 + 299) / 2 = 199 and (200 + 259) / 2 = 229.
    auto inside = UncoveredProbePoints({100, 200, 300, 260}, kWholeScreen);
    EXPECT_EQ(inside[0], (PixelPoint{100, 200}));
    EXPECT_EQ(inside[1], (PixelPoint{299, 259}));
    EXPECT_EQ(inside[2], (PixelPoint{199, 229}));

    // The rectangle is cut to the screen before the middle is taken: rows 0 to 29 give 14, whereas
    // rows -2 to 29 would give 13.
    auto topBar = UncoveredProbePoints({-2, -2, 1282, 30}, kWholeScreen);
    EXPECT_EQ(topBar[0], (PixelPoint{0, 0}));
    EXPECT_EQ(topBar[1], (PixelPoint{1279, 29}));
    EXPECT_EQ(topBar[2], (PixelPoint{639, 14}));
}

TEST(UncoveredProbePoints, TaskbarAtTheRightEdgeIsProbedOnItsVisiblePart) {
    // These bars leave 60, 2 and 1 columns on the screen; for the last, all three points must fall
    // on column 1279.
    const PixelRect taskbars[] = {{1220, -2, 1282, 802}, {1278, 0, 1340, 800}, {1279, 0, 1400, 800}};
    for (const PixelRect& bar : taskbars) {
        for (PixelPoint p : UncoveredProbePoints(bar, kWholeScreen)) {
            EXPECT_GE(p.x, bar.left) << "a point left of the taskbar at " << bar.left;
            EXPECT_LE(p.x, kScreen.width - 1);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, kScreen.height - 1);
        }
    }
    EXPECT_EQ(UncoveredProbePoints({1220, -2, 1282, 802}, kWholeScreen)[2], (PixelPoint{1249, 399}));
}

// Two screens side by side: the primary 1280 x 800 and a second 1024 x 768 right of it.
constexpr PixelRect kSecondScreen{1280, 0, 2304, 768};

TEST(ScreenOfAWindow, FullscreenIsMeasuredOnTheScreenTheWindowIsOnAndCoveringOnTheOneAsked) {
    struct Case {
        const char* what;
        WindowFacts facts;
        PixelRect screen;  // the screen the window is measured on
        bool app, window, covers;
    };
    // clang-format off
    const Case cases[] = {
        {"game covering the second screen", Facts(L"Game", kBarePopup, kSecondScreen), kSecondScreen, true, true, true},
        {"game covering the primary screen", Facts(L"Game", kBarePopup, kWholeScreen), kWholeScreen, true, true, true},
        // What the primary's size alone got wrong: smaller than it, yet the whole second screen.
        {"video of the second screen's size", Facts(L"Video", kBarePopup, kSecondScreen), kSecondScreen, true, true, true},
        {"primary-sized game asked about the second screen", Facts(L"Game", kBarePopup, kWholeScreen), kSecondScreen, false, true, false},
        {"second screen's game placed on the primary", Facts(L"Game", kBarePopup, {0, 0, 1024, 768}), kWholeScreen, false, false, false},
        {"a pixel short of the second screen", Facts(L"Game", kBarePopup, {1280, 0, 2303, 767}), kSecondScreen, false, false, false},
        {"spanning both screens", Facts(L"Game", kBarePopup, {0, 0, 2304, 800}), kSecondScreen, false, true, true},
        {"maximized on the second screen", Facts(L"Notepad", kNormalVisible | kWsMaximize, {1272, -8, 2312, 776}), kSecondScreen, false, false, true},
        {"a screen above, at negative y", Facts(L"Game", kBarePopup, {0, -800, 1280, 0}), {0, -800, 1280, 0}, true, true, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsFullscreenApp(c.facts, c.screen), c.app);
        // Position plays no part here: the 1280-wide game on the primary passes for the 1024-wide
        // second screen without touching it.
        EXPECT_EQ(IsFullscreenWindow(c.facts, c.screen), c.window);
        // Here position counts and style does not: the maximized window reaches 8 pixels past each
        // edge and covers the screen, though both rules above refuse it.
        EXPECT_EQ(CoversScreen(c.facts.rect, c.screen), c.covers);
    }
}

TEST(UncoveredProbePoints, AWindowOnTheSecondScreenIsProbedThereNotOnThePrimary) {
    // The reduced bar on the second screen: only its last row is on the screen.
    const auto reduced = UncoveredProbePoints({2000, -20, 2246, 1}, kSecondScreen);
    // The bottom edge 1 is exclusive, so row 0 is the one visible row and all three points share
    // it. The middle column is (2000 + 2245) / 2 = 2122, rounded down.
    EXPECT_EQ(reduced[0], (PixelPoint{2000, 0}));
    EXPECT_EQ(reduced[1], (PixelPoint{2245, 0}));
    EXPECT_EQ(reduced[2], (PixelPoint{2122, 0}));
    // A screen above the bar's: the probes stay at the bar's screen's top edge, below the other one.
    const auto below = UncoveredProbePoints({800, 780, 966, 801}, {0, 800, 1024, 1568});
    for (PixelPoint p : below) EXPECT_EQ(p.y, 800);
}

TEST(CoverProbePoints, InnerCornersAndCentre) {
    // The corners go clockwise from the top left. Unlike in UncoveredProbePoints, the centre is
    // taken from the exclusive edges: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45, where the last
    // pixels would give 59 and 44.
    auto p = CoverProbePoints({10, 20, 110, 70});
    EXPECT_EQ(p[0], (PixelPoint{10, 20}));
    EXPECT_EQ(p[1], (PixelPoint{109, 20}));
    EXPECT_EQ(p[2], (PixelPoint{109, 69}));
    EXPECT_EQ(p[3], (PixelPoint{10, 69}));
    EXPECT_EQ(p[4], (PixelPoint{60, 45}));
}

TEST(CenteredOrigin, CentresAndKeepsTheCaptionOnTheScreen) {
    EXPECT_EQ(CenteredOrigin(kScreen, 400, 300), (PixelPoint{440, 250}));
    // Screen and window are halved separately: 1280 / 2 - 401 / 2 is 640 - 200 = 440, where (1280
    // - 401) / 2 would give 439.
    EXPECT_EQ(CenteredOrigin(kScreen, 401, 301), (PixelPoint{440, 250}));
    EXPECT_EQ(CenteredOrigin({1281, 801}, 400, 300), (PixelPoint{440, 250}));
    // Centring gives 640 - 750 = -110, which is raised to 0 to keep the top left corner on the
    // screen; the next line does the same for y, where 400 - 450 = -50.
    EXPECT_EQ(CenteredOrigin(kScreen, 1500, 300), (PixelPoint{0, 250}));
    EXPECT_EQ(CenteredOrigin(kScreen, 400, 900), (PixelPoint{440, 0}));
}

MaximizeCandidate Candidate(const wchar_t* cls, const wchar_t* text, std::uint32_t style,
                            std::int64_t w = 640, std::int64_t h = 480) {
    MaximizeCandidate c;
    c.className = cls;
    c.text = text;
    c.style = style;
    c.hasPlacement = true;
    c.normalWidth = w;
    c.normalHeight = h;
    return c;
}

TEST(ShouldMaximizeLikePrevious, OnlyANewWindowOfTheSameKindAsTheMaximizedOne) {
    const std::uint32_t normal = kNormalVisible, maximized = kNormalVisible | kWsMaximize;
    // Titles agree if their first four or last four characters do, here Repo or itor: Repository
    // passes by the first, Notes - Editor by the last. Shorter titles pass when equal, but ab is
    // not enough for abc.
    const MaximizeCandidate previous = Candidate(L"Editor", L"Report 1 - Editor", maximized);
    MaximizeCandidate noPlacement = Candidate(L"Editor", L"Report 2 - Editor", normal);
    noPlacement.hasPlacement = false;
    // The normal size must agree to the pixel, so 641 for 640 is refused. A default
    // MaximizeCandidate stands for a previous window that is gone.
    struct Case {
        const char* what;
        MaximizeCandidate w;
        MaximizeCandidate previous;
        bool expected;
    } cases[] = {
        {"same class, title and size", Candidate(L"Editor", L"Report 2 - Editor", normal), previous, true},
        {"same first four characters", Candidate(L"Editor", L"Repository", normal), previous, true},
        {"same last four characters", Candidate(L"Editor", L"Notes - Editor", normal), previous, true},
        {"title shares neither end", Candidate(L"Editor", L"Something else", normal), previous, false},
        {"title differs in case", Candidate(L"Editor", L"report 2 - EDITOR", normal), previous, false},
        {"another class", Candidate(L"Viewer", L"Report 2 - Editor", normal), previous, false},
        {"no maximize box", Candidate(L"Editor", L"Report 2 - Editor", normal & ~kWsMaximizeBox), previous,
         false},
        {"already maximized", Candidate(L"Editor", L"Report 2 - Editor", maximized), previous, false},
        {"previous not maximized", Candidate(L"Editor", L"Report 2 - Editor", normal),
         Candidate(L"Editor", L"Report 1 - Editor", normal), false},
        {"another normal width", Candidate(L"Editor", L"Report 2 - Editor", normal, 641, 480), previous,
         false},
        {"another normal height", Candidate(L"Editor", L"Report 2 - Editor", normal, 640, 479), previous,
         false},
        {"no normal position", noPlacement, previous, false},
        {"short titles that are equal", Candidate(L"Editor", L"abc", normal),
         Candidate(L"Editor", L"abc", maximized), true},
        {"short title that is a prefix", Candidate(L"Editor", L"ab", normal),
         Candidate(L"Editor", L"abc", maximized), false},
        {"previous window gone", Candidate(L"Editor", L"Report 2 - Editor", normal), MaximizeCandidate{},
         false},
    };
    for (const auto& c : cases) EXPECT_EQ(ShouldMaximizeLikePrevious(c.w, c.previous), c.expected) << c.what;
}

TEST(FullscreenBesideBar, CaptionlessVideoOrAFullscreenWindowThatIsNotTheDesktop) {
    // The facts are, in order, video window, style, full screen and desktop. A video passes with
    // both caption bits clear, any other window by being full screen and not the desktop. The
    // desktop flag bars just the second way, so a captionless video there still passes.
    struct Case {
        const char* what;
        BesideBarFacts facts;
        bool expected;
    } cases[] = {
        {"captionless video", {true, kBarePopup, false, false}, true},
        {"video with a caption", {true, kNormalVisible, false, false}, false},
        {"video with only a border", {true, kBarePopup | 0x00800000u, false, false}, false},
        {"fullscreen window", {false, kBarePopup, true, false}, true},
        {"fullscreen desktop", {false, kBarePopup, true, true}, false},
        {"captionless video on the desktop", {true, kBarePopup, false, true}, true},
        {"ordinary window", {false, kNormalVisible, false, false}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(FullscreenBesideBar(c.facts), c.expected) << c.what;
}

TEST(FullscreenOverride, ReducesToABlackLineAndGivesTheConfiguredLookBack) {
    Options o;
    // AutoRed and LineColor are the live values, the Saved ones what the user configured. Starting
    // at 2 and 4 makes the override's own values, 1 and 3, show as changes.
    o.AutoRed = o.AutoRedSaved = 2;
    o.LineColor = o.LineColorSaved = 4;
    FullscreenOverride override;

    // Update answers whether the state changed, not whether the override is on.
    EXPECT_FALSE(override.Update(false, o)) << "the initial state is not fullscreen";
    EXPECT_EQ(o.AutoRed, 2);

    EXPECT_TRUE(override.Update(true, o));
    EXPECT_EQ(o.AutoRed, 1);
    EXPECT_EQ(o.LineColor, 3);
    EXPECT_TRUE(override.Active());

    o.LineColor = 0;  // anything the bar does meanwhile is left alone until the state changes
    EXPECT_FALSE(override.Update(true, o));
    EXPECT_EQ(o.LineColor, 0);

    // The saved values are read when the override ends, not kept from its start: AutoRed becomes
    // the new 0 instead of the earlier 2, and LineColor returns to 4 from the 0 set meanwhile.
    o.AutoRedSaved = 0;  // the user configured a new reduction while the override was on
    EXPECT_TRUE(override.Update(false, o));
    EXPECT_EQ(o.AutoRed, 0);
    EXPECT_EQ(o.LineColor, 4);
    EXPECT_FALSE(override.Active());
}

const std::vector<TitledWindow> kWindows = {
    {1, L"Editor - a.txt"}, {2, L"a.txt - Editor"}, {3, L"My Editor Window"},
    {4, L"Editor"},         {5, L"editor"},         {6, L"no text because no response"},
};

TEST(FindByTitle, ExactTitleFirstThenBeginningOrEnd) {
    // The whole list is searched for the exact title before a beginning or end counts, so Editor
    // gives 4 although 1 and 2 come earlier. The empty title needs its own refusal, since every
    // title begins with it.
    struct Case {
        const wchar_t* title;
        std::uintptr_t expected;
    } cases[] = {
        {L"Editor", 4},                // exact beats the earlier window that begins with it
        {L"a.txt", 1},                 // ends with it, first in Z order
        {L"My Editor", 3},             // begins with it
        {L"Window", 3},                // ends with it
        {L"Editor Win", 0},            // only in the middle
        {L"EDITOR", 0},                // case-sensitive
        {L"editor", 5},     {L"", 0},  // names no window
        {L"Report", 0},                // a hung window's text does not match other titles
        {L"response", 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindByTitle(kWindows, c.title), c.expected)
            << testing::PrintToString(std::wstring(c.title));
}

TEST(CollectByTitle, BeginningOrEndInZOrderUpToTheCapacity) {
    EXPECT_EQ(CollectByTitle(kWindows, L"Editor", 20), (std::vector<std::uintptr_t>{1, 2, 4}));
    EXPECT_EQ(CollectByTitle(kWindows, L"Editor", 2), (std::vector<std::uintptr_t>{1, 2}));
    EXPECT_TRUE(CollectByTitle(kWindows, L"Editor", 0).empty());
    EXPECT_TRUE(CollectByTitle(kWindows, L"Editor Win", 20).empty());
    // Unlike FindByTitle, an empty title takes every window.
    EXPECT_EQ(CollectByTitle(kWindows, L"", 20), (std::vector<std::uintptr_t>{1, 2, 3, 4, 5, 6}));
}

TEST(FindNewByTitle, SkipsTheWindowsOfTheSnapshot) {
    std::vector<TitledWindow> windows = {{7, L"Other"}, {1, L"Report - Viewer"}, {2, L"Old Report"}};
    // The snapshot has to be taken before the new window appears, since a window listed in it is
    // passed over by the search.
    std::vector<std::uintptr_t> snapshot = WindowsContainingTitle(windows, L"Report");
    EXPECT_EQ(snapshot, (std::vector<std::uintptr_t>{1, 2}));
    EXPECT_EQ(FindNewByTitle(windows, L"Report", snapshot), 0u) << "only the two old windows exist";

    // The word stands in the middle of this title, where the beginning-or-end rule of FindByTitle
    // would miss it.
    windows.push_back({3, L"The Report (new)"});
    EXPECT_EQ(FindNewByTitle(windows, L"Report", snapshot), 3u) << "contained anywhere in the title";
    EXPECT_EQ(FindNewByTitle(windows, L"report", snapshot), 0u) << "case-sensitive";
    EXPECT_EQ(FindNewByTitle(windows, L"Report", {}), 1u) << "without a snapshot the first one counts";
}

}  // namespace
