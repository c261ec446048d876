// Clicks on the bar of the real qiko.exe, with the pointer and the mouse buttons as a person
// uses them: recorder copies in the program folder write down every start.
#include "e2e_support.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

// Slot() lays the row out from y 0 with these sizes, so every click target and pixel check relies
// on the bar sitting at the top of the screen and being drawn at exactly these measures.
constexpr int kBarHeight = 20;  // ButH_id 0
constexpr int kButWidth = 22;
constexpr int kButWidthFlat = 21;
// A separator keeps this width in both looks; only the buttons shrink from 22 to 21 pixels when
// the bar is flat.
constexpr int kSeparatorWidth = 12;

// The rows fill this by position, so the order of the fields matters: {"Activating", "first.exe",
// 1} sets activate and leaves icon at 2.
struct Button {
    std::string desc;
    std::string program;  // recorder copy in the program folder; empty for a separator
    int activate = 0;
    int icon = 2;  // built-in icon number
};

// Builds the settings text with one [Button] section per entry, in row order. {"First",
// "first.exe"} gives Path=%QIKO%\first.exe, Icon=**2 and Activate=0, while a separator gets an
// empty Path and Icon=**0.
std::string Settings(const std::vector<Button>& buttons, const std::string& options) {
    std::string s = std::string(kSettingsHeader) + "\r\n\r\n";
    for (const Button& b : buttons) {
        const std::string path = b.program.empty() ? "" : "%QIKO%\\" + b.program;
        s += "[Button]\r\nDesc=" + b.desc + "\r\nPath=" + path + "\r\nWrkDir=%QIKO%\r\nIcon=**" +
             std::to_string(b.program.empty() ? 0 : b.icon) + "\r\nActivate=" + std::to_string(b.activate) +
             "\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
    }
    // The options go in unchanged after the fixed keys, so a caller that passes several must put
    // \r\n between them, as in "ToolTip=0\r\nButFlat=1".
    return s + "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\n" + options + "\r\n";
}

// The usual row: two programs, a separator, a third program, then the main-menu slot.
const std::vector<Button> kRow{{"First", "first.exe"}, {"Second", "second.exe"}, {"-", ""}, {"Third", "third.exe"}};

// Counts line feeds, so a last line still without its line feed does not count: "a\nb" gives 1.
// Absent bytes give 0, which lets a caller poll before anything has been written.
int CountLines(const std::optional<std::string>& bytes) {
    if (!bytes) return 0;
    int n = 0;
    for (char c : *bytes) n += c == '\n';
    return n;
}

struct TooltipSeen {
    bool visible = false;
    std::wstring text;
};

class QikoClicks : public QikoTest {
protected:
    // Prepares the folder, the recorder copies and the environment, then starts the bar and waits
    // until it can be measured. It returns null if any of this fails, so tests assert on the
    // result before they use Slot() or Runs().
    HWND StartWith(const std::vector<Button>& buttons, const std::string& options) {
        folder = MakeFolder({true, Settings(buttons, options)});
        if (!folder) return nullptr;
        const std::wstring recorder = WindowsPath(QIKO_RECORDER_EXE);
        for (const Button& b : buttons) {
            if (b.program.empty()) continue;
            // Widens byte by byte, which is right only for ASCII program names.
            const std::wstring program(b.program.begin(), b.program.end());
            // FALSE allows overwriting, so several buttons may name the same program; the
            // scrolling test gives first.exe to its whole row.
            if (!CopyFileW(recorder.c_str(), folder->File(program).c_str(), FALSE)) {
                ADD_FAILURE() << "recorder could not be copied from " << QIKO_RECORDER_EXE;
                return nullptr;
            }
        }
        // The recorders write beside themselves and end at once unless a test asks otherwise.
        SetEnvironmentVariableW(L"QIKO_RECORDER_OUT", nullptr);
        SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", nullptr);
        // A test that wants the recorders to keep running must set stay before it calls StartWith;
        // later changes do not reach the started program.
        if (!stay.empty()) SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", stay.c_str());
        // Every start is counted in <program>.rec.runs.
        SetEnvironmentVariableW(L"QIKO_RECORDER_RUNS", L"1");
        // The pointer leaves before the start, so that no hover happens until a test asks for one.
        // The tooltip and flat-frame tests check the state before the first hover.
        PointerAway();
        qiko = QikoProcess::Start(*folder);
        // A running process has its own copy of the environment, so removing the variables here
        // affects only what this test process starts later.
        SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", nullptr);
        SetEnvironmentVariableW(L"QIKO_RECORDER_RUNS", nullptr);
        if (!qiko) return nullptr;
        HWND bar = qiko->WaitForShownBar();
        if (bar) WaitForBarDrawn(bar);
        Sleep(300);
        // Taken only after the bar has been drawn and has had time to settle, since Slot() derives
        // every position from this one reading.
        if (bar) barRect = *WindowRect(bar);
        return bar;
    }
    // Runs even when an assertion ended the test halfway, possibly with the mouse button or Shift
    // still down. Both are released first, so that neither disturbs closing the bar or the next
    // test.
    void TearDown() override {
        MouseButtonUp(MouseButton::Left);
        KeyUp(VK_SHIFT);
        // Empty when the start failed or when the test has already closed the bar itself, as the
        // tooltip test does.
        if (qiko) {
            PointerAway();
            EXPECT_TRUE(qiko->CloseBar());
        }
        // Posting does not wait for an answer, so a recorder that is slow to react cannot hold up
        // the teardown.
        for (HWND w : recorderWindows) PostMessageW(w, WM_CLOSE, 0, 0);
        QikoTest::TearDown();
    }

