#include <gtest/gtest.h>

#include <optional>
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

namespace {

// Own change pending × outside change seen × a save due: what the settings file's watch does.
// An own change is never lost and an outside one never overwritten silently; without an own
// change the file is not written at all, so another program's newer version cannot be lost to it.
TEST(OutsideChanges, DecisionTable) {
    using S = OutsideStep;
    const struct {
        bool own, outside, saveDue;
        OutsideStep step;
    } cases[] = {
        {false, false, false, S::None},       {false, false, true, S::CacheOnly},
        {false, true, false, S::Read},        {false, true, true, S::Read},
        {true, false, false, S::None},        {true, false, true, S::Save},
        // Idle with both: the own change's save, due a second later, keeps the other version.
        {true, true, false, S::None},         {true, true, true, S::KeepAndSave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "own " << c.own << ", outside " << c.outside << ", save due " << c.saveDue);
        EXPECT_EQ(DecideOutsideStep(c.own, c.outside, c.saveDue), c.step);
    }
}

TEST(OutsideChanges, ChangedOutsideComparesTimeAndSizeOfAnExistingFile) {
    const FileStamp read{true, 1000, 50};
    const FileStamp gone{};
    const struct {
        const char* what;
        std::optional<FileStamp> known;
        FileStamp now;
        bool changed;
    } cases[] = {
        {"as read", read, read, false},
        {"written later", read, {true, 1001, 50}, true},
        {"same time, other size", read, {true, 1000, 51}, true},
        {"an older copy put back", read, {true, 999, 50}, true},
        {"gone (a writer between removing and renaming)", read, gone, false},
        {"made where none was", gone, read, true},
        {"never read nor written here", std::nullopt, read, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChangedOutside(c.known, c.now), c.changed);
    }
}

}  // namespace
