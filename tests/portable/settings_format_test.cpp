#include "core/settings_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "version.h"

namespace {

class SettingsText : public ::testing::Test {
protected:
    void SetUp() override { NameLists(lists, true); }
    void Parse(const std::wstring& text) {
        for (auto& l : lists) l.Clear();
        ParseSettingsText(text, lists, options, traits);
    }
    ItemLists lists;
    Options options;
    SystemTraits traits;
};

TEST(SettingsComment, CarriesProductAndTwoDigitMinor) {
    EXPECT_EQ(SettingsCommentLine(), L"; Zelvorant V1.00");
}

const wchar_t kDocumentedFile[] =
    L"; Zelvorant V1.00\r\n\r\n\r\n"
    L"[Button]\r\nDesc=Editor\r\nPath=%WINDIR%\\notepad.exe\r\nWrkDir=\r\nIcon=notepad.bmp\r\n"
    L"Activate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n"
    L"\r\n\r\n\r\n\r\n"
    L"[ClipboardItem]\r\nDesc=Greeting\r\nText=Dear Sir or Madam,\r\nText=\r\nActivate=1\r\nHotkey=0\r\n\r\n"
    L"\r\n\r\n"
    L"[Settings]\r\n\r\n"
    L"AutoRed=1\r\nSoftRed=1\r\nToolTip=1\r\nHole=0\r\nNoDragDropSource=0\r\nW4Idle=0\r\n"
    L"TaskbarTop=0\r\nASDelay=0\r\nASPause=0\r\nSepColor=0\r\nLineColor=0\r\n"
    L"TransparencyIdx=1\r\nMnuHotkey=0\r\nASTimeLimit=0\r\nACSkip=0\r\nShowAItems=0\r\n"
    L"Maximizer=0\r\nProcessPrio=0\r\nFixMnuProblem=0\r\nMnuFlat=0\r\nButFlat=0\r\n"
    L"RefreshOnCDS=1\r\nButH_id=0\r\nLastColor3DFace=0\r\nLastBitsPerPixel=0\r\n"
    L"ForcedBarRight=0\r\nForcedLanguage=0\r\n\r\n";

TEST_F(SettingsText, DocumentedLayoutReadsAndWritesBackIdentical) {
    Parse(kDocumentedFile);
    ASSERT_EQ(lists[kButtonList].Count(), 1);
    ASSERT_EQ(lists[kClipboardList].Count(), 1);
    EXPECT_EQ(lists[kClipboardList].At(0).Path, L"Dear Sir or Madam,\r\n");
    EXPECT_EQ(lists[kButtonList].At(0).Icon, L"notepad.bmp");
    EXPECT_EQ(options.AutoRed, 1);
    EXPECT_TRUE(options.ToolTip);
    EXPECT_EQ(FormatSettingsText(lists, options), kDocumentedFile);
}

TEST_F(SettingsText, EmptyListsGiveOneLineEach) {
    EXPECT_EQ(FormatSettingsText(lists, options).substr(0, 38),
              L"; Zelvorant V1.00\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n[Se");
}

TEST_F(SettingsText, EveryListKeepsItsItemsInOrder) {
    for (int l = 0; l < kListCount; ++l)
        for (int n = 0; n < 3; ++n) {
            Item item{L"L" + std::to_wstring(l) + L"N" + std::to_wstring(n), L"p", L"w", L"**3", 1, L"t", 101, 0x241};
            if (l >= kClipboardList) item.Path = L"line1\r\nline2";
            lists[static_cast<std::size_t>(l)].AddItem(item);
        }
    std::wstring written = FormatSettingsText(lists, options);
    ItemLists copy = lists;
    Parse(written);
    for (int l = 0; l < kListCount; ++l) {
        ASSERT_EQ(lists[l].Count(), 3);
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(lists[l].At(n).Desc, copy[l].At(n).Desc);
            EXPECT_EQ(lists[l].At(n).Path, copy[l].At(n).Path);
            EXPECT_EQ(lists[l].At(n).Hotkey, 0x241);
        }
    }
    EXPECT_EQ(FormatSettingsText(lists, options), written);
}

