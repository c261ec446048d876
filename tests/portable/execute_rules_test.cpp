#include "launch/execute_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens the cycle at time 10 and fills the list afterwards, so ages in the tests count from 10.
// Three windows become 100, 101 and 102; the tests compare Advance with positions, not with these
// values.
ActivationCycle CycleWith(std::size_t windows) {
    ActivationCycle cycle;
    cycle.Open(L"C:\\APP.EXE", 10);
    for (std::size_t i = 0; i < windows; ++i) cycle.windows.push_back(100 + i);
    return cycle;
}

TEST(ActivationCycle, RepeatedPressesStepThroughAllWindowsAndWrap) {
    ActivationCycle cycle = CycleWith(3);
    // Positions count from one, which leaves 0 free to mean that there is no window.
    EXPECT_EQ(cycle.Advance(), 1u);
    EXPECT_EQ(cycle.Advance(), 2u);
    EXPECT_EQ(cycle.Advance(), 3u);
    EXPECT_EQ(cycle.Advance(), 1u);
}

TEST(ActivationCycle, NoCandidatesGivesNoWindow) {
    ActivationCycle cycle = CycleWith(0);
    EXPECT_EQ(cycle.Advance(), 0u);
    // Asked a second time because an empty list must stay at 0, however often the key is pressed.
    EXPECT_EQ(cycle.Advance(), 0u);
}

TEST(ActivationCycle, ContinuesOnlyForSameProgramWithinFiveSeconds) {
    ActivationCycle cycle = CycleWith(2);
    EXPECT_TRUE(cycle.Continues(L"C:\\APP.EXE", 10));
    // The limit is inclusive: opened at 10, time 15 is an age of five and still continues, while
    // 16 is six and does not.
    EXPECT_TRUE(cycle.Continues(L"C:\\APP.EXE", 15));
    EXPECT_FALSE(cycle.Continues(L"C:\\APP.EXE", 16));
    EXPECT_FALSE(cycle.Continues(L"C:\\OTHER.EXE", 11));
    // A clock that went back (tick count wrap) does not keep a stale cycle alive.
    EXPECT_FALSE(cycle.Continues(L"C:\\APP.EXE", 9));
    cycle.Close();
    EXPECT_FALSE(cycle.Continues(L"C:\\APP.EXE", 10));
    // Closing empties the list as well, so no window of the old search is left behind.
    EXPECT_TRUE(cycle.windows.empty());
}

TEST(ActivationCycle, NewSearchStartsAtTheFirstWindowAgain) {
    ActivationCycle cycle = CycleWith(3);
    cycle.Advance();
    cycle.Advance();
    cycle.Open(L"C:\\APP.EXE", 30);
    cycle.windows = {7, 8};
    EXPECT_EQ(cycle.Advance(), 1u);
    EXPECT_EQ(cycle.searchedAt, 30);
}

