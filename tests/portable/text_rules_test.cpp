#include "core/text_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BeginsOrEndsWith, BeginningOrEndCaseSensitiveAndEmptyPartAlwaysMatches) {
    struct Case {
        const wchar_t* text;
        const wchar_t* part;
        bool expected;
    } cases[] = {
        {L"Editor - file", L"Editor", true},
        {L"file - Editor", L"Editor", true},
        {L"Editor", L"Editor", true},
        {L"my Editor here", L"Editor", false},  // only in the middle
        {L"editor", L"Editor", false},          // case-sensitive
        {L"Ed", L"Editor", false},              // the part is longer than the text
        // An empty part matches every text, the empty one too: callers for whom an empty title
        // names no window (the title search, the program's window match) check it themselves.
        {L"anything", L"", true},
        {L"", L"", true},
        {L"", L"x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BeginsOrEndsWith(c.text, c.part), c.expected)
            << testing::PrintToString(std::wstring(c.text)) << " / "
            << testing::PrintToString(std::wstring(c.part));
}

TEST(StringHelpers, LetterCaseMapsLatin1TheSameEverywhere) {
    struct Case {
        wchar_t upper, lower;
    } pairs[] = {{L'A', L'a'}, {L'Z', L'z'}, {0xC4, 0xE4} /* Ä ä */, {0xD6, 0xF6},
                 {0xDC, 0xFC}, {0xC0, 0xE0}, {0xDE, 0xFE},           {0x178, 0xFF} /* Ÿ ÿ */};
    for (const Case& c : pairs) {
        EXPECT_EQ(LowerChar(c.upper), c.lower) << static_cast<int>(c.upper);
        EXPECT_EQ(UpperChar(c.lower), c.upper) << static_cast<int>(c.lower);
    }
    // Neither sign nor sharp s has a partner of one character; digits and marks stay.
    for (wchar_t same :
         {static_cast<wchar_t>(0xD7), static_cast<wchar_t>(0xF7), static_cast<wchar_t>(0xDF), L'1', L'&'}) {
        EXPECT_EQ(LowerChar(same), same) << static_cast<int>(same);
        EXPECT_EQ(UpperChar(same), same) << static_cast<int>(same);
    }
    EXPECT_EQ(ToLowerText(L"Mein \u00c4RGER"), L"mein \u00e4rger");
    EXPECT_EQ(ToUpperText(L"stra\u00dfe"), L"STRA\u00dfE");
}

TEST(StringHelpers, TrimmingBlanksAndNul) {
    EXPECT_EQ(TrimBlanks(L"  a b  "), L"a b");
    EXPECT_EQ(TrimBlanks(L"   "), L"");
    EXPECT_EQ(TrimBlanks(L"\ta\t"), L"\ta\t");  // only blanks
    EXPECT_EQ(TrimNul(std::wstring(L" ab \0 cd", 8)), L"ab");
}

TEST(StringHelpers, SearchAndCaseRules) {
    EXPECT_EQ(FindLast(L"a\\b\\c", L"\\"), 4u);
    EXPECT_EQ(FindLast(L"abc", L"x"), 0u);
    EXPECT_EQ(FindLast(L"abab", L"ab"), 3u);

    EXPECT_TRUE(IsMixedCase(L"NotePad"));
    EXPECT_FALSE(IsMixedCase(L"NOTEPAD-2"));
    EXPECT_FALSE(IsMixedCase(L"notepad_1"));
    EXPECT_TRUE(IsMixedCase(L"\u00dcber"));  // German capital umlaut counts as upper case
    EXPECT_FALSE(IsMixedCase(L"123 .-"));

    EXPECT_TRUE(ContainsText(L"Mein \u00c4rger", L"\u00e4RGER"));
    EXPECT_FALSE(ContainsText(L"abc", L"abd"));
    EXPECT_TRUE(TextToBool(L""));
    EXPECT_TRUE(TextToBool(L"00"));
    EXPECT_FALSE(TextToBool(L"0"));
}

TEST(StringHelpers, EditingRules) {
    std::wstring text = L"aXbXXc";
    ReplaceAll(text, L"X", L"XX");  // the replacement is not searched again
    EXPECT_EQ(text, L"aXXbXXXXc");
    ReplaceAll(text, L"", L"y");
    EXPECT_EQ(text, L"aXXbXXXXc");

    std::wstring caption = L"&Datei && &Ende";
    RemoveAmpersands(caption);
    EXPECT_EQ(caption, L"Datei  Ende");

    EXPECT_EQ(RepeatText(L"--->", 3), L"--->--->--->");
    EXPECT_EQ(RepeatText(L"x", 0), L"");
    EXPECT_EQ(RepeatText(L"x", -2), L"");

    EXPECT_EQ(NumberToText(-32768), L"32768");
    EXPECT_EQ(NumberToText(42), L"42");
    EXPECT_EQ(NumberToText(0), L"0");
}

TEST(StringHelpers, NextTokenWalksFieldsAndStops) {
    const std::wstring text = L"Editor| C:\\e.exe | | last";
    std::size_t pos = 1;
    std::vector<std::wstring> fields;
    for (int guard = 0; pos != 0 && guard < 10; ++guard) fields.push_back(NextToken(pos, text, L"| "));
    EXPECT_EQ(fields, (std::vector<std::wstring>{L"Editor", L"C:\\e.exe", L"", L"last", L""}));
    EXPECT_EQ(pos, 0u);

    pos = 0;
    EXPECT_EQ(NextToken(pos, text, L"|"), L"");
    EXPECT_EQ(pos, 0u);
    pos = 1;
    EXPECT_EQ(NextToken(pos, L"", L"|"), L"");
    EXPECT_EQ(pos, 0u);  // an empty text must not keep a loop running
}

TEST(StringHelpers, NumberedNamesCountFromTheTemplate) {
    EXPECT_EQ(NumberedName(L"tmp$$$.bmp", 1), L"tmp$$$1.bmp");
    EXPECT_EQ(NumberedName(L"C:\\i.c\\icon.bmp", 12), L"C:\\i.c\\icon12.bmp");
    EXPECT_EQ(NumberedName(L"x.y.bmp", 1), L"x.y1.bmp");  // the last dot starts the extension
    EXPECT_EQ(NumberedName(L"plain", 3), L"plain3.");

    NumberedNames names(L"tmp$$$.bmp");
    EXPECT_EQ(names.Next(), L"tmp$$$1.bmp");
    EXPECT_EQ(names.Next(), L"tmp$$$2.bmp");
    names.SetTemplate(L"C:\\i.c\\icon.bmp");  // a new template counts from one again
    EXPECT_EQ(names.Next(), L"C:\\i.c\\icon1.bmp");

    // Two owners keep counts of their own: nothing is shared behind them.
    NumberedNames other(L"tmp$$$.bmp");
    EXPECT_EQ(other.Next(), L"tmp$$$1.bmp");
    EXPECT_EQ(names.Next(), L"C:\\i.c\\icon2.bmp");
}

}  // namespace