TEST_F(SettingsText, LastOptionLineWithoutLineBreakCounts) {
    Parse(L"[Settings]\r\nAutoRed=2");
    EXPECT_EQ(options.AutoRed, 2);
}

TEST_F(SettingsText, FileEndingInsideAnItemKeepsIt) {
    Parse(L"[Button]\r\nDesc=A\r\n[Button]\r\nDesc=B\r\nPath=b");
    ASSERT_EQ(lists[kButtonList].Count(), 2);
    EXPECT_EQ(lists[kButtonList].At(1).Path, L"b");
}

TEST_F(SettingsText, IndentationMattersForOptionsOnly) {
    Parse(L"[Button]\r\n   Desc=Indented\r\n[Settings]\r\n ToolTip=1\r\nHole=1\r\n");
    EXPECT_EQ(lists[kButtonList].At(0).Desc, L"Indented");
    EXPECT_FALSE(options.ToolTip);
    EXPECT_TRUE(options.Hole);
}

TEST_F(SettingsText, UnknownHeaderStaysInsideTheItem) {
    Parse(L"[Button]\r\nDesc=A\r\n[Mystery]\r\nPath=p\r\nColour=red\r\n[Button]\r\nDesc=B\r\n");
    ASSERT_EQ(lists[kButtonList].Count(), 2);
    EXPECT_EQ(lists[kButtonList].At(0).Path, L"p");
}

TEST_F(SettingsText, CommentsBlankLinesAndStrayLinesAreSkipped) {
    Parse(L"; comment\r\nAutoRed=1\r\n   \r\nnot an option\r\nBogus=3\r\n[Button]\r\n;Desc=hidden\r\nDesc=A\r\n");
    EXPECT_EQ(options.AutoRed, 1);  // options before the first header are read too
    EXPECT_EQ(lists[kButtonList].At(0).Desc, L"A");
}

TEST_F(SettingsText, LineFeedOnlyFilesRead) {
    Parse(L"[MenuItem]\nDesc=--->Calc\nPath=calc.exe\n[Settings]\nButFlat=1\n");
    ASSERT_EQ(lists[kMainMenuList].Count(), 1);
    EXPECT_EQ(lists[kMainMenuList].At(0).Path, L"calc.exe");
    EXPECT_TRUE(options.ButFlat);
}

TEST_F(SettingsText, AbsentKeysGetTheirDefaultsBeforeReading) {
    options.TransparencyIdx = 3;
    options.RefreshOnCDS = false;
    options.ForcedColor3DFace = 5;
    options.Hole = true;
    Parse(L"[Settings]\r\n");
    EXPECT_EQ(options.TransparencyIdx, 1);
    EXPECT_TRUE(options.RefreshOnCDS);
    EXPECT_EQ(options.ForcedColor3DFace, -1);
    EXPECT_TRUE(options.Hole);  // every other option keeps its value
}