    // Reads, for example, first.exe.rec.runs and takes each line as one start. It needs folder to
    // be set, so it may be called only after a successful StartWith.
    int Runs(const char* program) const {
        const std::string name = std::string(program) + ".rec.runs";
        return CountLines(folder->ReadBytes(std::wstring(name.begin(), name.end())));
    }
    int AllRuns() const { return Runs("first.exe") + Runs("second.exe") + Runs("third.exe"); }
    // Returns as soon as n starts are reached, so it does not notice extra ones. Tests that need
    // an exact count sleep afterwards and compare Runs() again.
    bool WaitForRuns(const char* program, int n, DWORD timeoutMs = 5000) const {
        return WaitUntil([&] { return Runs(program) >= n; }, timeoutMs);
    }

    // Slot i of kRow in screen coordinates, the right edge excluded.
    RECT Slot(int i, int width = kButWidth) const {
        int left = barRect.left;
        // With the bar's left edge at 0, slot 3 begins at 22 + 22 + 12 = 56 and ends at 78. The
        // flat width of 21 moves its start to 54.
        for (int k = 0; k < i; ++k) left += kRow[static_cast<std::size_t>(k)].desc == "-" ? kSeparatorWidth : width;
        // Index 4 is the main-menu slot, one past the end of kRow. The size check keeps it from
        // being looked up there and gives it a button's width; larger indexes are not valid.
        const int w = i < static_cast<int>(kRow.size()) && kRow[static_cast<std::size_t>(i)].desc == "-"
                          ? kSeparatorWidth
                          : width;
        return RECT{left, 0, left + w, kBarHeight};
    }
    static POINT Middle(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Aims with the normal button width, so it fits bars without ButFlat; PointAt takes the width
    // as a parameter for the flat ones.
    bool ClickSlot(int i, MouseButton button = MouseButton::Left, unsigned modifiers = kNoModifier) const {
        const POINT p = Middle(Slot(i));
        return Click(p.x, p.y, button, modifiers);
    }
    bool PointAt(int i, int width = kButWidth) const {
        const POINT p = Middle(Slot(i, width));
        return MovePointer(p.x, p.y);
    }
    // The screen's pixels of slot i once they have settled to what pred wants.
    bool SlotLooks(int i, const std::vector<COLORREF>& pixels, bool same, DWORD timeoutMs = 2000) const {
        // With same false it waits for any difference from the picture, with same true for an
        // exact match. A wait for a match can succeed on its first look, before the bar has
        // reacted.
        return WaitUntil([&] { return (ScreenArea(Slot(i)) == pixels) == same; }, timeoutMs);
    }

    // Declared before qiko and therefore destroyed after it, so the folder object outlives the one
    // for the program started from it.
    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
    RECT barRect{};
    std::wstring stay;
    // Windows of recorders kept alive through stay. The test fills this in, and TearDown closes
    // them.
    std::vector<HWND> recorderWindows;
};

TEST_F(QikoClicks, LeftClickRunsTheItemOnceAndTheFocusStaysWithTheUserProgram) {
    auto user = MakeUserWindow(200, 200, 400, 300);
    ASSERT_TRUE(user);
    SetForegroundWindow(user.get());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user.get(); }, 3000));
    HWND bar = StartWith(kRow, "ToolTip=0");
    ASSERT_NE(bar, nullptr);
    // Starting the bar may have changed the foreground window, so the user's window is put in
    // front again before the click that must not move the focus.
    SetForegroundWindow(user.get());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user.get(); }, 3000));

    ASSERT_TRUE(ClickSlot(0));
    ASSERT_TRUE(WaitForRuns("first.exe", 1)) << "the click did not run the button's item";
    // A second start would come late, so the count is read again after a pause instead of right
    // after the first one is seen.
    Sleep(1000);
    EXPECT_EQ(Runs("first.exe"), 1) << "one click ran the item more than once";
    EXPECT_EQ(Runs("second.exe") + Runs("third.exe"), 0);
    const std::string record = folder->ReadBytes(L"first.exe.rec").value_or("");
    EXPECT_NE(record.find("first.exe"), std::string::npos) << record;
    EXPECT_EQ(GetForegroundWindow(), user.get()) << "the click took the focus from the user's program";

    // The separator and the main-menu slot run nothing and leave the focus where it is.
    ASSERT_TRUE(ClickSlot(2));
    // Longer than the 400 ms in which a further click is dropped, so the next click is judged by
    // its slot and not by its timing.
    Sleep(600);
    ASSERT_TRUE(ClickSlot(4));
    Sleep(1000);
    EXPECT_EQ(AllRuns(), 1) << "a click on the separator or the main-menu slot ran an item";
    EXPECT_EQ(GetForegroundWindow(), user.get());

    ASSERT_TRUE(ClickSlot(3));
    EXPECT_TRUE(WaitForRuns("third.exe", 1));
    Sleep(500);
    EXPECT_EQ(GetForegroundWindow(), user.get());
}

