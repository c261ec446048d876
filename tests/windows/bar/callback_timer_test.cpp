/*
 * Runs real Windows timers through a table keyed by callback procedure and checks firing order,
 * restarting, disabling, interval changes and cleanup. Timer procedures are plain functions
 * without captures, so they report through globals and reach the table through a pointer that the
 * fixture sets before each test and clears afterwards. Callbacks run only while the test pumps
 * messages, so nothing fires between two table calls. Most waits end on a condition, while fixed
 * pumping periods prove that nothing more happens.
 */
#include "win/clsCallBackTimer.h"
#include "bar/timer_procs.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../gdi_test_support.h"

namespace {

// The table the test procedures act on, and what they saw.
clsCallBackTimer* g_table = nullptr;
std::string g_fired;  // one letter per call, in call order
int g_ticksA = 0;
ULONGLONG g_firstTickAt = 0;

// One-shot procedures: each removes its own timer first, as the program's procedures do.
void CALLBACK OneShotA(HWND, UINT, UINT_PTR, DWORD) noexcept {
    // Needs g_table to point at the table that holds the timer, or the entry would stay and the
    // timer would tick again.
    g_table->DeleteTimer(OneShotA);
    g_fired += 'A';
}
void CALLBACK OneShotB(HWND, UINT, UINT_PTR, DWORD) noexcept {
    g_table->DeleteTimer(OneShotB);
    g_fired += 'B';
}
void CALLBACK OneShotC(HWND, UINT, UINT_PTR, DWORD) noexcept {
    g_table->DeleteTimer(OneShotC);
    g_fired += 'C';
}
// Keeps running; counts its ticks.
void CALLBACK RepeatingA(HWND, UINT, UINT_PTR, DWORD) noexcept {
    // The old value is compared, so only the first tick records the time.
    if (g_ticksA++ == 0) g_firstTickAt = GetTickCount64();
}

class CallBackTimer : public ::testing::Test {
protected:
    void SetUp() override {
        g_table = &CallBackTimers;
        // The table outlives a single test, so leftover timers are stopped before the counters are
        // reset.
        CallBackTimers.StopAll();
        g_fired.clear();
        g_ticksA = 0;
        g_firstTickAt = 0;
    }
    void TearDown() override {
        // Timers stop before the pointer is cleared, since the one-shot procedures dereference it
        // without a check.
        CallBackTimers.StopAll();
        g_table = nullptr;
    }
};

TEST_F(CallBackTimer, OneShotTimersFireInIntervalOrderOnceEachAndLeaveTheTable) {
    // Creation order A, B, C differs from interval order 50, 170, 300, so "BCA" cannot come from
    // the order of the entries.
    ASSERT_NE(CallBackTimers.CreateTimer(300, OneShotA), 0u);
    ASSERT_NE(CallBackTimers.CreateTimer(50, OneShotB), 0u);
    ASSERT_NE(CallBackTimers.CreateTimer(170, OneShotC), 0u);
    EXPECT_EQ(CallBackTimers.Count(), 3u);

    ASSERT_TRUE(PumpUntil([] { return g_fired.size() == 3; }, 5000)) << "fired: " << g_fired;
    EXPECT_EQ(g_fired, "BCA");
    EXPECT_EQ(CallBackTimers.Count(), 0u);
    // Removed from inside their own call: no second tick comes.
    PumpFor(400);
    EXPECT_EQ(g_fired, "BCA");
}

TEST_F(CallBackTimer, ASecondCreateKeepsTheFirstIntervalAndAnswersZero) {
    ASSERT_NE(CallBackTimers.CreateTimer(40, RepeatingA), 0u);
    // A procedure that is already listed is refused with 0. Had 10000 replaced 40, two ticks would
    // not fit into the 3000 ms below.
    EXPECT_EQ(CallBackTimers.CreateTimer(10000, RepeatingA), 0u);
    EXPECT_EQ(CallBackTimers.Interval(RepeatingA), 40u);
    EXPECT_TRUE(PumpUntil([] { return g_ticksA >= 2; }, 3000));
}

TEST_F(CallBackTimer, DeletingTheFirstOfThreeLeavesTheOtherTwoRunning) {
    CallBackTimers.CreateTimer(30, OneShotA);
    CallBackTimers.CreateTimer(30, OneShotB);
    CallBackTimers.CreateTimer(30, OneShotC);
    CallBackTimers.DeleteTimer(OneShotA);
    EXPECT_EQ(CallBackTimers.Count(), 2u);
    EXPECT_NE(CallBackTimers.TimerId(OneShotB), 0u);
    EXPECT_NE(CallBackTimers.TimerId(OneShotC), 0u);

    ASSERT_TRUE(PumpUntil([] { return g_fired.size() >= 2; }, 3000));
    // More than six intervals of 30 ms, enough for a surviving A or a repeated B or C to show
    // itself.
    PumpFor(200);
    EXPECT_EQ(g_fired.find('A'), std::string::npos) << g_fired;
    EXPECT_EQ(g_fired.size(), 2u) << g_fired;
}

TEST_F(CallBackTimer, EnableOnARunningTimerStartsItsIntervalAgain) {
    const ULONGLONG start = GetTickCount64();
    CallBackTimers.CreateTimer(400, RepeatingA);
    PumpFor(250);
    // At 250 of 400 ms no tick is due yet. The restart moves the first one to about 650, and the
    // limit of 600 below leaves some room for coarse clock steps.
    ASSERT_EQ(g_ticksA, 0);
    ASSERT_NE(CallBackTimers.EnableTimer(RepeatingA), 0u);
    ASSERT_TRUE(PumpUntil([] { return g_ticksA > 0; }, 3000));
    // Not restarted, it would have fired about 400 ms after the start.
    EXPECT_GE(g_firstTickAt - start, 600u);
}

TEST_F(CallBackTimer, DisabledTimerStaysSilentUntilEnabled) {
    CallBackTimers.CreateTimer(30, RepeatingA);
    ASSERT_TRUE(PumpUntil([] { return g_ticksA > 0; }, 3000));
    CallBackTimers.DisableTimer(RepeatingA);
    // Disabling clears the id but keeps the entry, which is why the count stays 1 and the restart
    // below needs no interval.
    EXPECT_EQ(CallBackTimers.TimerId(RepeatingA), 0u);
    EXPECT_EQ(CallBackTimers.Count(), 1u);
    const int before = g_ticksA;
    PumpFor(250);
    EXPECT_EQ(g_ticksA, before);

    EXPECT_NE(CallBackTimers.RestartTimer(RepeatingA), 0u);
    EXPECT_TRUE(PumpUntil([before] { return g_ticksA > before; }, 3000));
}

TEST_F(CallBackTimer, ChangeIntervalTakesEffectAndReturnsTheNewId) {
    // One minute is far beyond the wait below, so any ticks must come from the new 30 ms interval.
    ASSERT_NE(CallBackTimers.CreateTimer(60000, RepeatingA), 0u);
    const UINT_PTR fast = CallBackTimers.ChangeInterval(RepeatingA, 30);
    EXPECT_NE(fast, 0u);
    EXPECT_EQ(CallBackTimers.TimerId(RepeatingA), fast);
    EXPECT_EQ(CallBackTimers.Interval(RepeatingA), 30u);
    EXPECT_TRUE(PumpUntil([] { return g_ticksA >= 2; }, 3000));
    // Changing an unlisted procedure answers 0 and does not add it.
    EXPECT_EQ(CallBackTimers.ChangeInterval(OneShotB, 30), 0u);
    EXPECT_FALSE(CallBackTimers.Contains(OneShotB));
}

TEST_F(CallBackTimer, ADestroyedTableStopsItsTimers) {
    {
        clsCallBackTimer local;
        g_table = &local;
        local.CreateTimer(30, RepeatingA);
        local.CreateTimer(30, OneShotB);
        // Leaves one running and one disabled entry, so the destructor meets both kinds.
        local.DisableTimer(OneShotB);
        ASSERT_TRUE(PumpUntil([] { return g_ticksA > 0; }, 3000));
    }
    // The local table is gone, so the pointer must move before messages are pumped again.
    g_table = &CallBackTimers;
    const int before = g_ticksA;
    PumpFor(300);
    EXPECT_EQ(g_ticksA, before);
    EXPECT_EQ(g_fired, "");
}

TEST_F(CallBackTimer, DelayedUnloadClosesTheBarItWasMadeForOnceAndRemovesItself) {
    TestWindow bar, other;
    ASSERT_TRUE(bar.get());
    // The window is handed over when the timer is created; the second window shows that the close
    // reaches only that one.
    ASSERT_NE(CallBackTimers.CreateTimer(kDelayedUnloadMs, DelayedUnload, bar.get()), 0u);

    ASSERT_TRUE(PumpUntil([&] { return bar.closes() > 0; }, 3000));
    EXPECT_FALSE(CallBackTimers.Contains(DelayedUnload));
    // An ordinary close, not the newer instance's request.
    EXPECT_EQ(bar.lastCloseWParam(), 0u);
    // Gives a repeated close time to arrive before the count is checked.
    PumpFor(100);
    EXPECT_EQ(bar.closes(), 1);
    EXPECT_EQ(other.closes(), 0);
}

}  // namespace
