#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/builtin_strip_sizes.h"

namespace {

TEST(BuiltInStripCell, TakesTheStoredSizeOrTheNextLargerOneToScaleDown) {
    struct Case {
        std::int32_t wanted;
        std::int32_t stored;
    };
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    for (const Case& c : {
             Case{16, 16}, Case{24, 24}, Case{32, 32},  // 96, 144 and 192 DPI: the strip itself
             Case{17, 24},                              // just above 16: down from 24, not 16 blown up
             Case{20, 24},                              // 120 DPI has no strip of its own
             Case{25, 32}, Case{28, 32},            // 168 DPI
             Case{33, 32}, Case{40, 32}, Case{64, 32},  // beyond the largest: the largest, scaled up
             Case{kMax, 32},
             Case{12, 16}, Case{1, 16},  // smaller than any: down from the smallest
             Case{0, 16}, Case{-5, 16}, Case{kMin, 16},
         }) {
        EXPECT_EQ(BuiltInStripCell(c.wanted), c.stored) << "cell " << c.wanted;
    }
}

TEST(BuiltInStripName, KeepsTheSixteenPixelNamesAndAppendsLargerSizes) {
    EXPECT_EQ(BuiltInStripName(L"II", 16), L"II");
    EXPECT_EQ(BuiltInStripName(L"SM", 16), L"SM");
    EXPECT_EQ(BuiltInStripName(L"II", 24), L"II24");
    EXPECT_EQ(BuiltInStripName(L"IM", 32), L"IM32");
    EXPECT_EQ(BuiltInStripName(L"T", 32), L"T32");
}

}  // namespace