TEST_F(QikoClicks, ASecondClickWithin400MsIsDroppedButALaterOneRuns) {
    HWND bar = StartWith(kRow, "ToolTip=0");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PointAt(0));
    ASSERT_TRUE(ClickSlot(0));
    Sleep(300);
    ASSERT_TRUE(ClickSlot(0));
    ASSERT_TRUE(WaitForRuns("first.exe", 1));
    // Gives the second click time to show an unwanted start, and puts the third click well outside
    // the 400 ms.
    Sleep(1500);
    EXPECT_EQ(Runs("first.exe"), 1) << "two clicks 300 ms apart ran the item twice";

    ASSERT_TRUE(ClickSlot(0));
    EXPECT_TRUE(WaitForRuns("first.exe", 2)) << "a click well after the last run was dropped too";
}

TEST_F(QikoClicks, ReleasingOnTheNextButtonRunsNothingAndLeavesBothUnpressed) {
    HWND bar = StartWith(kRow, "ToolTip=0");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PointAt(0));
    Sleep(200);
    // Both pictures are taken with the pointer already on the first button, so the later
    // differences come from pressing and not from arriving there.
    const auto first = ScreenArea(Slot(0)), second = ScreenArea(Slot(1));
    ASSERT_FALSE(first.empty());

    ASSERT_TRUE(MouseButtonDown());
    EXPECT_TRUE(SlotLooks(0, first, false)) << "the pressed button does not look pressed";
    Screenshot(L"pressed");
    ASSERT_TRUE(PointAt(1));
    EXPECT_TRUE(SlotLooks(0, first, true)) << "leaving the pressed button did not draw it unpressed";
    EXPECT_TRUE(SlotLooks(1, second, true)) << "the button under the held pointer was drawn pressed";
    ASSERT_TRUE(MouseButtonUp());
    Sleep(1000);
    EXPECT_EQ(AllRuns(), 0) << "releasing on another button ran an item";
    // The match above may have been seen before a late redraw, so both slots are compared once
    // more after the release has had a second to take effect.
    EXPECT_EQ(ScreenArea(Slot(0)), first);
    EXPECT_EQ(ScreenArea(Slot(1)), second);
}

