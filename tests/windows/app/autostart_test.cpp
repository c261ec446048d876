#include "app/autostart.h"

#include <gtest/gtest.h>

#include "../launch/execute_support.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "win/clsCallBackTimer.h"
#include "core/lists.h"
#include "core/options.h"
#include "core/program_state.h"

namespace {

using execute_support::OwnFolder;
using execute_support::OwnPath;

using Clock = std::chrono::steady_clock;

// A value a recorder wrote beside itself, its start time by default (milliseconds since 1601);
// none before it ran.
std::optional<std::uint64_t> RecordedTime(const std::wstring& program, const wchar_t* key = L"time") {
    const auto record = execute_support::ReadRecord(program + L".rec");
    if (!record || !record->count(key)) return std::nullopt;
    return std::stoull(record->at(key));
}

// When the recorder's process was made (100 ns since 1601): the order the items were started in.
std::optional<std::uint64_t> CreatedTime(const std::wstring& program) {
    return RecordedTime(program, L"created");
}

void PressShift(bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_SHIFT;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
    // Wine takes a while to show an injected key in the asynchronous state, longer under load;
    // the program asks that state, as for a key the user holds.
    for (int waited = 0; waited < 3000 && ((GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0) != down; waited += 10)
        Pump(10);
    Pump(50);
}

class ListRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each program writes its own record beside itself.
        SetEnvironmentVariableW(L"QIKO_RECORDER_OUT", nullptr);
        SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", nullptr);
        for (const wchar_t* name : {L"first.exe", L"second.exe", L"third.exe"}) {
            std::wstring program = m_folder / name;
            ASSERT_TRUE(CopyFileW((OwnFolder() + L"\\qiko_recorder.exe").c_str(), program.c_str(), FALSE));
            m_programs.push_back(program);
        }
        for (int list : {kAutostartList, kAutocloseList}) {
            state.Lists[list].Clear();
            for (const std::wstring& program : m_programs) {
                Item item;
                item.Desc = L"-";  // separators run too: only the command line counts
                item.Path = L"\"" + program + L"\"";
                item.WrkDir = m_folder.path();
                item.Style = 1;
                state.Lists[list].AddItem(item);
            }
        }
        state.Opt.ASTimeLimit = false;
        GetCurrentDirectoryW(MAX_PATH, m_savedFolder);
    }
    void TearDown() override { SetCurrentDirectoryW(m_savedFolder); }

    std::size_t RecordsWritten() const {
        std::size_t n = 0;
        for (const std::wstring& program : m_programs) n += RecordedTime(program).has_value();
        return n;
    }
    bool WaitForRecords(std::size_t count, int milliseconds) {
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end) {
            if (RecordsWritten() >= count) return true;
            Pump(20);
        }
        return RecordsWritten() >= count;
    }

    TempFolder m_folder{L"qiko lists"};
    std::vector<std::wstring> m_programs;
    wchar_t m_savedFolder[MAX_PATH] = {};
    ProgramState state;
    ForegroundHistory foreground;
    Launcher launcher{state, foreground};
    AutostartRun run{state, launcher, nullptr};  // its boxes are its own
};

TEST_F(ListRunTest, AutostartRunsItemsInOrderAfterDelayAndPauses) {
    state.Opt.ASDelay = 1;
    state.Opt.ASPause = 0.5f;
    const std::uint64_t armedAt = NowMs();
    run.Start();
    ASSERT_TRUE(CallBackTimers.Contains(AutostartTick));
    Pump(500);
    EXPECT_EQ(RecordsWritten(), 0u) << "the delay was not kept";
    ASSERT_TRUE(WaitForRecords(3, 8000));
    // When each was started, in milliseconds: how soon a started program runs is not the bar's.
    const auto c1 = CreatedTime(m_programs[0]), c2 = CreatedTime(m_programs[1]),
               c3 = CreatedTime(m_programs[2]);
    ASSERT_TRUE(c1 && c2 && c3);
    const std::uint64_t t1 = *c1 / 10000, t2 = *c2 / 10000, t3 = *c3 / 10000;
    EXPECT_GE(t1, armedAt + 900);
    EXPECT_GE(t2, t1 + 400);
    EXPECT_GE(t3, t2 + 400);
    EXPECT_LT(t3, armedAt + 5000);
    Pump(100);
    EXPECT_FALSE(CallBackTimers.Contains(AutostartTick));
    EXPECT_EQ(run.NextIndex(), 3);
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    EXPECT_STREQ(folder, L"C:\\");
}

TEST_F(ListRunTest, ZeroPauseBecomesATenthOfASecondAndIsKept) {
    state.Opt.ASDelay = 0;
    state.Opt.ASPause = 0.0f;
    run.Start();
    EXPECT_FLOAT_EQ(state.Opt.ASPause, 0.1f);
    EXPECT_TRUE(WaitForRecords(3, 8000));
}

TEST_F(ListRunTest, AutostartIsSkippedBySwitchEmptyListOrShift) {
    state.Opt.ASDelay = 0;
    state.NoAutostart = true;
    run.Start();
    EXPECT_FALSE(CallBackTimers.Contains(AutostartTick));
    state.NoAutostart = false;

    PressShift(true);
    run.Start();
    PressShift(false);
    EXPECT_FALSE(CallBackTimers.Contains(AutostartTick)) << "Shift held did not skip";

    state.Lists[kAutostartList].Clear();
    run.Start();
    EXPECT_FALSE(CallBackTimers.Contains(AutostartTick));
    Pump(800);
    EXPECT_EQ(RecordsWritten(), 0u);
}

TEST_F(ListRunTest, AutocloseRunsEveryItemUnlessSkipped) {
    state.Opt.ACSkip = true;
    state.ClosedManually = true;
    run.RunAutoclose();
    Pump(800);
    EXPECT_EQ(RecordsWritten(), 0u) << "closed by the user with ACSkip on";

    state.ClosedManually = false;  // the session ends
    PressShift(true);
    run.RunAutoclose();
    PressShift(false);
    Pump(800);
    EXPECT_EQ(RecordsWritten(), 0u) << "Shift held did not skip";

    run.RunAutoclose();
    ASSERT_TRUE(WaitForRecords(3, 8000));
    // Started one right after the other: the programs may get to run in another order.
    const auto first = CreatedTime(m_programs[0]), second = CreatedTime(m_programs[1]),
               third = CreatedTime(m_programs[2]);
    ASSERT_TRUE(first && second && third);
    EXPECT_LE(*first, *second);
    EXPECT_LE(*second, *third);
}

TEST(TimeSinceLogon, IsZeroOutsideTheNtFamilyAndPlausibleWithin) {
    EXPECT_EQ(TimeSinceLogon(false), 0.0);
    const double days = TimeSinceLogon(true);
    // Zero is the answer when the system keeps no logon time; anything else is a past moment.
    EXPECT_GE(days, 0.0);
    EXPECT_LT(days, 36500.0);
}

}  // namespace
