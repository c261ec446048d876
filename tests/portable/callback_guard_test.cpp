/*
 * Checks that Guarded hands back the body's answer, turns to the fallback for anything thrown, and
 * lets nothing escape even when the fallback throws too. The fallback may be a plain value or a
 * callable, and a body without an answer needs none.
 */
#include "win/callback_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(CallbackGuard, PassesTheBodysAnswerAndFallsBackOnlyWhenItThrows) {
    int fallbacks = 0;
    auto fallback = [&] {
        ++fallbacks;
        return 7L;
    };
    EXPECT_EQ(Guarded(fallback, [] { return 3L; }), 3L);
    EXPECT_EQ(fallbacks, 0) << "the fallback is made only for a throw";
    EXPECT_EQ(Guarded(fallback, []() -> long { throw std::runtime_error("body"); }), 7L);
    EXPECT_EQ(fallbacks, 1);

    EXPECT_EQ(Guarded(1, []() -> int { throw 42; }), 1) << "anything thrown, not only std::exception";
    EXPECT_EQ(Guarded(0, [] { return 5; }), 5);
    EXPECT_EQ(Guarded(1, []() -> int { throw std::bad_alloc(); }), 1);
}

TEST(CallbackGuard, AThrowingFallbackGivesTheEmptyAnswer) {
    auto result = Guarded([]() -> std::wstring { throw 1; }, []() -> std::wstring { throw 2; });
    EXPECT_EQ(result, L"");
}

TEST(CallbackGuard, ABodyWithoutAnswerEndsAtTheThrow) {
    int steps = 0;
    Guarded([&] {
        ++steps;
        throw std::logic_error("stop");
        ++steps;
    });
    // The throw leaves the body before its second increment, so steps stays 1.
    EXPECT_EQ(steps, 1);
    Guarded([&] { steps += 10; });
    EXPECT_EQ(steps, 11);
}

}  // namespace