TEST_F(QikoClicks, LeavingWithTheButtonHeldAndComingBackPressesAgainAndRuns) {
    HWND bar = StartWith(kRow, "ToolTip=0");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PointAt(1));
    Sleep(200);
    const auto normal = ScreenArea(Slot(1));
    ASSERT_TRUE(MouseButtonDown());
    ASSERT_TRUE(SlotLooks(1, normal, false));
    // Captured only once the slot differs from its normal look, so it can serve as the reference
    // for the button going down again.
    const auto pressed = ScreenArea(Slot(1));

    // Below the bar the button comes up; back over it, it goes down again.
    const POINT p = Middle(Slot(1));
    ASSERT_TRUE(MovePointerByInput(p.x, kBarHeight + 40));
    EXPECT_TRUE(SlotLooks(1, normal, true)) << "the held button stayed pressed with the pointer away";
    ASSERT_TRUE(MovePointerByInput(p.x, p.y));
    EXPECT_TRUE(SlotLooks(1, pressed, true)) << "coming back did not draw the button pressed again";
    ASSERT_TRUE(MouseButtonUp());
    EXPECT_TRUE(WaitForRuns("second.exe", 1)) << "releasing over the button did not run its item";
    EXPECT_TRUE(SlotLooks(1, normal, true));

    // Released away from the bar, the held button runs nothing.
    Sleep(500);
    ASSERT_TRUE(MouseButtonDown());
    // Makes sure the press was taken. Without it, the check that nothing ran would also pass if
    // the button had never gone down.
    ASSERT_TRUE(SlotLooks(1, normal, false));
    ASSERT_TRUE(MovePointerByInput(p.x, kBarHeight + 40));
    ASSERT_TRUE(MouseButtonUp());
    Sleep(1000);
    EXPECT_EQ(Runs("second.exe"), 1) << "releasing below the bar ran the item";
}

TEST_F(QikoClicks, RightClickAndShiftAtTheReleaseStartAnotherInstanceOfARunningProgram) {
    stay = L"60000";
    // Slot() measures with kRow, yet slot 0 still fits this one-button row, because its place
    // depends only on the bar's left edge and the width of a normal button.
    const std::vector<Button> row{{"Activating", "first.exe", 1}};
    HWND bar = StartWith(row, "ToolTip=0");
    ASSERT_NE(bar, nullptr);
    // Walks the top-level windows of this class, each search continuing after the last one found.
    // It sees recorders from any process, so a leftover one would break the wait for exactly one
    // window.
    auto recorders = [] {
        std::vector<HWND> found;
        for (HWND w = FindWindowW(L"QikoRecorderWindow", nullptr); w;
             w = FindWindowExW(nullptr, w, L"QikoRecorderWindow", nullptr))
            found.push_back(w);
        return found;
    };

    ASSERT_TRUE(ClickSlot(0));
    ASSERT_TRUE(WaitForRuns("first.exe", 1));
    // A recorded start does not yet mean there is a window, and the next click needs one to bring
    // forward.
    ASSERT_TRUE(WaitUntil([&] { return recorders().size() == 1; }, 5000));
    // Stored at once, so that TearDown can close this recorder even if a later assertion ends the
    // test.
    recorderWindows = recorders();
    Sleep(600);

    // A plain click brings the running program forward instead of starting it again.
    ASSERT_TRUE(ClickSlot(0));
    Sleep(1500);
    EXPECT_EQ(Runs("first.exe"), 1) << "the item asks to activate the running program";

    ASSERT_TRUE(ClickSlot(0, MouseButton::Right));
    EXPECT_TRUE(WaitForRuns("first.exe", 2)) << "a right click did not start a new instance";
    Sleep(600);

    // Shift pressed while the button is held: the release starts a new instance too.
    ASSERT_TRUE(MouseButtonDown());
    Sleep(100);
    ASSERT_TRUE(KeyDown(VK_SHIFT));
    Sleep(100);
    // The mouse button must come up before Shift does, since it is the key's state at the release
    // that is tested. The pointer still rests on the slot from the right click.
    ASSERT_TRUE(MouseButtonUp());
    ASSERT_TRUE(KeyUp(VK_SHIFT));
    EXPECT_TRUE(WaitForRuns("first.exe", 3)) << "Shift at the release did not start a new instance";
    Sleep(500);
    // Collected again to include the instances started by the right click and the Shift release.
    recorderWindows = recorders();

    // Shift held from the press is the item editor's click, which runs nothing.
    ASSERT_TRUE(ClickSlot(0, MouseButton::Left, kShift));
    Sleep(1500);
    EXPECT_EQ(Runs("first.exe"), 3) << "a Shift click ran the item";
}

