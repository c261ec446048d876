/*
 * Checks that an exception thrown inside a guarded callback does not pass into the system code
 * that called it. Windows itself drives three kinds of callback here: a window enumeration, a
 * timer procedure and a window procedure. Each throws at a chosen moment, and the test then looks
 * at what the system did next. The counters are globals because plain callback functions cannot
 * capture anything, so the tests that use them set them to zero first.
 */
#include "win/callback_guard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "../gdi_test_support.h"

// Guarded callbacks called by the system itself: a throw inside one must end there, and the
// system goes on with the callback's fallback answer.
namespace {

int g_visited = 0;

BOOL CALLBACK ThrowAtTheSecondWindow(HWND, LPARAM) noexcept {
    // The callback is noexcept, so an exception that got past the guard would end the whole test
    // program instead of failing one check.
    return Guarded(FALSE, []() -> BOOL {
        if (++g_visited == 2) throw std::runtime_error("second window");
        return TRUE;
    });
}

TEST(GuardedCallbacks, AThrowInAnEnumerationCallbackEndsTheWalkWithTheFallback) {
    // Windows of its own, so that the walk has a second window however empty the desktop is.
    HWND own[3] = {};
    for (HWND& w : own) {
        w = CreateWindowExW(0, L"STATIC", L"walked", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(w, nullptr);
    }
    g_visited = 0;
    EnumWindows(ThrowAtTheSecondWindow, 0);
    EXPECT_EQ(g_visited, 2) << "FALSE from the guard stops the walk at the throwing window";
    for (HWND w : own) DestroyWindow(w);
}

int g_ticks = 0;

void CALLBACK ThrowingTick(HWND wnd, UINT, UINT_PTR id, DWORD) noexcept {
    Guarded([&] {
        // The first call throws before it reaches KillTimer, so the timer stays alive. The second
        // call counts to 2 and stops it.
        if (++g_ticks == 1) throw std::runtime_error("first tick");
        KillTimer(wnd, id);
    });
}

TEST(GuardedCallbacks, ATimerProcedureThatThrowsKeepsTheMessageLoopAndItsTimer) {
    g_ticks = 0;
    const UINT_PTR id = SetTimer(nullptr, 0, 10, ThrowingTick);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(PumpUntil([] { return g_ticks >= 2; }, 3000)) << "the timer fires again after the throw";
    // The second tick has normally killed the timer already. This call matters when the wait ran
    // out first.
    KillTimer(nullptr, id);
}

LRESULT CALLBACK ThrowOnSetText(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    // The first lambda is the fallback, used when the body below throws. Both hand on the same
    // message, so the title is still set.
    return Guarded([&] { return DefWindowProcW(wnd, msg, wp, lp); },
                   [&]() -> LRESULT {
                       if (msg == WM_SETTEXT) throw std::runtime_error("set text");
                       return DefWindowProcW(wnd, msg, wp, lp);
                   });
}

TEST(GuardedCallbacks, AWindowProcedureThatThrowsLeavesTheMessageToTheDefaultProcedure) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ThrowOnSetText;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QikoGuardedWindow";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND wnd = CreateWindowExW(0, wc.lpszClassName, L"before", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ASSERT_NE(wnd, nullptr) << "creation sets the title through the guarded procedure";
    EXPECT_TRUE(SetWindowTextW(wnd, L"after"));
    wchar_t title[32]{};
    GetWindowTextW(wnd, title, 32);
    EXPECT_EQ(std::wstring(title), L"after") << "DefWindowProcW took the message the body threw on";
    DestroyWindow(wnd);
    // A window class can be unregistered only after its last window is gone, hence the order.
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

}  // namespace