// The extension is compared without regard to case, but an accepted path comes back in its own
// spelling. Everything else, a path without an extension included, gives an empty string.
TEST(SearchableExecutable, OnlyExeFilesAreSearchedFor) {
    struct Case {
        const wchar_t* exe;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Tools\\App.exe", L"C:\\Tools\\App.exe"},
        {L"C:\\TOOLS\\APP.EXE", L"C:\\TOOLS\\APP.EXE"},
        {L"C:\\run.bat", L""},
        {L"C:\\run.CMD", L""},
        {L"C:\\old.pif", L""},
        {L"C:\\tool.com", L""},
        {L"C:\\doc.txt", L""},
        {L"C:\\noextension", L""},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(SearchableExecutable(c.exe), c.expected) << c.exe;
}

TEST(NeedsOfItemStart, OnlyActivationAndForcedStylesLookTheProgramUpBeforeTheStart) {
    struct Case {
        std::int32_t activate, style;
        bool newInstance;
        bool search, forced;
    } cases[] = {
        {0, 1, false, false, false},   // a plain start splits its line once, for the start
        {0, 99, false, false, false},
        {2, 3, false, false, false},   // only Activate 1 searches for a running instance
        {1, 1, false, true, false},
        {1, 1, true, false, false},    // a new instance is asked for: no search
        {0, 100, false, false, true},  // the forced state needs the program's file
        {0, 103, true, false, true},
        {1, 102, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.activate << " " << c.style << " " << c.newInstance);
        const ItemStartNeeds needs = NeedsOfItemStart(c.activate, c.style, c.newInstance);
        EXPECT_EQ(needs.activationSearch, c.search);
        EXPECT_EQ(needs.forcedStyle, c.forced);
        EXPECT_EQ(needs.ProgramLookup(), c.search || c.forced);
    }
}

TEST(ShowCommand, ForcedStylesHandTheShellTheirPlainState) {
    EXPECT_EQ(ShowCommandOf(0), 0);
    EXPECT_EQ(ShowCommandOf(3), 3);
    // 100 and 103 are the forced forms of 0 and 3, so 100 is taken off. 99 lies just below that
    // range and passes unchanged.
    EXPECT_EQ(ShowCommandOf(100), 0);
    EXPECT_EQ(ShowCommandOf(103), 3);
    EXPECT_EQ(ShowCommandOf(99), 99);
}

TEST(ShellResult, SuccessIsThirtyTwoAndAboveOrNegative) {
    EXPECT_FALSE(IsShellSuccess(0));
    EXPECT_FALSE(IsShellSuccess(2));
    EXPECT_FALSE(IsShellSuccess(31));
    EXPECT_TRUE(IsShellSuccess(32));
    EXPECT_TRUE(IsShellSuccess(42));
    EXPECT_TRUE(IsShellSuccess(-1));
    // Only the low 32 bits count: a handle value with the sign bit of its low half set.
    EXPECT_TRUE(IsShellSuccess(static_cast<std::intptr_t>(0x80000000u)));
}

TEST(ForcedStyleRequest, LastsFifteenSecondsAndOnlyWhileArmed) {
    ForcedStyleRequest request;
    // A request that was never armed already counts as expired.
    EXPECT_TRUE(request.Expired(0));
    // Armed in the program's first second: time 0 must still count as armed.
    request.Arm(L"c:\\app~1.exe", 3, L"", 0);
    EXPECT_FALSE(request.Expired(0));
    EXPECT_FALSE(request.Expired(14));
    // The limit is exclusive here: armed at 0, the request lives through 14 and is over at 15.
    // Armed again at 20, it still lives at 34.
    EXPECT_TRUE(request.Expired(15));
    request.Arm(L"c:\\app~1.exe", 3, L"", 20);
    EXPECT_FALSE(request.Expired(34));
    request.Disarm();
    // Only one second after arming at 20, so it is Disarm and not age that ends the request.
    EXPECT_TRUE(request.Expired(21));
}

TEST(ForcedStyleRequest, MatchesTheRequestedProgramsWindows) {
    ForcedStyleRequest untitled;
    untitled.Arm(L"c:\\progra~1\\app.exe", 3, L"", 1);
    // Paths match without regard to case. With no title armed, an empty window path matches
    // nothing.
    EXPECT_TRUE(untitled.Matches(L"C:\\PROGRA~1\\APP.EXE", false));
    EXPECT_FALSE(untitled.Matches(L"C:\\WINDOWS\\NOTEPAD.EXE", false));
    EXPECT_FALSE(untitled.Matches(L"", false));
    // A batch file's window belongs to the console host.
    EXPECT_TRUE(untitled.Matches(L"C:\\WINDOWS\\CONHOST.EXE", true));

    ForcedStyleRequest titled;
    titled.Arm(L"c:\\app.exe", 2, L"Report", 1);
    // With a title armed, an empty path is accepted, but a path that names another program is
    // still refused.
    EXPECT_TRUE(titled.Matches(L"", false));
    EXPECT_FALSE(titled.Matches(L"C:\\OTHER.EXE", false));
}

TEST(ForcedAction, EachStateActsOnlyWhenTheWindowLacksIt) {
    struct Case {
        int state;
        // In the rows below, the second and third values are minimized and maximized. A false
        // first value leaves state 0 nothing to hide. The fourth decides about a window that is
        // already maximized: state 3 leaves it alone when false and maximizes it again when true.
        ForcedTargetFacts facts;
        ForcedAction expected;
    } cases[] = {
        {0, {true, false, false, true}, ForcedAction::Hide},
        {0, {false, false, false, true}, ForcedAction::None},
        {1, {true, true, false, true}, ForcedAction::Restore},
        {1, {true, false, true, true}, ForcedAction::Restore},
        {1, {true, false, false, true}, ForcedAction::None},
        {2, {true, false, false, true}, ForcedAction::Minimize},
        {2, {true, true, false, true}, ForcedAction::None},
        {3, {true, false, false, true}, ForcedAction::Maximize},
        {3, {true, false, true, false}, ForcedAction::None},
        {3, {true, false, false, false}, ForcedAction::Maximize},
        {3, {true, false, true, true}, ForcedAction::Maximize},
        {4, {true, false, false, true}, ForcedAction::None},
        {-97, {true, false, false, true}, ForcedAction::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseForcedAction(c.state, c.facts), c.expected)
            << "state " << c.state << " min " << c.facts.minimized << " max " << c.facts.maximized;
}

}  // namespace
