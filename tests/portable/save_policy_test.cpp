/*
 * Checks SaveGate, which lets one save run at a time and decides which message an outcome
 * deserves, and StaysPending, which says whether settings still wait to be written. The first test
 * replays outcomes in order on one gate, because the answer depends on what came before. The last
 * nests two SaveTurn objects on one gate to show that the refused one leaves the running save
 * alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/save_policy.h"

namespace {

using O = SaveOutcome;
using N = SaveNotice;

struct Step {
    SaveOutcome outcome;
    SaveNotice notice;
};

struct SequenceCase {
    const char* what;
    std::vector<Step> steps;
};

TEST(SaveGate, TellsEachFailureStreakAndTheReadOnlyFileOnce) {
    const std::vector<SequenceCase> cases = {
        {"success is quiet", {{O::Written, N::None}, {O::Written, N::None}}},
        {"a failing save speaks once however often it is retried",
         {{O::Failed, N::SaveFailed}, {O::Failed, N::None}, {O::Failed, N::None}}},
        {"after a success a new failure speaks again",
         {{O::Failed, N::SaveFailed}, {O::Failed, N::None}, {O::Written, N::None}, {O::Failed, N::SaveFailed}}},
        {"the read-only file is told once per run, also after it was writable for a while",
         {{O::Locked, N::ChangesNotKept}, {O::Locked, N::None}, {O::Written, N::None}, {O::Locked, N::None}}},
        {"a lock neither ends nor starts a failure streak",
         {{O::Failed, N::SaveFailed}, {O::Locked, N::ChangesNotKept}, {O::Failed, N::None}}},
        {"a failure after the lock still speaks", {{O::Locked, N::ChangesNotKept}, {O::Failed, N::SaveFailed}}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new gate for each sequence, since it remembers the failure streak and whether the
        // read-only notice was given.
        SaveGate gate;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            // Each step is a complete turn. Without the End below, the next TryBegin would be
            // refused.
            ASSERT_TRUE(gate.TryBegin());
            EXPECT_EQ(gate.NoticeFor(c.steps[i].outcome), c.steps[i].notice);
            gate.End();
        }
    }
}

TEST(SaveGate, OnlyWrittenSettingsStopWaiting) {
    EXPECT_FALSE(StaysPending(O::Written));
    EXPECT_TRUE(StaysPending(O::Failed));
    EXPECT_TRUE(StaysPending(O::Locked));
}

TEST(SaveGate, NoSaveStartsWhileOneRunsAndItsMessageIsOpen) {
    SaveGate gate;
    {
        SaveTurn outer(gate);
        ASSERT_TRUE(outer);
        EXPECT_TRUE(gate.Running());
        {
            // A timer firing inside the outer save's message box.
            SaveTurn inner(gate);
            EXPECT_FALSE(inner);
            EXPECT_FALSE(gate.TryBegin());
        }
        // The refused turn did not end the outer save.
        EXPECT_TRUE(gate.Running());
    }
    EXPECT_FALSE(gate.Running());
    // The destructor of outer ended the save at the closing brace, so a new turn is accepted.
    SaveTurn later(gate);
    EXPECT_TRUE(later);
}

}  // namespace