TEST_F(QikoClicks, CtrlAndShiftClicksRunNothingAndHandTheFocusBack) {
    auto user = MakeUserWindow(200, 200, 400, 300);
    ASSERT_TRUE(user);
    HWND bar = StartWith(kRow, "ToolTip=0");
    ASSERT_NE(bar, nullptr);
    SetForegroundWindow(user.get());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user.get(); }, 3000));
    const auto normal = ScreenArea(Slot(0));
    struct Case {
        const char* what;
        int slot;
        MouseButton button;
        unsigned modifiers;
    };
    // The editor's, the context menu's and the main menu's clicks: the bar takes the front for
    // them and gives it back once the menu they open is clicked away.
    for (const Case& c : {Case{"Ctrl+left", 0, MouseButton::Left, kCtrl},
                          Case{"Ctrl+right", 0, MouseButton::Right, kCtrl},
                          Case{"Shift+right", 0, MouseButton::Right, kShift},
                          Case{"Shift on the main-menu slot", 4, MouseButton::Left, kShift}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ClickSlot(c.slot, c.button, c.modifiers));
        Sleep(400);
        if (!OpenMenus().empty()) HeldClick(400, 400);
        // Ctrl+left opens the item editor: it is cancelled as a person would.
        HWND editor = nullptr;
        if (c.button == MouseButton::Left && c.modifiers == kCtrl) {
            EXPECT_TRUE(WaitUntil(
                [&] { return (editor = FindWindowW(L"#32770", L"Edit Item")) || (editor = FindWindowW(L"#32770", L"Bearbeiten")); },
                3000))
                << "no item editor";
            if (editor) PressButton(editor, IDCANCEL);
        }
        EXPECT_TRUE(WaitUntil([] { return OpenMenus().empty(); }, 3000)) << "the menu stayed open";
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user.get(); }, 3000))
            << "the focus did not come back to the user's program";
        EXPECT_TRUE(SlotLooks(0, normal, true)) << "the slot stayed pressed";
        Sleep(600);
    }
    EXPECT_EQ(AllRuns(), 0) << "a modifier click ran an item";
    // The bar still takes plain clicks afterwards.
    ASSERT_TRUE(ClickSlot(0));
    EXPECT_TRUE(WaitForRuns("first.exe", 1));
}

TEST_F(QikoClicks, TooltipNamesTheButtonIsOffOverASeparatorAndNamesTheMenuSlot) {
    struct Case {
        const char* language;
        const wchar_t* menu;
    };
    // Each language needs its own start, so the body ends by closing the bar and emptying qiko
    // before the next round.
    for (const Case& c : {Case{"ForcedLanguage=2", L" Menu "}, Case{"ForcedLanguage=1", L" Men\u00FC "}}) {
        SCOPED_TRACE(c.language);
        HWND bar = StartWith(kRow, std::string("ToolTip=1\r\n") + c.language);
        ASSERT_NE(bar, nullptr);
        // The start leaves the common controls alone: the first hover makes the tooltip.
        EXPECT_EQ(HasModule(qiko->Id(), L"user32.dll"), true) << "the module list is not read";
        EXPECT_EQ(HasModule(qiko->Id(), L"comctl32.dll"), false) << "the start loaded the common controls";
        EXPECT_EQ(TooltipOf(qiko->Id()), nullptr) << "a tooltip before any hover";
        HWND tip = nullptr;
        auto showing = [&](const std::wstring& text) {
            return WaitUntil(
                [&] {
                    // The window is looked up until it exists and then kept in tip, which the
                    // checks after the first hover go on using.
                    if (!tip) tip = TooltipOf(qiko->Id());
                    return tip && IsWindowVisible(tip) && TooltipText(tip, qiko->Id()) == text;
                },
                4000);
        };

        // One move onto a slot and a rest bring the first tooltip up.
        ASSERT_TRUE(PointAt(1));
        EXPECT_TRUE(showing(L" Second ")) << "text now: "
                                          << (tip ? testing::PrintToString(TooltipText(tip, qiko->Id())) : "no tooltip");
        // The expectation above does not end the test, so this stops it before a null tip reaches
        // the calls below.
        ASSERT_NE(tip, nullptr) << "no tooltip at the first hover";
        EXPECT_EQ(HasModule(qiko->Id(), L"comctl32.dll"), true);
        Screenshot(L"tooltip");
        ASSERT_TRUE(PointAt(2));
        Sleep(1500);
        EXPECT_FALSE(IsWindowVisible(tip)) << "the tooltip shows over a separator";
        ASSERT_TRUE(PointAt(4));
        EXPECT_TRUE(showing(c.menu)) << "text now: " << testing::PrintToString(TooltipText(tip, qiko->Id()));
        ASSERT_TRUE(PointAt(0));
        EXPECT_TRUE(showing(L" First "));

        PointerAway();
        ASSERT_TRUE(qiko->CloseBar());
        qiko.reset();
    }
}