// Small settings files as editors save them, from tests/portable/fixtures.
std::string Fixture(const std::string& name) {
#ifdef _WIN32
    const std::string dir = "Z:" QIKO_FIXTURE_DIR;  // Wine's drive for the Unix root
#else
    const std::string dir = QIKO_FIXTURE_DIR;
#endif
    std::ifstream in(dir + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SettingsBytes : public ::testing::Test {
protected:
    void SetUp() override { NameLists(lists, true); }
    bool Read(std::string_view bytes) {
        for (auto& l : lists) l.Clear();
        options = Options{};
        return ParseSettingsBytes(bytes, latin1, lists, options, traits);
    }
    // Reads the bytes, saves what was read and reads that again: the second reading
    // must give the same items and options as the first.
    void ExpectSaveReadsBack(std::string_view bytes) {
        Read(bytes);
        const std::wstring first = FormatSettingsText(lists, options);
        const std::string saved = FormatSettingsBytes(lists, options, latin1);
        EXPECT_TRUE(Read(saved));
        EXPECT_EQ(FormatSettingsText(lists, options), first);
    }
    // Reads the bytes both ways, by the shortcuts for ASCII lines and as their decoded text line
    // by line: the same answer, the same items field by field (blanks a save drops included),
    // the same options.
    void ExpectReadAsDecodedText(std::string_view bytes) {
        const bool settings = Read(bytes);
        const ItemLists fromBytes = lists;
        const std::wstring optionsFromBytes = FormatSettingsText(ItemLists{}, options);
        for (auto& l : lists) l.Clear();
        options = Options{};
        EXPECT_EQ(ParseSettingsText(DecodeSettingsBytes(bytes, latin1), lists, options, traits), settings);
        for (int l = 0; l < kListCount; ++l) {
            ASSERT_EQ(fromBytes[l].Count(), lists[l].Count()) << "list " << l;
            for (std::int32_t i = 0; i < lists[l].Count(); ++i)
                EXPECT_EQ(fromBytes[l].At(i), lists[l].At(i)) << "list " << l << ", item " << i;
        }
        EXPECT_EQ(optionsFromBytes, FormatSettingsText(ItemLists{}, options));
    }
    ItemLists lists;
    Options options;
    SystemTraits traits;
    Latin1Codec latin1;
};

TEST_F(SettingsBytes, EveryEncodingAndLineEndGivesTheSameItems) {
    // Greek and CJK text in the byte orders and line ends editors write.
    for (const char* file : {"utf16le.ini", "utf16be.ini", "utf8-no-mark.ini", "utf16le-lf.ini", "utf8-cr.ini",
                             "utf8-crcrlf.ini"}) {
        SCOPED_TRACE(file);
        const std::string bytes = Fixture(file);
        ASSERT_TRUE(Read(bytes));
        ASSERT_EQ(lists[kButtonList].Count(), 1);
        const Item& button = lists[kButtonList].At(0);
        EXPECT_EQ(button.Desc, L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC");
        EXPECT_EQ(button.Path, L"C:\\\u6F22\u5B57\\app.exe");
        EXPECT_EQ(button.Title, L"\u65E5\u672C");
        EXPECT_EQ(button.Style, 1);
        ASSERT_EQ(lists[kClipboardList].Count(), 1);
        EXPECT_EQ(lists[kClipboardList].At(0).Desc, L"\u4F60\u597D");
        EXPECT_EQ(lists[kClipboardList].At(0).Path, L"\u03B1\r\n\u03B2");
        EXPECT_EQ(lists[kClipboardList].At(0).Activate, 1);
        EXPECT_TRUE(options.ToolTip);
        // Saved, the text outside the code page goes to UTF-8 with its mark.
        EXPECT_EQ(FormatSettingsBytes(lists, options, latin1).substr(0, 3), kUtf8Bom);
        ExpectSaveReadsBack(bytes);
    }
}

TEST_F(SettingsBytes, AnsiFilesReadWithEveryLineEnd) {
    for (const char* file : {"ansi-cr.ini", "ansi-lf.ini", "ansi-crcrlf.ini"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(Read(Fixture(file)));
        ASSERT_EQ(lists[kButtonList].Count(), 1);
        EXPECT_EQ(lists[kButtonList].At(0).Desc, L"B\u00FCro");
        EXPECT_EQ(lists[kButtonList].At(0).Path, L"C:\\Programme\\b\u00FCro.exe");
        EXPECT_TRUE(options.ToolTip);
        // Latin text stays ANSI when saved.
        EXPECT_NE(FormatSettingsBytes(lists, options, latin1).find("Desc=B\xFCro\r\n"), std::string::npos);
    }
}

TEST_F(SettingsBytes, AnsiThatWouldReadAsUtf8IsSavedAsUtf8) {
    // "\u00C3\u00BC" is C3 BC in ANSI, which reads as UTF-8 "\u00FC" without a mark.
    lists[kButtonList].AddItem(Item{L"\u00C3\u00BC"});
    const std::string saved = FormatSettingsBytes(lists, options, latin1);
    EXPECT_EQ(saved.substr(0, 3), kUtf8Bom);
    ASSERT_TRUE(Read(saved));
    EXPECT_EQ(lists[kButtonList].At(0).Desc, L"\u00C3\u00BC");
}

TEST_F(SettingsBytes, LoneCarriageReturnsEndLinesAndReadBackUnchanged) {
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* desc;  // of the one button
        const wchar_t* path;
    };
    const Case cases[] = {
        {"the fuzzer's find: Desc= then CR CR", Fixture("lone-cr-desc.ini"), L"-", L""},
        {"CR CR LF after an empty Desc", "[Button]\r\r\nDesc=\r\r\nPath=p\r\r\n", L"-", L"p"},
        {"a CR inside a line splits it", "[Button]\r\nDesc=a\rPath=b\r\n", L"a", L"b"},
        {"CR then LF then CR LF", "[Button]\r\nDesc=x\r\n\rPath=y\n\r\n", L"x", L"y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Read(c.bytes));
        ASSERT_EQ(lists[kButtonList].Count(), 1);
        EXPECT_EQ(lists[kButtonList].At(0).Desc, c.desc);
        EXPECT_EQ(lists[kButtonList].At(0).Path, c.path);
        ExpectSaveReadsBack(c.bytes);
        // Saved twice, still the same.
        const std::string once = FormatSettingsBytes(lists, options, latin1);
        Read(once);
        EXPECT_EQ(FormatSettingsBytes(lists, options, latin1), once);
    }
}

TEST_F(SettingsBytes, OnlyFilesWithSomethingKnownAreSettingsFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        bool settings;
    };
    const std::string megabyteLine(1 << 20, 'x');
    const Case cases[] = {
        {"no bytes", "", true},
        {"comments and blank lines", "; nothing yet\r\n\r\n   \r\n\t\r\n", true},
        {"a byte-order mark only", "\xFF\xFE", true},
        {"a settings header only", "[Settings]\r\n", true},
        {"one option, no header", "ToolTip=1", true},
        {"a list header only", "[Clipboard2Item]", true},
        {"binary garbage", Fixture("binary.ini"), false},
        {"a 1 MB line", megabyteLine, false},
        {"another program's ini", Fixture("other-ini.ini"), false},
        {"item keys without a header", "Desc=a\r\nPath=b\r\n", false},
        {"names that are almost ours", "[settings]\r\nTooltip=1\r\n", false},
        {"UTF-16 without its mark", std::string("[\0S\0e\0t\0t\0i\0n\0g\0s\0]\0\r\0\n\0", 24), false},
        {"NUL bytes after real settings", std::string("[Settings]\r\nHole=1\r\n\0\0\0\0", 24), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.bytes), c.settings);
        if (!c.settings) {
            for (const auto& l : lists) EXPECT_EQ(l.Count(), 0);
        }
    }
    // What the program writes for an empty configuration is a settings file.
    EXPECT_TRUE(Read(FormatSettingsBytes(lists, Options{}, latin1)));
}


// Items of ASCII texts and lines of ASCII bytes take shorter ways through the writer and the
// reader; they must give what the wide text and its encoding give.
TEST_F(SettingsBytes, AsciiShortcutsMatchTheWideTextForm) {
    const std::wstring longText(100000, L'y');
    struct Case {
        const char* what;
        std::vector<Item> buttons;
        std::vector<Item> clips;
    };
    const Case cases[] = {
        {"plain ASCII", {{L"A", L"a.exe", L"C:\\w", L"**3", 2, L"T", -7, -1}}, {{L"C", L"one\r\ntwo"}}},
        {"one non-ASCII field among ASCII items",
         {{L"A", L"a.exe"}, {L"B", L"b.exe", L"", L"", 0, L"Caf\u00E9"}, {L"C", L"c.exe"}},
         {}},
        {"text outside the code page", {{L"A"}, {L"\u6F22\u5B57", L"x"}}, {{L"\u03B1", L"\u03B2\r\n"}}},
        {"empty fields", {{L"", L"", L"", L"", 0, L"", 0, 0}}, {{L"", L""}}},
        {"trailing spaces and line breaks in one-line fields",
         {{L"D  ", L"p\rq ", L"\n", L"i\r\n", 0, L" t \r"}},
         {}},
        {"every break in stored text", {}, {{L"K", L"a\rb\nc\r\nd\r\r\ne \n"}, {L"L", L"\r\n"}}},
        {"a long line", {{L"Long", longText}}, {{L"LongText", longText}}},
        {"a mark-like start", {{L"\u00EF\u00BB\u00BF", L"p"}}, {}},
        {"blanks only, and blanks before", {{L"   ", L" p", L"  ", L" ", 1, L"  t  "}}, {}},
        {"control characters that are no line break", {{L"a\tb", std::wstring(L"x\0y", 3), L"\x0B\x0C"}}, {}},
        {"a line break or a character past ASCII only in the last text",
         {{L"A", L"p", L"w", L"i", 0, L"t\r\nx"}, {L"B", L"p", L"w", L"i", 0, L"\u0100"}},
         {}},
        {"the widest numbers", {{L"N", L"p", L"", L"", 2, L"", INT32_MIN, INT32_MIN}, {L"M", L"", L"", L"", 1, L"", INT32_MAX, INT32_MAX}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& l : lists) l.Clear();
        options = Options{};
        for (const Item& item : c.buttons) lists[kButtonList].AddItem(item);
        for (const Item& item : c.clips) lists[kClipboardList].AddItem(item);
        const std::wstring text = FormatSettingsText(lists, options);
        const std::string bytes = FormatSettingsBytes(lists, options, latin1);
        EXPECT_EQ(bytes, EncodeSettingsText(text, latin1));
        ASSERT_TRUE(Read(bytes));
        const std::wstring fromBytes = FormatSettingsText(lists, options);
        for (auto& l : lists) l.Clear();
        options = Options{};
        ParseSettingsText(DecodeSettingsBytes(bytes, latin1), lists, options, traits);
        EXPECT_EQ(fromBytes, FormatSettingsText(lists, options));
    }
}

// A reload builds each text in the one it replaces and leaves a text that is already the same
// as it is: one character apart, wherever it falls, must still be read.
TEST_F(SettingsBytes, ReloadOverTextsOfTheSameLengthReadsEveryCharacter) {
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            SCOPED_TRACE(testing::Message() << "character " << at << " of " << length);
            const std::string same(length, 'a');
            std::string other = same;
            other[at] = 'b';
            for (auto& l : lists) l.Clear();
            ParseSettingsBytes("[Button]\r\nDesc=" + same + "\r\nPath=" + same, latin1, lists, options, traits);
            ParseSettingsBytes("[Button]\r\nDesc=" + other + "\r\nPath=" + same, latin1, lists, options, traits);
            ASSERT_EQ(lists[kButtonList].Count(), 1);
            EXPECT_EQ(lists[kButtonList].At(0).Desc, std::wstring(other.begin(), other.end()));
            EXPECT_EQ(lists[kButtonList].At(0).Path, std::wstring(same.begin(), same.end()));
        }
    }
}

// A save writes into the buffer the last one left: whatever that held, exactly the new bytes.
TEST_F(SettingsBytes, BytesWrittenIntoAKeptBufferAreTheFreshOnes) {
    std::string kept;
    for (int count : {300, 2, 0, 1000, 299, 5000, 1}) {
        SCOPED_TRACE(count);
        for (auto& l : lists) l.Clear();
        for (int i = 0; i < count; ++i)
            lists[i % 3 == 0 ? kClipboardList : kButtonList].AddItem(
                Item{L"Item " + std::to_wstring(i), std::wstring(static_cast<std::size_t>(i % 97), L'p')});
        FormatSettingsBytesInto(lists, options, latin1, kept);
        EXPECT_EQ(kept, FormatSettingsBytes(lists, options, latin1));
    }
}

// Texts are narrowed sixteen characters at a time, the last block ending with the text: a
// character past ASCII, a line break or a trailing space must count wherever it falls.
TEST_F(SettingsBytes, AsciiWriterSeesEveryCharacterWhereverItFalls) {
    const wchar_t oddOnes[] = {L'\u00E9', L'\u0416', L'\r', L'\n', L' ', L'\t'};
    for (wchar_t odd : oddOnes) {
        for (std::size_t length = 1; length <= 40; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::wstring text(length, L'x');
                text[at] = odd;
                SCOPED_TRACE(testing::Message() << "character " << static_cast<int>(odd) << " at " << at << " of "
                                                << length);
                for (auto& l : lists) l.Clear();
                lists[kButtonList].AddItem(Item{text, L"p" + text, text, L"", 0, text});
                lists[kClipboardList].AddItem(Item{L"c", text + L"\r\n" + text});
                const std::string bytes = FormatSettingsBytes(lists, options, latin1);
                ASSERT_EQ(bytes, EncodeSettingsText(FormatSettingsText(lists, options), latin1));
            }
        }
    }
    // Stored text of nothing but line breaks grows seven bytes a break.
    for (auto& l : lists) l.Clear();
    lists[kClipboardList].AddItem(Item{L"breaks", std::wstring(30000, L'\n') + L"end  \r"});
    EXPECT_EQ(FormatSettingsBytes(lists, options, latin1),
              EncodeSettingsText(FormatSettingsText(lists, options), latin1));
}

