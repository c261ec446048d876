// The bar on a display of two screens one above the other: the primary 1024 x 768 at 0,0 and a
// 1280 x 800 screen directly above it, at 0,-800. The reduced bar's rows lie above its screen's
// top edge, on the upper screen's bottom rows; there nothing of the bar may show.
#include <functional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "win/monitors.h"

namespace e2e {
namespace {

constexpr int kBarHeight = 20;  // ButH_id 0

std::string Settings(const std::string& options) {
    std::string buttons;
    for (const char* desc : {"First", "Second", "Third"})
        buttons +=
            std::string("[Button]\r\nDesc=") + desc +
            "\r\nPath=%WINDIR%\\notepad.exe\r\nWrkDir=\r\nIcon=**2\r\nActivate=0\r\nTitle=\r\nStyle=1\r\n"
            "Hotkey=0\r\n\r\n";
    return std::string(kSettingsHeader) + "\r\n\r\n" + buttons +
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nToolTip=0\r\nForcedLanguage=2\r\nAutoRed=1\r\nButFlat=0\r\n"
           "ButH_id=0\r\nSepColor=0\r\nLineColor=0\r\n" +
           options + "\r\n";
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

class QikoStacked : public QikoTest {
protected:
    void SetUp() override {
        QikoTest::SetUp();
        if (HasFatalFailure()) return;
        screens = EnumerateMonitors();
        // Numbered top to bottom: the upper screen first.
        ASSERT_EQ(screens.size(), 2u) << "this display should have two screens one above the other";
        ASSERT_EQ(screens[0].rect, (ScreenRect{0, -800, 1280, 0}));
        ASSERT_FALSE(screens[0].primary);
        ASSERT_EQ(screens[1].rect, (ScreenRect{0, 0, 1024, 768}));
        ASSERT_TRUE(screens[1].primary);
    }
    void TearDown() override {
        if (qiko) {
            EXPECT_TRUE(qiko->CloseBar());
        }
        qiko.reset();
        QikoTest::TearDown();
    }

    // The bar as the settings ask for it, once it is on the screen; null when it did not come.
    HWND StartWith(const std::string& settings) { return StartVisibleBar(settings, folder, qiko); }

    // The rows of the upper screen just above the primary's top edge, across the whole width
    // the bar can take there.
    static RECT StripAbovePrimary() { return {0, -kBarHeight, 1024, 0}; }

    // Every pixel of the strip as it was before the bar came; the number of pixels that differ.
    static int ChangedPixels(const RECT& strip, const std::vector<COLORREF>& before) {
        const std::vector<COLORREF> now = ScreenArea(strip);
        if (now.size() != before.size()) return static_cast<int>(before.size());
        int changed = 0;
        for (std::size_t i = 0; i < now.size(); ++i) changed += now[i] != before[i];
        return changed;
    }

    // Looks at the strip as often as it can until done() holds or the time is up; how many
    // looks saw it changed, and how many looks there were.
    struct Watch {
        bool done = false;
        int looks = 0, spoiled = 0;
    };
    static Watch WatchStripUntil(const RECT& strip, const std::vector<COLORREF>& before,
                                 const std::function<bool()>& done, DWORD timeoutMs) {
        Watch w;
        const ULONGLONG end = GetTickCount64() + timeoutMs;
        while (!(w.done = done()) && GetTickCount64() < end) {
            ++w.looks;
            w.spoiled += ChangedPixels(strip, before) != 0;
        }
        return w;
    }

    std::vector<MonitorFacts> screens;
    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
};

bool IsReducedAt(HWND bar, int screenTop) {
    const auto r = WindowRect(bar);
    return r && r->top == screenTop - kBarHeight && r->bottom == screenTop + 1;
}
bool IsShownAt(HWND bar, int screenTop) {
    const auto r = WindowRect(bar);
    return r && r->top == screenTop && r->bottom == screenTop + kBarHeight;
}

TEST_F(QikoStacked, TheReducedBarShowsOnlyItsLineAndNothingOnTheScreenAbove) {
    const RECT strip = StripAbovePrimary();
    const std::vector<COLORREF> before = ScreenArea(strip);
    ASSERT_FALSE(before.empty());
    for (const char* soft : {"0", "1"}) {
        SCOPED_TRACE(std::string("SoftRed=") + soft);
        HWND bar = StartWith(Settings(std::string("SoftRed=") + soft + "\r\n"));
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(WaitUntil([bar] { return IsReducedAt(bar, 0); }, 5000)) << "the bar did not reduce";
        Sleep(200);
        const RECT r = *WindowRect(bar);
        ASSERT_LT(r.left, 1024) << "the bar's rows would lie under the upper screen";
        EXPECT_EQ(ChangedPixels(strip, before), 0) << "the bar's hidden rows show on the upper screen";
        EXPECT_EQ(ScreenPixel(r.left + 5, 0), GetSysColor(COLOR_BTNFACE)) << "no line on the bar's screen";
        if (soft[0] == '1') Screenshot(L"reduced");

        // The line brings the bar back; sliding down, nothing of it appears above its screen.
        ASSERT_TRUE(MovePointer(r.left + 5, 0));
        const Watch down = WatchStripUntil(
            strip, before, [bar] { return IsShownAt(bar, 0); }, 3000);
        ASSERT_TRUE(down.done) << "the line did not bring the bar back";
        EXPECT_EQ(down.spoiled, 0) << "of " << down.looks << " looks while it came back";
        EXPECT_TRUE(WaitForBarDrawn(bar)) << "the shown bar is not drawn";
        EXPECT_EQ(ChangedPixels(strip, before), 0);

        // And away again. (Under Wine the rows a window slides up over show nothing until it
        // stops, so only where it stops can be looked at.)
        PointerAway();
        ASSERT_TRUE(WaitUntil([bar] { return IsReducedAt(bar, 0); }, 5000)) << "the bar did not reduce again";
        Sleep(200);
        EXPECT_EQ(ChangedPixels(strip, before), 0);
        EXPECT_EQ(ScreenPixel(r.left + 5, 0), GetSysColor(COLOR_BTNFACE));
        EXPECT_TRUE(qiko->CloseBar());
        qiko.reset();
    }
}

TEST_F(QikoStacked, OnTheUpperScreenTheBarHidesAtItsTopEdgeAndLeavesThePrimaryAlone) {
    const RECT primaryTop{0, 0, 1024, kBarHeight};
    const std::vector<COLORREF> before = ScreenArea(primaryTop);
    HWND bar = StartWith(Settings("SoftRed=1\r\nBarScreen=1," + Narrow(screens[0].name) + "\r\n"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitUntil([bar] { return IsReducedAt(bar, -800); }, 5000)) << "top " << WindowRect(bar)->top;
    const RECT r = *WindowRect(bar);
    EXPECT_EQ(r.right, 1280 - BarRightGap());
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(r.left + 5, -800) == GetSysColor(COLOR_BTNFACE); }, 1000))
        << "no line at the upper screen's top";
    Screenshot(L"upper-reduced");
    ASSERT_TRUE(MovePointer(r.left + 5, -800));
    ASSERT_TRUE(WaitUntil([bar] { return IsShownAt(bar, -800); }, 3000)) << "the line did not bring it back";
    EXPECT_TRUE(WaitForBarDrawn(bar));
    Screenshot(L"upper-shown");
    EXPECT_EQ(ChangedPixels(primaryTop, before), 0) << "the bar showed on the primary screen";
}

}  // namespace
}  // namespace e2e
