/*
 * Checks the number readers and writers of core/numbers.h against tables of text and expected
 * value. The LeadingInt and ReadHex tables run each text through both the wide and the byte
 * overload, so one row guards two readers. The lenient readers stop at the first character that
 * does not fit and give 0 when nothing was read. ParseWholeStrict is the opposite: it refuses the
 * whole text and reports that through its result. FormatHex is also read back through ReadHex,
 * which ties the two together for negative values.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct IntCase {
    const wchar_t* text;
    std::int32_t value;
};

// The same text as bytes, one per character: the byte readers must agree with the wide ones.
std::string Bytes(std::wstring_view text) { return std::string(text.begin(), text.end()); }

TEST(LeadingInt, ReadsTheLeadingNumberOnly) {
    // Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, 3.5 gives 4. An
    // exponent counts only when digits follow it, so 1e2 is 100 but 1e is 1. Values beyond 32 bits
    // stop at the nearest limit, and superscript digits end the number.
    const IntCase cases[] = {
        {L"", 0},        {L"abc", 0},       {L"42", 42},       {L"  42", 42},     {L"\t7x", 7},
        {L"-3", -3},     {L"+5", 5},        {L"12abc", 12},    {L"1 2", 1},       {L"-", 0},
        {L"2.5", 2},     {L"3.5", 4},       {L"-2.5", -2},     {L"0.5", 0},       {L"1.5", 2},
        {L".6", 1},      {L"-.6", -1},      {L"7.", 7},        {L"1e2", 100},     {L"1e", 1},
        {L"2E+1x", 20},  {L"1e-1", 0},      {L"255", 255},     {L"99999999999", 2147483647},
        {L"-99999999999", -2147483647 - 1}, {L"1e999", 2147483647},               {L"1e-999", 0},
        {L"12\u00B3", 12}, {L"\u00B9", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeadingInt(c.text), c.value) << "text: [" << c.text << "]";
        EXPECT_EQ(LeadingInt(std::string_view(Bytes(c.text))), c.value) << "bytes: [" << c.text << "]";
    }
}

TEST(LeadingNumber, KeepsFractions) {
    EXPECT_DOUBLE_EQ(LeadingNumber(L".25"), 0.25);
    EXPECT_DOUBLE_EQ(LeadingNumber(L" 7.5 seconds"), 7.5);
    EXPECT_DOUBLE_EQ(LeadingNumber(L"-1.25e1"), -12.5);
    EXPECT_DOUBLE_EQ(LeadingNumber(std::string_view(" 7.5 seconds")), 7.5);
    EXPECT_DOUBLE_EQ(LeadingNumber(std::string_view("-.5e1")), -5.0);
}

TEST(ReadHex, ReadsDigitsAndTwosComplement) {
    // With more than eight digits the last eight remain: 123456789 becomes 0x23456789. Unlike
    // LeadingInt there is no limiting, so FFFFFFFF is the bit pattern of -1.
    const IntCase cases[] = {
        {L"", 0},          {L"0", 0},         {L"1F", 31},       {L"1f", 31},        {L"  A", 10},
        {L"FFFF", 65535},  {L"FFFFFFFF", -1}, {L"80000000", -2147483647 - 1},    {L"7FFFFFFF", 2147483647},
        {L"12G4", 0x12},   {L"xyz", 0},       {L"123456789", 0x23456789}, {L"A\u00C1", 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadHex(c.text), c.value) << "text: [" << c.text << "]";
        EXPECT_EQ(ReadHex(std::string_view(Bytes(c.text))), c.value) << "bytes: [" << c.text << "]";
    }
}

TEST(FormatHex, UpperCaseWithoutPrefixOrLeadingZeros) {
    EXPECT_EQ(FormatHex(0), L"0");
    EXPECT_EQ(FormatHex(0x1F), L"1F");
    EXPECT_EQ(FormatHex(0x00C0FFEE), L"C0FFEE");
    EXPECT_EQ(FormatHex(-1), L"FFFFFFFF");
    EXPECT_EQ(FormatHex(-2147483647 - 1), L"80000000");
    for (std::int32_t v : {0, 1, 15, 16, 0x7FFFFFFF, -1, -1234567, 0x12345678})
        EXPECT_EQ(ReadHex(FormatHex(v)), v);
}

TEST(FormatDecimal, SignOnlyForNegatives) {
    EXPECT_EQ(FormatDecimal(0), L"0");
    EXPECT_EQ(FormatDecimal(103), L"103");
    EXPECT_EQ(FormatDecimal(-7), L"-7");
}

TEST(FormatShortFloat, ShortestFormWithoutLeadingZero) {
    EXPECT_EQ(FormatShortFloat(0.5f), L".5");
    EXPECT_EQ(FormatShortFloat(0.25f), L".25");
    // 0.1f is not exactly a tenth; the fewest digits that identify the float are expected, not its
    // full expansion.
    EXPECT_EQ(FormatShortFloat(0.1f), L".1");
    EXPECT_EQ(FormatShortFloat(2.0f), L"2");
    EXPECT_EQ(FormatShortFloat(0.0f), L"0");
    EXPECT_EQ(FormatShortFloat(1.75f), L"1.75");
    EXPECT_EQ(FormatShortFloat(5.0f), L"5");
}

TEST(ParseWholeStrict, AcceptsOnlyAWholeNumber) {
    std::int32_t v = 99;
    EXPECT_TRUE(ParseWholeStrict(L"2", v));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(ParseWholeStrict(L" -17 ", v));
    EXPECT_EQ(v, -17);
    for (const wchar_t* bad : {L"", L"1x", L"x", L"1.5", L"-", L"99999999999"}) {
        // A refused text must leave the output as it was, so the marker 99 is set again before
        // each try. 99999999999 is refused here, where LeadingInt would limit it.
        v = 99;
        EXPECT_FALSE(ParseWholeStrict(bad, v)) << bad;
        EXPECT_EQ(v, 99);
    }
}

}  // namespace