TEST_F(SettingsBytes, AsciiLinesReadAsTheirDecodedText) {
    const std::string longLine = "Path=" + std::string(70000, 'z');
    const std::string cases[] = {
        "[Button]\r\nDesc=a\r\n  [Button]\r\nDesc=b\r\n",      // an indented header ends the item only
        "[Button] \r\nDesc=a\r\n[Button]\r\nDesc=b\r\n",      // a header with a space is no header
        "[Button]\r\n\t\r\n;Desc=c\r\nDesc=a\r\n[Settings]\r\nHole=1\r\n[MenuItem]\r\nDesc=m",
        "[Button]\r\nDesc=B\xFCro\r\nPath=p\r\n[Button]\r\nTitle=\xE9\r\nStyle=2\r\n",  // ANSI lines between
        "\xEF\xBB\xBF[Button]\rDesc=\xC3\xBC\rPath=x\r\r\nText=\n[ClipboardItem]\nText=1\nText=2",
        "[Button]\r\n" + longLine + "\r\nDesc=" + std::string(5000, ' ') + "\r\n",
        "[ClipboardItem]\r\nPath=p\r\nText=\r\nText=b \r\nPath=q\r\nActivate=255\r\nHotkey=fffffffff",
        "Hole=1\r\n[Mystery]\r\nToolTip=1\r\n[Button]\r\n[Mystery]\r\nDesc=x",
        // keys that only begin like the item's, or with blanks around them
        "[Button]\r\nDesc =a\r\nPath= p \r\n Icon=i  \r\nTitle\r\nTitleX=1\r\nDescription=d\r\nWrkDir=w=z\r\n"
        "Style=12abc\r\nHotkey= 1F\r\nActivate=255 \r\nText=t\r\nDesc\r\nS\r\n",
        "[ClipboardItem]\r\nText= a \r\nText=\r\nTexts=b\r\nText =c\r\nActivate=-3\r\nHotkey=80000000\r\n",
        "[ClipboardItem]\r\nDesc=c\r\n[Mystery]\r\nText=lost\r\nDesc=lost\r\n[Button]\r\nPath=kept\r\n",
        // keys out of order, twice, missing; stored text before and after the path
        "[Button]\r\nHotkey=1F\r\nTitle=t\r\nDesc=first\r\nDesc=second\r\nStyle=3\r\nActivate=2\r\n"
        "[Button]\r\nIcon=i\r\n[ClipboardItem]\r\nText=a\r\nPath=p\r\nText=b\r\n[ClipboardItem]\r\nPath=p\r\nText=c",
        // line ends of one kind, then mixed ones, and blank lines between items
        "[Button]\rDesc=a\rPath=b\r\r\r[Button]\rDesc=c\r",
        "[Button]\nDesc=a\nPath=b\n\n\n[MenuItem]\nDesc=c\n[Settings]\nHole=1",
        "[Button]\r\n\r\n\nDesc=a\n\rPath=b\r\r\n\r\n[Button]\n\r\nDesc=c",
        // a byte past ASCII where a run of lines stops, then ASCII again
        "[Button]\r\nDesc=a\r\nPath=\xE9\r\nIcon=i\r\n[Button\xE9]\r\nTitle=x\r\n[Button]\r\n\xE9=1\r\nStyle=4",
        // an item header last, without a line end; an option inside an item
        "[Button]\r\nToolTip=1\r\nHole=1\r\n[Button]",
        // UTF-8 in one line, and a byte further on that UTF-8 cannot hold: the whole file is ANSI
        "[Button]\r\nDesc=a\r\n[Button]\r\nDesc=\xC3\xBC\r\n[Button]\r\nDesc=b\r\nPath=\xFC\r\n",
        // the first byte past ASCII far into the file
        "[Button]\r\nDesc=a\r\n" + std::string(3000, ';') + "\r\n[Button]\r\nDesc=\xC3\xBC\r\n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 60));
        ExpectReadAsDecodedText(bytes);
    }
}

