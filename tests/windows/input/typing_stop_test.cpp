// A long keystroke script leaves its thread's windows working, and a stop request (the bar's close,
// a second press of the item's hotkey) ends it at once with every key it held released.
#include "input_target.h"

#include <chrono>
#include <functional>
#include <optional>

#include "input/paste.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kInDelay = WM_APP + 1;  // posted once the script waits in its delay
constexpr UINT_PTR kWatchTimer = 1;
constexpr UINT kWatchMs = 20;

// A window of the test's own thread, as the bar is of the program's: it watches for the moment the
// script waits (a timer's test), then posts itself kInDelay and lets the test act from there.
class ThreadWindow {
public:
    ThreadWindow(std::function<bool()> waiting, std::function<void()> inDelay)
        : m_waiting(std::move(waiting)), m_inDelay(std::move(inDelay)) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QikoTypingStopTest";
        RegisterClassW(&wc);
        m_wnd.reset(CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    wc.hInstance, nullptr));
        SetWindowLongPtrW(m_wnd.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetTimer(m_wnd.get(), kWatchTimer, kWatchMs, nullptr);
    }
    ThreadWindow(const ThreadWindow&) = delete;
    ThreadWindow& operator=(const ThreadWindow&) = delete;

    // The posted message was handled; when, and the test's verdict on the moment.
    bool handled = false;
    Clock::time_point handledAt{};

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
        auto* self = reinterpret_cast<ThreadWindow*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
        if (self && msg == WM_TIMER && wp == kWatchTimer && self->m_waiting()) {
            KillTimer(wnd, kWatchTimer);
            PostMessageW(wnd, kInDelay, 0, 0);
            return 0;
        }
        if (self && msg == kInDelay) {
            self->handled = true;
            self->handledAt = Clock::now();
            self->m_inDelay();
            return 0;
        }
        return DefWindowProcW(wnd, msg, wp, lp);
    }

    std::function<bool()> m_waiting;
    std::function<void()> m_inDelay;
    UniqueWindow m_wnd;
};

bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

class TypingStopTest : public testing::Test {
protected:
    void SetUp() override {
        m_owner.reset(
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
        m_sender.SetEnvironment({.owner = m_owner.get(), .foreground = &m_foreground});
        m_target.focus(1);
        m_foreground.SetLast(m_target.window());
    }
    void TearDown() override {
        // A failed run must not leave keys down for the next test.
        for (BYTE vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    }

    InputTarget m_target;
    UniqueWindow m_owner;
    ForegroundHistory m_foreground;
    PasteSender m_sender;
};

// While the script waits a minute, the thread's messages are handled (a timer, a posted message);
// a stop asked from one of them ends the script at once, the rest not typed, and the next script
// runs as usual.
TEST_F(TypingStopTest, MessagesFlowDuringADelayAndAStopEndsTheScriptAtOnce) {
    std::wstring seenInDelay;
    ThreadWindow window([&] { return m_target.text(1) == L"ab"; },
                        [&] {
                            seenInDelay = m_target.text(1);
                            m_sender.StopKeystrokes();
                        });
    EXPECT_EQ(m_sender.SendKeystrokes(L"ab{DELAY=60000}cd"), PasteResult::Stopped);
    const auto returnedAt = Clock::now();
    ASSERT_TRUE(window.handled) << "no message was handled while the script waited";
    EXPECT_EQ(seenInDelay, L"ab");
    // A bound, not a speed: the margin is for a loaded machine; the delay was a minute.
    EXPECT_LT(returnedAt - window.handledAt, std::chrono::seconds(3)) << "the stop did not end the delay";
    Pump(300);
    EXPECT_EQ(m_target.text(1), L"ab") << "the rest of the script was typed";

    EXPECT_EQ(m_sender.SendKeystrokes(L"e"), PasteResult::Sent);
    EXPECT_TRUE(Eventually([&] { return m_target.text(1) == L"abe"; }))
        << testing::PrintToString(m_target.text(1));
}

// While a script holds Shift, Ctrl and Alt in its delay, another item does nothing at all; the
// item's own hotkey again stops it, and the three keys are up afterwards.
TEST_F(TypingStopTest, ASecondPressOfTheItemsHotkeyStopsItWithItsHeldKeysReleased) {
    Item script;
    script.Path = L"{SHIFT}{CTRL}{ALT}{DELAY=60000}x";
    script.Activate = 2;
    script.Hotkey = 0x678;  // Ctrl+Shift+F9
    Item typed = script, pasted = script;
    typed.Path = L"other";
    typed.Hotkey = 0x679;
    pasted.Activate = 1;
    pasted.Path = L"pasted";
    pasted.Hotkey = 0x67A;

    std::optional<PasteResult> typedMeanwhile, pastedMeanwhile, fromMenu, secondPress;
    bool heldInDelay = false;
    ThreadWindow window([] { return KeyDown(VK_SHIFT) && KeyDown(VK_CONTROL) && KeyDown(VK_MENU); },
                        [&] {
                            heldInDelay = true;
                            typedMeanwhile = m_sender.RunClipboardItem(typed, PasteTrigger::Hotkey);
                            pastedMeanwhile = m_sender.RunClipboardItem(pasted, PasteTrigger::Hotkey);
                            fromMenu = m_sender.RunClipboardItem(script, PasteTrigger::Menu);
                            secondPress = m_sender.RunClipboardItem(script, PasteTrigger::Hotkey);
                        });
    EXPECT_EQ(m_sender.RunClipboardItem(script, PasteTrigger::Hotkey), PasteResult::Stopped);
    const auto returnedAt = Clock::now();
    ASSERT_TRUE(window.handled) << "no message was handled while the script held its keys";
    EXPECT_TRUE(heldInDelay);
    EXPECT_EQ(typedMeanwhile, PasteResult::Filtered);
    EXPECT_EQ(pastedMeanwhile, PasteResult::Filtered);
    EXPECT_EQ(fromMenu, PasteResult::Filtered);
    EXPECT_EQ(secondPress, PasteResult::Stopped);
    EXPECT_LT(returnedAt - window.handledAt, std::chrono::seconds(3)) << "the stop did not end the delay";
    // Wine shows injected key changes in the asynchronous state late, later under load.
    EXPECT_TRUE(Eventually([] { return !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU); }))
        << "held: Shift " << KeyDown(VK_SHIFT) << ", Ctrl " << KeyDown(VK_CONTROL) << ", Alt " << KeyDown(VK_MENU);
    Pump(300);
    EXPECT_EQ(m_target.text(1), L"") << "typed or pasted meanwhile, or the rest of the script";
}

}  // namespace
