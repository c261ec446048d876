#include "core/text_codec.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, RoundTripsEveryPlane) {
    // Latin, Greek, CJK and a character outside the basic plane (a surrogate pair on Windows).
    std::wstring text = L"Gr\u00FC\u00DFe \u03A9 \u6F22\u5B57 \U0001F600 end";
    std::string bytes = ToUtf8(text);
    EXPECT_EQ(bytes, "Gr\xC3\xBC\xC3\x9F" "e \xCE\xA9 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80 end");
    EXPECT_EQ(FromUtf8(bytes), text);
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
    const std::wstring r(1, L'\uFFFD');
    EXPECT_EQ(FromUtf8("a\xFF" "b"), L"a" + r + L"b");
    EXPECT_EQ(FromUtf8("\xC3"), r);                      // truncated
    EXPECT_EQ(FromUtf8("\xC0\xAF"), r + r);              // overlong
    EXPECT_EQ(FromUtf8("\xED\xA0\x80"), r + r + r);      // encoded surrogate
    EXPECT_EQ(FromUtf8("\xF4\x90\x80\x80"), r + r + r + r);  // past U+10FFFF
}

TEST(SettingsEncoding, AnsiWhenLosslessElseUtf8WithMark) {
    Latin1Codec latin1;
    EXPECT_EQ(EncodeSettingsText(L"Gr\u00FC\u00DFe", latin1), "Gr\xFC\xDF" "e");
    EXPECT_EQ(EncodeSettingsText(L"\u6F22", latin1), "\xEF\xBB\xBF\xE6\xBC\xA2");

    EXPECT_EQ(DecodeSettingsBytes("Gr\xFC\xDF" "e", latin1), L"Gr\u00FC\u00DFe");
    EXPECT_EQ(DecodeSettingsBytes("\xEF\xBB\xBF\xE6\xBC\xA2", latin1), L"\u6F22");
    // Without the mark, UTF-8 bytes are taken as ANSI, as older files were.
    EXPECT_EQ(DecodeSettingsBytes("\xC3\xBC", latin1), L"\u00C3\u00BC");
}

}  // namespace
