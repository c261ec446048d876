/*
 * Runs TimerTable against FakeTimers, a platform that starts nothing real but records what it was
 * asked to start and stop. The table keeps one entry per key with its interval, its context and
 * the id of the timer now running; a start brings a new id, and 0 means that none runs. The tests
 * compare the table's answers with the fake's records. The fake is declared before the table
 * because the table's destructor still calls Stop on it.
 */
#include "win/timer_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

// Hands out fresh ids and remembers which timers run, and in which order they were stopped.
class FakeTimers final : public TimerPlatform {
public:
    std::uintptr_t Start(std::uint32_t intervalMs, std::uintptr_t key) noexcept override {
        // One start fails and the flag clears itself, so the next start works again; 0 is the
        // answer for failure.
        if (failNext) {
            failNext = false;
            return 0;
        }
        const std::uintptr_t id = ++m_lastId;
        running[id] = {key, intervalMs};
        return id;
    }
    void Stop(std::uintptr_t id) noexcept override {
        // The id is logged even if it is not running, so a needless second stop shows up in the
        // list.
        stopped.push_back(id);
        running.erase(id);
    }
    struct Timer {
        std::uintptr_t key;
        std::uint32_t intervalMs;
    };
    std::map<std::uintptr_t, Timer> running;
    std::vector<std::uintptr_t> stopped;
    bool failNext = false;

private:
    // The first id is 101, which keeps ids apart from 0 and from the keys used below (160, 176 and
    // 192).
    std::uintptr_t m_lastId = 100;
};

constexpr std::uintptr_t kA = 0xA0, kB = 0xB0, kC = 0xC0;

TEST(TimerTable, CreateTwiceKeepsTheFirstTimerAndAnswersZero) {
    FakeTimers timers;
    TimerTable table(timers);
    const auto id = table.CreateTimer(500, kA);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(table.CreateTimer(20, kA), 0u);
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.TimerId(kA), id);
    EXPECT_EQ(table.Interval(kA), 500u);
    ASSERT_EQ(timers.running.size(), 1u);
    EXPECT_EQ(timers.running.at(id).intervalMs, 500u);
    EXPECT_EQ(timers.running.at(id).key, kA);
}

// A procedure finds its object through the context it was made with, whatever happened to
// its timer since; a second create does not replace it.
TEST(TimerTable, ContextStaysWithItsEntryUntilTheEntryGoes) {
    FakeTimers timers;
    TimerTable table(timers);
    table.CreateTimer(10, kA, 0x1234);
    table.CreateTimer(10, kB);
    EXPECT_EQ(table.CreateTimer(20, kA, 0x9999), 0u);
    table.ChangeInterval(kA, 50);
    table.DisableTimer(kA);
    table.EnableTimer(kA);
    EXPECT_EQ(table.Context(kA), 0x1234u);
    EXPECT_EQ(table.Context(kB), 0u);
    table.DeleteTimer(kA);
    // 0 is also the answer for a key with no entry, so it can't tell an absent key from an entry
    // made without a context.
    EXPECT_EQ(table.Context(kA), 0u);
    table.CreateTimer(10, kA, 0x5678);
    EXPECT_EQ(table.Context(kA), 0x5678u) << "a new entry takes its own context";
}

TEST(TimerTable, DeletingTheFirstOfThreeLeavesTheOthersRunning) {
    FakeTimers timers;
    TimerTable table(timers);
    const auto a = table.CreateTimer(10, kA);
    const auto b = table.CreateTimer(20, kB);
    const auto c = table.CreateTimer(30, kC);
    table.DeleteTimer(kA);
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_FALSE(table.Contains(kA));
    EXPECT_EQ(timers.stopped, std::vector<std::uintptr_t>{a});
    EXPECT_EQ(table.TimerId(kB), b);
    EXPECT_EQ(table.TimerId(kC), c);
    EXPECT_EQ(timers.running.size(), 2u);
}

TEST(TimerTable, DisableKeepsTheEntryAndEnableStartsItAfresh) {
    FakeTimers timers;
    TimerTable table(timers);
    const auto first = table.CreateTimer(250, kA);
    table.DisableTimer(kA);
    EXPECT_TRUE(table.Contains(kA));
    EXPECT_EQ(table.TimerId(kA), 0u);
    EXPECT_TRUE(timers.running.empty());
    table.DisableTimer(kA);  // not running: nothing more to stop
    EXPECT_EQ(timers.stopped.size(), 1u);

    const auto second = table.EnableTimer(kA);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(table.TimerId(kA), second);
    EXPECT_EQ(timers.running.at(second).intervalMs, 250u);
}