TEST_F(QikoClicks, FlatHoverFrameFollowsThePointerAndGoesWhenItLeaves) {
    HWND bar = StartWith(kRow, "ToolTip=0\r\nButFlat=1");
    ASSERT_NE(bar, nullptr);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // With equal colours a raised slot could not be told from a flat one, and the checks below
    // would mean nothing.
    ASSERT_NE(face, light);
    // The raised frame's top-left corner is light; a flat slot shows face there.
    auto raised = [&](int i) {
        const RECT r = Slot(i, kButWidthFlat);
        // Samples the top row at the corner and 10 pixels further in, so the light has to run
        // along the edge. For slot 3 these are 54 and 64 pixels from the bar's left.
        return ScreenPixel(r.left, 0) == light && ScreenPixel(r.left + 10, 0) == light;
    };
    auto flat = [&](int i) {
        const RECT r = Slot(i, kButWidthFlat);
        return ScreenPixel(r.left + 10, 0) == face;
    };
    ASSERT_TRUE(flat(0) && flat(1) && flat(3)) << "a slot carries a frame before the pointer came";

    ASSERT_TRUE(PointAt(0, kButWidthFlat));
    EXPECT_TRUE(WaitUntil([&] { return raised(0); }, 2000)) << "no frame under the pointer";
    Screenshot(L"hover");
    ASSERT_TRUE(PointAt(3, kButWidthFlat));
    // Both must hold in the same look, so a moment with two framed slots or with none does not
    // pass.
    EXPECT_TRUE(WaitUntil([&] { return raised(3) && flat(0); }, 2000)) << "the frame did not follow the pointer";
    // Over the separator no slot is framed.
    ASSERT_TRUE(PointAt(2, kButWidthFlat));
    EXPECT_TRUE(WaitUntil([&] { return flat(3) && flat(0); }, 2000));
    ASSERT_TRUE(PointAt(1, kButWidthFlat));
    EXPECT_TRUE(WaitUntil([&] { return raised(1); }, 2000));

    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return flat(0) && flat(1) && flat(3); }, 2000))
        << "the frame stayed after the pointer left the bar";
    Screenshot(L"left");
}

TEST_F(QikoClicks, ARowWiderThanTheScreenScrollsWhileThePointerRestsOnAnEdge) {
    std::vector<Button> row;
    // The 20 extra buttons outweigh the rounding of the division. At 1920 pixels, 87 + 20 = 107
    // buttons take 2354 pixels, 434 more than fit.
    const int n = ScreenWidth() / kButWidth + 20;
    // The icon numbers run from 1 to 40 and then start again, so neighbouring slots always differ.
    for (int i = 0; i < n; ++i) row.push_back({"B" + std::to_string(i), "first.exe", 0, 1 + i % 40});
    HWND bar = StartWith(row, "ToolTip=0");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(barRect.left, 0) << "the row should be wider than the screen";
    // Slots differ by their icons, so that every scrolled pixel shows.
    const RECT strip{0, 0, ScreenWidth(), kBarHeight};
    const auto before = ScreenArea(strip);

    ASSERT_TRUE(MovePointer(0, 10));
    EXPECT_TRUE(WaitUntil([&] { return ScreenArea(strip) != before; }, 3000)) << "no scrolling at the left edge";
    // Lets the row move on well past the first changed pixel, so that the way back is a real
    // distance.
    Sleep(2000);
    const auto scrolledLeft = ScreenArea(strip);
    Screenshot(L"scrolled");
    ASSERT_TRUE(MovePointer(ScreenWidth() - 1, 10));
    EXPECT_TRUE(WaitUntil([&] { return ScreenArea(strip) != scrolledLeft; }, 3000))
        << "no scrolling at the right edge";
    // Resting there, the row goes back to its right end, where it started.
    EXPECT_TRUE(WaitUntil([&] { return ScreenArea(strip) == before; }, 10000))
        << "the right edge did not scroll back to the row's end";
    PointerAway();
}

}  // namespace
}  // namespace e2e
