// The bar getting out of the way and coming back, as a person sees it: reduced to the line at
// the top edge, sliding, fading, the hole under Shift, and the timed save while away.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

constexpr int kBarHeight = 20;  // ButH_id 0

std::string Settings(const std::string& options, int buttons = 3) {
    std::string s = std::string(kSettingsHeader) + "\r\n\r\n";
    for (int i = 0; i < buttons; ++i)
        s += "[Button]\r\nDesc=B" + std::to_string(i) +
             "\r\nPath=%WINDIR%\\notepad.exe\r\nWrkDir=\r\nIcon=**1\r\nActivate=0\r\nTitle=\r\nStyle="
             "1\r\nHotkey=0\r\n\r\n";
    return s + "\r\n[Settings]\r\n\r\nW4Idle=0\r\nLineColor=0\r\n" + options + "\r\n";
}

struct Alpha {
    bool layered = false;
    BYTE alpha = 0;
};
Alpha LayeredAlpha(HWND bar) {
    Alpha a;
    DWORD flags = 0;
    COLORREF key = 0;
    a.layered = (GetWindowLongPtrW(bar, GWL_EXSTYLE) & WS_EX_LAYERED) != 0 &&
                GetLayeredWindowAttributes(bar, &key, &a.alpha, &flags) && (flags & LWA_ALPHA);
    return a;
}

bool IsReduced(HWND bar) {
    auto r = WindowRect(bar);
    return r && r->top == -kBarHeight && r->bottom == 1;
}
bool IsShown(HWND bar) {
    auto r = WindowRect(bar);
    return r && r->top == 0 && r->bottom == kBarHeight;
}

void KeyShift(bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_SHIFT;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}

class QikoShowHide : public QikoTest {
protected:
    HWND StartWith(const std::string& settings) {
        HWND bar = StartVisibleBar(settings, folder, qiko);
        Sleep(300);
        return bar;
    }
    void TearDown() override {
        KeyShift(false);
        if (qiko) {
            EXPECT_TRUE(qiko->CloseBar());
        }
        QikoTest::TearDown();
    }
    // Where the pointer touches the reduced bar's line, or lies on the shown bar.
    static POINT OnLine(HWND bar) { return {WindowRect(bar)->left + 5, 0}; }
    static POINT OnBar(HWND bar) { return {WindowRect(bar)->left + 30, 10}; }

    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
};

TEST_F(QikoShowHide, LeavingTheBarLeavesOnlyTheLineAndTouchingItBringsTheBarBack) {
    HWND bar = StartWith(Settings("AutoRed=1\r\nSoftRed=0\r\n"));
    ASSERT_NE(bar, nullptr);
    // A bar that reduces itself starts reduced.
    ASSERT_TRUE(WaitUntil([bar] { return IsReduced(bar); }, 3000)) << "top " << WindowRect(bar)->top;

    const POINT line = OnLine(bar);
    ASSERT_TRUE(MovePointer(line.x, line.y));
    ASSERT_TRUE(WaitUntil([bar] { return IsShown(bar); }, 2000)) << "the line did not bring the bar back";
    // The pointer rests on the bar: it stays.
    const POINT on = OnBar(bar);
    ASSERT_TRUE(MovePointer(on.x, on.y));
    Sleep(1200);
    EXPECT_TRUE(IsShown(bar)) << "the bar hid itself under the pointer";

    // The delay runs from the last move over the bar.
    ASSERT_TRUE(MovePointer(on.x + 1, on.y));
    const DWORD lastMove = GetTickCount();
    PointerAway();
    ASSERT_TRUE(WaitUntil([bar] { return IsReduced(bar); }, 3000)) << "the bar did not hide";
    const DWORD took = GetTickCount() - lastMove;
    EXPECT_GE(took, 600u) << "hid before the pointer had been away for the reduce delay";
    EXPECT_LE(took, 1200u);
    Sleep(200);
    Screenshot(L"reduced");

    // On the screen: the line in the bar's background colour at y 0, nothing of it below.
    const RECT r = *WindowRect(bar);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int lineHits = 0, belowHits = 0;
    for (int x = r.left; x < r.right; x += 4) {
        lineHits += ScreenPixel(x, 0) == face;
        belowHits += ScreenPixel(x, 1) == face || ScreenPixel(x, 10) == face;
    }
    const int samples = (r.right - r.left + 3) / 4;
    EXPECT_EQ(lineHits, samples);
    EXPECT_EQ(belowHits, 0);

    // Touching the line again brings it back, once more.
    ASSERT_TRUE(MovePointer(line.x + 10, 0));
    EXPECT_TRUE(WaitUntil([bar] { return IsShown(bar); }, 2000));
}