// An item's lines as the program writes them are read in one go; any change to them (a line
// missing, twice, out of order, with another key, blanks, bytes past ASCII, another line end,
// the file ending there) must read as the wide text does line by line.
TEST_F(SettingsBytes, ItemsReadInOneGoMatchTheLineByLineReading) {
    const std::vector<std::vector<std::string>> items = {
        {"[Button]", "Desc=Tool", "Path=C:\\t.exe -x", "WrkDir=C:\\w", "Icon=**3", "Activate=2", "Title=T",
         "Style=-7", "Hotkey=241"},
        {"[ClipboardItem]", "Desc=Note", "Text=Dear Sir,", "Text=", "Text=thanks", "Activate=1", "Hotkey=0"},
    };
    const auto join = [](const std::vector<std::string>& lines, const std::vector<std::string>& ends) {
        std::string bytes;
        for (std::size_t i = 0; i < lines.size(); ++i) bytes += lines[i] + ends[i];
        return bytes;
    };
    for (const auto& item : items) {
        std::vector<std::string> files;
        const std::vector<std::string> crlf(item.size(), "\r\n");
        for (std::size_t k = 1; k < item.size(); ++k) {
            auto change = [&](auto edit) {
                std::vector<std::string> lines = item, ends = crlf;
                edit(lines, ends);
                // The item twice, and something after it, so that what follows a run is read too.
                files.push_back(join(lines, ends) + "\r\n" + join(lines, ends) + "[Settings]\r\nHole=1\r\n");
            };
            change([&](auto& l, auto&) { l.erase(l.begin() + k); });
            change([&](auto& l, auto& e) { l.insert(l.begin() + k, l[k]); e.push_back("\r\n"); });
            change([&](auto& l, auto& e) {
                l.insert(l.begin() + k, l[k].substr(0, l[k].find('=') + 1) + "again");
                e.push_back("\r\n");
            });
            if (k + 1 < item.size()) change([&](auto& l, auto&) { std::swap(l[k], l[k + 1]); });
            change([&](auto& l, auto&) { l[k].insert(l[k].find('='), "s"); });
            change([&](auto& l, auto&) { l[k].insert(0, " "); });
            change([&](auto& l, auto&) { l[k] += "  "; });
            change([&](auto& l, auto&) { l[k] += "\xC3\xA9"; });
            change([&](auto& l, auto&) { l[k] += "\xE9"; });
            change([&](auto& l, auto&) { l[k] = l[k].substr(0, l[k].find('=') + 1); });
            change([&](auto& l, auto&) { l[k] = l[k].substr(0, l[k].find('=')); });
            change([&](auto& l, auto&) { l[k] = items[&item == &items[0] ? 1 : 0][std::min(k, items[1].size() - 1)]; });
            for (const char* end : {"\r", "\n", "\r\r\n", "\n\r", ""}) change([&](auto&, auto& e) { e[k - 1] = end; });
            // The file ends inside the item, with and without the line's end.
            std::vector<std::string> head(item.begin(), item.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            files.push_back(join(head, std::vector<std::string>(head.size(), "\r\n")));
            std::string cut = files.back();
            files.push_back(cut.substr(0, cut.size() - 2));
        }
        for (const std::string& bytes : files) {
            SCOPED_TRACE(testing::PrintToString(bytes));
            ExpectReadAsDecodedText(bytes);
        }
    }
}

TEST_F(SettingsBytes, EveryHeaderIsKnownByItsExactBytes) {
    for (int l = 0; l < kListCount; ++l) {
        const std::wstring_view wide = SectionNameOf(l);
        const std::string header(wide.begin(), wide.end());
        SCOPED_TRACE(header);
        ASSERT_TRUE(Read(header + "\r\nDesc=x\r\n"));
        for (int k = 0; k < kListCount; ++k) EXPECT_EQ(lists[k].Count(), k == l ? 1 : 0);
        // One byte off, first or last, and it is no header: the lines stay outside any list.
        for (std::size_t at : {std::size_t{1}, header.size() - 2}) {
            std::string near = header;
            near[at] = static_cast<char>(near[at] ^ 0x20);
            EXPECT_FALSE(Read(near + "\r\nDesc=x\r\n"));
        }
    }
    // The settings' header ends an item; a line like it is one of the item's.
    ASSERT_TRUE(Read("[Button]\r\n[Settings]\r\nHole=1\r\n"));
    EXPECT_TRUE(options.Hole);
    ASSERT_TRUE(Read("[Button]\r\n[Settingz]\r\nHole=1\r\n"));
    EXPECT_FALSE(options.Hole);
}

// Lines are scanned sixteen bytes at a time: a byte past ASCII counts for its own line only,
// wherever it falls beside a line end.
TEST_F(SettingsBytes, BytesPastAsciiCountForTheirOwnLineOnly) {
    for (std::size_t k = 0; k < 40; ++k) {
        // UTF-8, which a line of ASCII bytes widened one by one would misread.
        for (const char* tail : {"\r\nPath=\xC3\xA9x\r\n", "\nPath=x\xC3\xA9\n", "\rPath=\xC3\xA9\r", "\xC3\xA9\r\nPath=x\r\n"}) {
            const std::string bytes = "[Button]\r\nDesc=" + std::string(k, 'a') + tail + "Icon=" + std::string(20, 'i');
            SCOPED_TRACE(testing::PrintToString(bytes));
            ExpectReadAsDecodedText(bytes);
        }
    }
}

// Line breaks are looked for a block of bytes at a time: every line end, of each kind, must be found
// wherever it falls in such a block, also in the last, shorter one.
TEST_F(SettingsBytes, LineEndsAreFoundAtEveryPositionOfABlock) {
    for (const char* end : {"\r\n", "\n", "\r", "\r\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        std::string bytes;
        std::vector<std::wstring> descs;
        for (std::size_t k = 0; k < 140; ++k) {
            bytes += std::string("[Button]") + end + "Desc=" + std::string(k, 'a') + end + "Path=" + std::to_string(k);
            if (k + 1 < 140) bytes += end;
            descs.push_back(k == 0 ? L"-" : std::wstring(k, L'a'));
        }
        ASSERT_TRUE(Read(bytes));
        ASSERT_EQ(lists[kButtonList].Count(), 140);
        for (int k = 0; k < 140; ++k) {
            EXPECT_EQ(lists[kButtonList].At(k).Desc, descs[static_cast<std::size_t>(k)]) << k;
            EXPECT_EQ(lists[kButtonList].At(k).Path, std::to_wstring(k)) << k;
        }
    }
}

}  // namespace
