// The driver's input reaches a window as a person's would: the button and the
// modifier keys held with it. Later tests rely on this for Shift and Ctrl clicks.
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

// Checks the driver's clicks, pixel reading and screenshots against a small window the test itself
// owns. The window procedure appends each button press to g_seen; the click test empties that list
// before a click and reads it after WaitUntil, whose message pumping lets the press be dispatched
// on this same thread. The drawing test paints the window and looks for that colour on the screen
// and in the saved bitmap.
struct SeenClick {
    UINT message = 0;
    WPARAM keys = 0;
    POINT at{};
};
std::vector<SeenClick> g_seen;

LRESULT CALLBACK TargetProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
        // push_back can throw when memory runs out, and an exception leaving this noexcept
        // procedure would end the process.
        try {
            g_seen.push_back({msg, wp, {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}});
        } catch (...) {
        }
        return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

class DriverInput : public QikoTest {
protected:
    void SetUp() override {
        QikoTest::SetUp();
        WNDCLASSW cls{};
        cls.lpfnWndProc = TargetProc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"QikoE2eClickTarget";
        cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // The result is not checked: when both tests run in one process the second registration
        // fails, and the class from the first still serves.
        RegisterClassW(&cls);
        // A popup without border or caption has its client origin at the window's corner, so
        // screen (150, 130) is client (50, 30). Topmost keeps other ordinary windows from covering
        // the clicked point.
        m_target.reset(CreateWindowExW(WS_EX_TOPMOST, cls.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100,
                                       200, 100, nullptr, nullptr, cls.hInstance, nullptr));
        ASSERT_TRUE(m_target);
        UpdateWindow(m_target.get());
    }
    UniqueWindow m_target;
};

TEST_F(DriverInput, ClickDeliversButtonModifiersAndPosition) {
    struct Case {
        MouseButton button;
        unsigned modifiers;
        UINT message;
        WPARAM keys;  // MK_ flags expected beside the button's own
    };
    const Case cases[] = {
        {MouseButton::Left, kNoModifier, WM_LBUTTONDOWN, 0},
        {MouseButton::Right, kNoModifier, WM_RBUTTONDOWN, 0},
        {MouseButton::Left, kShift, WM_LBUTTONDOWN, MK_SHIFT},
        {MouseButton::Right, kCtrl, WM_RBUTTONDOWN, MK_CONTROL},
        {MouseButton::Left, kShift | kCtrl, WM_LBUTTONDOWN, MK_SHIFT | MK_CONTROL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message == WM_LBUTTONDOWN ? "left" : "right");
        SCOPED_TRACE(c.keys);
        g_seen.clear();
        // From outside the window, which makes Wine read the X keyboard again as it enters.
        ASSERT_TRUE(MovePointer(20, 20));
        ASSERT_TRUE(Click(150, 130, c.button, c.modifiers));
        ASSERT_TRUE(WaitUntil([] { return !g_seen.empty(); }, 3000)) << "no click arrived";
        const WPARAM buttonFlag = c.message == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON;
        EXPECT_EQ(g_seen[0].message, c.message);
        EXPECT_EQ(g_seen[0].keys & (MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_RBUTTON), c.keys | buttonFlag);
        EXPECT_EQ(g_seen[0].at.x, 50);
        EXPECT_EQ(g_seen[0].at.y, 30);
        // The keys are let go afterwards.
        EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
        EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
    }
}

TEST_F(DriverInput, ScreenPixelAndScreenshotSeeWhatIsDrawn) {
    // The target's class has no background brush; paint it a known colour directly.
    {
        WindowDc dc(m_target.get());
        UniqueBrush brush(CreateSolidBrush(RGB(0x12, 0x34, 0x56)));
        RECT all{0, 0, 200, 100};
        FillRect(dc.get(), &all, brush.get());
    }
    // GDI may batch drawing calls; this pushes the fill out before the screen is read.
    GdiFlush();
    EXPECT_TRUE(WaitUntil([] { return ScreenPixel(150, 130) == RGB(0x12, 0x34, 0x56); }, 2000));
    EXPECT_FALSE(ScreenPixel(-5, -5).has_value());

    // The screenshot holds the same pixel, in a file a viewer reads (24-bit, bottom row first).
    wchar_t temp[MAX_PATH + 1];
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::wstring file =
        std::wstring(temp) + L"qiko-e2e-shot-" + std::to_wstring(GetCurrentProcessId()) + L".bmp";
    ASSERT_TRUE(SaveScreenshot(file));
    std::string bytes;
    {
        UniqueFile in(
            CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(in);
        char buffer[65536];
        DWORD read = 0;
        while (ReadFile(in.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
            bytes.append(buffer, read);
    }
    // The block above has closed the handle, which did not share deletion. Removing the file
    // before the checks means a failed one leaves nothing behind.
    DeleteFileW(file.c_str());
    const int w = ScreenWidth(), h = ScreenHeight();
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 1366 gives 4098, rounded up to
    // 4100.
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    ASSERT_EQ(bytes.size(), 54 + stride * h);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // With the bottom row first, screen row 130 of a 768-pixel-high screen is stored row 637.
    const std::size_t at = 54 + stride * (h - 1 - 130) + 150 * 3;
    // Pixels are stored blue, green, red.
    EXPECT_EQ(static_cast<unsigned char>(bytes[at]), 0x56);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 1]), 0x34);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 2]), 0x12);
}

}  // namespace
}  // namespace e2e