// Samples the window's top as fast as the test can while the bar moves.
std::vector<LONG> SampleTops(HWND bar, DWORD forMs) {
    std::vector<LONG> tops;
    const DWORD begin = GetTickCount();
    while (GetTickCount() - begin < forMs) {
        if (auto r = WindowRect(bar))
            if (tops.empty() || tops.back() != r->top) tops.push_back(r->top);
    }
    return tops;
}

TEST_F(QikoShowHide, SoftReduceSlidesOnePixelAtATime) {
    HWND bar = StartWith(Settings("AutoRed=1\r\nSoftRed=1\r\n"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitUntil([bar] { return IsReduced(bar); }, 3000));

    const POINT line = OnLine(bar);
    ASSERT_TRUE(MovePointer(line.x, line.y));
    const std::vector<LONG> down = SampleTops(bar, 600);
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.back(), 0);
    // Down one pixel at a time: every sampled top below the last, no top outside -20 ... 0.
    EXPECT_TRUE(std::is_sorted(down.begin(), down.end())) << "the slide went back up";
    EXPECT_GE(*std::min_element(down.begin(), down.end()), -kBarHeight);
    EXPECT_GE(down.size(), 8u) << "the bar jumped instead of sliding (" << down.size() << " tops seen)";

    const POINT on = OnBar(bar);
    ASSERT_TRUE(MovePointer(on.x, on.y));
    Sleep(300);
    PointerAway();
    const std::vector<LONG> up = SampleTops(bar, 1800);
    ASSERT_FALSE(up.empty());
    EXPECT_EQ(up.back(), -kBarHeight);
    EXPECT_TRUE(std::is_sorted(up.rbegin(), up.rend())) << "the slide went back down";
    EXPECT_GE(up.size(), 8u) << "the bar jumped instead of sliding (" << up.size() << " tops seen)";
    // The slide stops two pixels short; the last step is the jump to the reduced place.
    std::set<LONG> seen(up.begin(), up.end());
    EXPECT_FALSE(seen.count(-kBarHeight + 1)) << "the slide went on to -19";
    for (LONG t : up) EXPECT_TRUE(t == 0 || t == -kBarHeight || (t <= -1 && t >= -(kBarHeight - 2))) << t;
    EXPECT_TRUE(IsReduced(bar));
}

struct FadeCase {
    int idx;
    BYTE faded;
    bool reducedWhenFaded;
};

TEST_F(QikoShowHide, FadeOutGoesToTheChosenTransparencyAndBackIn) {
    const FadeCase cases[] = {{1, 127, false}, {3, 10, true}};
    for (const FadeCase& c : cases) {
        SCOPED_TRACE("TransparencyIdx " + std::to_string(c.idx));
        HWND bar = StartWith(Settings("AutoRed=2\r\nTransparencyIdx=" + std::to_string(c.idx) + "\r\n"));
        ASSERT_NE(bar, nullptr);
        // The first show is already faded.
        ASSERT_TRUE(
            WaitUntil([&] { return LayeredAlpha(bar).layered && LayeredAlpha(bar).alpha == c.faded; }, 3000))
            << "alpha " << int(LayeredAlpha(bar).alpha);
        EXPECT_EQ(IsReduced(bar), c.reducedWhenFaded);
        if (!c.reducedWhenFaded) Screenshot(L"faded");

        // Over the bar (or on the line of an invisible one): opaque and shown.
        const POINT p = c.reducedWhenFaded ? OnLine(bar) : OnBar(bar);
        ASSERT_TRUE(MovePointer(p.x, p.y));
        if (c.reducedWhenFaded) {
            ASSERT_TRUE(WaitUntil([bar] { return IsShown(bar); }, 2000));
            const POINT on = OnBar(bar);
            ASSERT_TRUE(MovePointer(on.x, on.y));
        }
        EXPECT_TRUE(WaitUntil([bar] { return LayeredAlpha(bar).alpha == 255; }, 2000))
            << "alpha " << int(LayeredAlpha(bar).alpha);
        EXPECT_TRUE(IsShown(bar));

        PointerAway();
        EXPECT_TRUE(WaitUntil([&] { return LayeredAlpha(bar).alpha == c.faded; }, 3000))
            << "alpha " << int(LayeredAlpha(bar).alpha);
        EXPECT_TRUE(WaitUntil([&] { return IsReduced(bar) == c.reducedWhenFaded; }, 1000));
        EXPECT_TRUE(qiko->CloseBar());
        qiko.reset();
    }
}