TEST(TimerTable, EnableAndRestartOfARunningTimerStopItFirst) {
    FakeTimers timers;
    TimerTable table(timers);
    const auto first = table.CreateTimer(40, kA);
    const auto second = table.EnableTimer(kA);
    const auto third = table.RestartTimer(kA);
    // The extra parentheses keep the comma in the braces from splitting the macro's argument.
    EXPECT_EQ(timers.stopped, (std::vector<std::uintptr_t>{first, second}));
    ASSERT_EQ(timers.running.size(), 1u);
    EXPECT_EQ(timers.running.begin()->first, third);
    EXPECT_EQ(table.Count(), 1u);
}

TEST(TimerTable, ChangeIntervalRestartsWithTheNewInterval) {
    FakeTimers timers;
    TimerTable table(timers);
    const auto first = table.CreateTimer(100, kA);
    const auto second = table.ChangeInterval(kA, 700);
    EXPECT_NE(second, first);
    EXPECT_EQ(timers.stopped, std::vector<std::uintptr_t>{first});
    EXPECT_EQ(timers.running.at(second).intervalMs, 700u);
    EXPECT_EQ(table.Interval(kA), 700u);
    // A disabled timer is started by a change too, and a later enable keeps the new interval.
    table.DisableTimer(kA);
    const auto third = table.ChangeInterval(kA, 30);
    EXPECT_EQ(timers.running.at(third).intervalMs, 30u);
    // The timer from the change is running, so this stops it and starts another; one timer is
    // left, and begin() is that one.
    table.EnableTimer(kA);
    EXPECT_EQ(timers.running.begin()->second.intervalMs, 30u);
}

TEST(TimerTable, OperationsOnAnAbsentKeyDoNothing) {
    FakeTimers timers;
    TimerTable table(timers);
    // kA is there to show that a call with an absent key touches no other entry.
    table.CreateTimer(10, kA);
    EXPECT_EQ(table.ChangeInterval(kB, 10), 0u);
    EXPECT_EQ(table.EnableTimer(kB), 0u);
    EXPECT_EQ(table.RestartTimer(kB), 0u);
    table.DisableTimer(kB);
    table.DeleteTimer(kB);
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(timers.running.size(), 1u);
    EXPECT_TRUE(timers.stopped.empty());
    EXPECT_EQ(table.TimerId(kB), 0u);
    EXPECT_EQ(table.Interval(kB), 0u);
}

TEST(TimerTable, ATimerThatFailsToStartKeepsItsEntryWithIdZero) {
    FakeTimers timers;
    TimerTable table(timers);
    timers.failNext = true;
    EXPECT_EQ(table.CreateTimer(10, kA), 0u);
    // The failed start has used up failNext, so another call to Start would succeed; the second 0
    // below therefore shows that the entry itself turns the create away.
    EXPECT_TRUE(table.Contains(kA));
    // Still one entry per key, even though nothing runs.
    EXPECT_EQ(table.CreateTimer(10, kA), 0u);
    EXPECT_EQ(table.Count(), 1u);
    table.DeleteTimer(kA);  // id 0: nothing to stop
    EXPECT_TRUE(timers.stopped.empty());
    EXPECT_EQ(table.Count(), 0u);
}

TEST(TimerTable, DestructionStopsRunningTimersLastFirst) {
    FakeTimers timers;
    std::uintptr_t a = 0, c = 0;
    {
        TimerTable table(timers);
        a = table.CreateTimer(10, kA);
        table.CreateTimer(20, kB);
        c = table.CreateTimer(30, kC);
        table.DisableTimer(kB);
        // Drops the stop logged by DisableTimer, so the list holds just what the destructor stops:
        // c before a, and nothing for kB, whose id is already 0.
        timers.stopped.clear();
    }
    EXPECT_EQ(timers.stopped, (std::vector<std::uintptr_t>{c, a}));
    EXPECT_TRUE(timers.running.empty());
}

TEST(TimerTable, StopAllEmptiesTheTableAndItCanBeUsedAgain) {
    FakeTimers timers;
    TimerTable table(timers);
    table.CreateTimer(10, kA);
    table.CreateTimer(10, kB);
    table.StopAll();
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_TRUE(timers.running.empty());
    // A nonzero id shows that the old entry for kA is gone, as a create for a key still present
    // answers 0.
    EXPECT_NE(table.CreateTimer(10, kA), 0u);
    EXPECT_EQ(table.Count(), 1u);
}

}  // namespace
