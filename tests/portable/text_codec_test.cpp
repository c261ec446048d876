/*
 * Checks the conversions between wide strings and UTF-8, and the choice of encoding for settings
 * text. ToUtf8 and FromUtf8 are tried alone first. EncodeSettingsText and DecodeSettingsBytes are
 * then given a Latin1Codec, in which the expected bytes equal the character numbers, and are
 * finally run one after the other.
 */
#include "core/text_codec.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, RoundTripsEveryPlane) {
    // Latin, Greek, CJK and a character outside the basic plane (a surrogate pair on Windows).
    std::wstring text = L"Gr\u00FC\u00DFe \u03A9 \u6F22\u5B57 \U0001F600 end";
    std::string bytes = ToUtf8(text);
    // The literal is split before the e because a hex escape takes every hex digit after it, so
    // \x9Fe would be one number too big for a char.
    EXPECT_EQ(bytes, "Gr\xC3\xBC\xC3\x9F" "e \xCE\xA9 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80 end");
    EXPECT_EQ(FromUtf8(bytes), text);
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
    const std::wstring r(1, L'\uFFFD');
    EXPECT_EQ(FromUtf8("a\xFF" "b"), L"a" + r + L"b");
    EXPECT_EQ(FromUtf8("\xC3"), r);                      // truncated
    // C0 may not begin a sequence and AF may not stand alone, so each byte is an error of its own.
    EXPECT_EQ(FromUtf8("\xC0\xAF"), r + r);              // overlong
    EXPECT_EQ(FromUtf8("\xED\xA0\x80"), r + r + r);      // encoded surrogate
    EXPECT_EQ(FromUtf8("\xF4\x90\x80\x80"), r + r + r + r);  // past U+10FFFF
}

TEST(SettingsEncoding, AnsiWhenLosslessElseUtf8WithMark) {
    Latin1Codec latin1;
    EXPECT_EQ(EncodeSettingsText(L"Gr\u00FC\u00DFe", latin1), "Gr\xFC\xDF" "e");
    EXPECT_EQ(EncodeSettingsText(L"\u6F22", latin1), "\xEF\xBB\xBF\xE6\xBC\xA2");

    // ANSI text that would read as UTF-8 needs the mark.
    EXPECT_EQ(EncodeSettingsText(L"\u00C3\u00BC", latin1), "\xEF\xBB\xBF\xC3\x83\xC2\xBC");
    // FF FE is lossless in Latin-1 but is also the UTF-16 LE mark, so without the UTF-8 mark it
    // would be read back as UTF-16.
    EXPECT_EQ(EncodeSettingsText(L"\u00FF\u00FE", latin1).substr(0, 3), kUtf8Bom);
}

TEST(SettingsDecoding, MarksAndWellFormedUtf8ChooseTheEncoding) {
    Latin1Codec latin1;
    const std::wstring r(1, L'\uFFFD');
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring text;
    };
    // Strings with zero bytes need an explicit length, as a plain literal would end at the first
    // zero. In the LE pair, 3D D8 00 DE gives the units D83D and DE00, which make U+1F600.
    const Case cases[] = {
        {"ANSI", "Gr\xFC\xDF" "e", L"Gr\u00FC\u00DFe"},
        {"ASCII", "[Button]", L"[Button]"},
        {"UTF-8 with mark", "\xEF\xBB\xBF\xE6\xBC\xA2", L"\u6F22"},
        {"UTF-8 without mark", "\xCE\xA9 \xE6\xBC\xA2", L"\u03A9 \u6F22"},
        {"UTF-8 without mark, one bad byte: ANSI", "\xCE\xA9\xFF", L"\u00CE\u00A9\u00FF"},
        {"UTF-8 without mark, cut short: ANSI", "a\xE6\xBC", L"a\u00E6\u00BC"},
        {"UTF-8 without mark, overlong: ANSI", "\xC0\xAF", L"\u00C0\u00AF"},
        {"UTF-8 without mark, surrogate: ANSI", "\xED\xA0\x80", L"\u00ED\u00A0\u0080"},
        {"UTF-16 LE", std::string("\xFF\xFE\xA9\x03\x22\x6F\r\0\n\0", 10), L"\u03A9\u6F22\r\n"},
        {"UTF-16 BE", std::string("\xFE\xFF\x03\xA9\x6F\x22\0\r\0\n", 10), L"\u03A9\u6F22\r\n"},
        {"UTF-16 LE pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), L"\U0001F600"},
        {"UTF-16 BE pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), L"\U0001F600"},
        {"UTF-16 lone high surrogate", std::string("\xFF\xFE\x3D\xD8" "a\0", 6), r + L"a"},
        {"UTF-16 lone low surrogate", std::string("\xFE\xFF\xDE\x00", 4), r},
        {"UTF-16 odd last byte", "\xFF\xFE" "a", r},
        {"UTF-16 mark only", "\xFE\xFF", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring text = DecodeSettingsBytes(c.bytes, latin1);
        EXPECT_EQ(text, c.text);
        // Whatever was read, saved and read again is the same text.
        EXPECT_EQ(DecodeSettingsBytes(EncodeSettingsText(text, latin1), latin1), text);
    }
}

}  // namespace