bool RegionHoldsPoint(HWND bar, int x, int y, bool& hasRegion) {
    UniqueRegion rgn(CreateRectRgn(0, 0, 0, 0));
    const int kind = GetWindowRgn(bar, rgn.get());
    hasRegion = kind != ERROR && kind != NULLREGION;
    return !hasRegion || PtInRegion(rgn.get(), x, y);
}

TEST_F(QikoShowHide, HoldingShiftOpensAHoleAtThePointerThatClosesOnRelease) {
    HWND bar = StartWith(Settings("AutoRed=0\r\nHole=1\r\n", 8));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitUntil([bar] { return IsShown(bar); }, 3000));
    const RECT r = *WindowRect(bar);
    const int px = 80, py = 10;  // window coordinates
    ASSERT_TRUE(MovePointer(r.left + px, r.top + py));
    ASSERT_TRUE(MovePointer(r.left + px + 1, r.top + py));
    Sleep(150);
    bool hasRegion = false;
    EXPECT_TRUE(RegionHoldsPoint(bar, px + 1, py, hasRegion)) << "a hole without Shift";

    KeyShift(true);
    const bool opened = WaitUntil(
        [&] {
            bool has = false;
            return !RegionHoldsPoint(bar, px + 1, py, has) && has;
        },
        1500);
    EXPECT_TRUE(opened) << "no hole under the pointer";
    Sleep(200);  // grown to full size
    // An ellipse of 87 x 29 around the pointer: open near it, closed far from it.
    EXPECT_FALSE(RegionHoldsPoint(bar, px + 1 + 30, py, hasRegion));
    EXPECT_FALSE(RegionHoldsPoint(bar, px + 1 - 30, py, hasRegion));
    EXPECT_TRUE(RegionHoldsPoint(bar, px + 1 + 50, py, hasRegion));
    EXPECT_TRUE(RegionHoldsPoint(bar, px + 1 - 50, py, hasRegion));
    Screenshot(L"hole");

    // The hole follows the pointer.
    ASSERT_TRUE(MovePointer(r.left + px + 41, r.top + py));
    EXPECT_TRUE(WaitUntil([&] { return !RegionHoldsPoint(bar, px + 41, py, hasRegion); }, 1000));
    EXPECT_TRUE(WaitUntil([&] { return RegionHoldsPoint(bar, px + 1 - 30, py, hasRegion); }, 1000));

    KeyShift(false);
    const DWORD released = GetTickCount();
    EXPECT_TRUE(WaitUntil([&] { return RegionHoldsPoint(bar, px + 41, py, hasRegion); }, 1000))
        << "the hole stayed after Shift was released";
    EXPECT_LE(GetTickCount() - released, 400u);
}

TEST_F(QikoShowHide, ChangedSettingsAreWrittenAboutASecondLaterOnlyWhileThePointerIsAway) {
    // A face colour that is not the system's: the first show notes the real one, a change to save.
    const std::string original = Settings("AutoRed=0\r\nLastColor3DFace=1\r\nLastBitsPerPixel=0\r\n");
    folder = MakeFolder({true, original});
    ASSERT_TRUE(folder);
    // The pointer waits where the bar will be: nothing may be written while it is there.
    ASSERT_TRUE(MovePointer(ScreenWidth() - BarRightGap() - 5, 10));
    qiko = QikoProcess::Start(*folder);
    ASSERT_TRUE(qiko);
    HWND bar = qiko->WaitForShownBar();
    ASSERT_NE(bar, nullptr);
    Sleep(2500);
    EXPECT_EQ(folder->ReadBytes(L"qiko.ini"), original) << "written while the pointer was on the bar";

    PointerAway();
    const DWORD away = GetTickCount();
    ASSERT_TRUE(WaitUntil([&] { return folder->ReadBytes(L"qiko.ini") != original; }, 3000))
        << "the change was not written";
    EXPECT_LE(GetTickCount() - away, 1600u);
    const auto written = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->find("LastColor3DFace=1\r\n"), std::string::npos) << *written;
    EXPECT_NE(written->find("LastColor3DFace="), std::string::npos) << *written;
}

}  // namespace
}  // namespace e2e
