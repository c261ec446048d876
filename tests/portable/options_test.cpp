#include <gtest/gtest.h>

#include "core/lists.h"
#include "core/options.h"
#include "core/settings_format.h"

namespace {

// Puts the lines under the settings heading and runs the real reader. The traits matter because
// some results depend on the system: the screen width limits ForcedBarRight, and IsWin2000 decides
// about transparency.
Options Read(const std::wstring& optionLines, SystemTraits traits = {}) {
    ItemLists lists;
    NameLists(lists, true);
    Options o;
    ParseSettingsText(L"[Settings]\r\n" + optionLines, lists, o, traits);
    return o;
}

TEST(OptionLimits, WholeNumbersAreClampedToTheirRange) {
    struct Case {
        const wchar_t* line;
        // The member pointer lets one table cover many options. Hotkey and colour rows are read as
        // hexadecimal, so 241 means 0x241. ButH_id and LastBitsPerPixel are not cut to a range,
        // but ButH_id must be a clean whole number: 1x gives 0. An empty TransparencyIdx gives 0,
        // not the 1 of an absent key.
        std::int32_t Options::*field;
        std::int32_t expected;
    } cases[] = {
        {L"AutoRed=5", &Options::AutoRed, 2},
        {L"AutoRed=-1", &Options::AutoRed, 0},
        {L"AutoRed=1.5", &Options::AutoRed, 2},
        {L"ASDelay=61", &Options::ASDelay, 60},
        {L"ASDelay=-4", &Options::ASDelay, 0},
        {L"SepColor=9", &Options::SepColor, 4},
        {L"LineColor=7", &Options::LineColor, 4},
        {L"TransparencyIdx=4", &Options::TransparencyIdx, 3},
        {L"TransparencyIdx=", &Options::TransparencyIdx, 0},
        {L"ProcessPrio=3", &Options::ProcessPrio, 2},
        {L"ForcedLanguage=9", &Options::ForcedLanguage, 2},
        {L"ForcedBarRight=99999", &Options::ForcedBarRight, 1024 - 21},
        {L"ForcedBarRight=-5", &Options::ForcedBarRight, 0},
        {L"ButH_id=7", &Options::ButH_id, 7},
        {L"ButH_id=1x", &Options::ButH_id, 0},
        {L"LastBitsPerPixel=32", &Options::LastBitsPerPixel, 32},
        {L"LastBitsPerPixel=99999", &Options::LastBitsPerPixel, 99999},
        {L"MnuHotkey=241", &Options::MnuHotkey, 0x241},
        {L"LastColor3DFace=F5F5F5", &Options::LastColor3DFace, 0xF5F5F5},
        {L"ForcedColor3DFace=FFFFFFFF", &Options::ForcedColor3DFace, -1},
        {L"ForcedColor3DFace=C0C0C0", &Options::ForcedColor3DFace, 0xC0C0C0},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.line).*(c.field), c.expected) << c.line;
}

TEST(OptionLimits, BooleansAreFalseOnlyForExactlyZero) {
    EXPECT_FALSE(Read(L"SoftRed=0").SoftRed);
    // The text is compared, not its number: one trailing space already makes it true, and so does
    // an empty value.
    EXPECT_TRUE(Read(L"SoftRed=0 ").SoftRed);
    EXPECT_TRUE(Read(L"SoftRed=1").SoftRed);
    EXPECT_TRUE(Read(L"ToolTip=").ToolTip);
    EXPECT_TRUE(Read(L"ToolTip=no").ToolTip);
}

TEST(OptionLimits, PauseIsFractionalAndLimited) {
    EXPECT_FLOAT_EQ(Read(L"ASPause=7.5").ASPause, 5.0f);
    EXPECT_FLOAT_EQ(Read(L"ASPause=.25").ASPause, 0.25f);
    EXPECT_FLOAT_EQ(Read(L"ASPause=-2").ASPause, 0.0f);
    // The pause is written without the leading zero, a form the reader accepts, as the line above
    // shows.
    EXPECT_EQ(FormatOptionLines(Read(L"ASPause=.25")).find(L"ASPause=.25\r\n") != std::wstring::npos, true);
}

TEST(OptionsAbsent, ThreeOptionsHaveTheirOwnDefault) {
    // The heading is there but no key is, so the reader runs and fills in its own values for
    // absent keys.
    Options o = Read(L"");
    EXPECT_EQ(o.TransparencyIdx, 1);
    EXPECT_TRUE(o.RefreshOnCDS);
    EXPECT_EQ(o.ForcedColor3DFace, -1);
    EXPECT_EQ(o.AutoRed, 0);
    EXPECT_FALSE(o.ToolTip);

    // A start without any file never runs the reader: every option is 0 or false.
    Options fresh;
    EXPECT_FALSE(fresh.RefreshOnCDS);
    EXPECT_EQ(fresh.TransparencyIdx, 0);
    // Unlike the others this one starts at -1, because 0 would be a colour.
    EXPECT_EQ(fresh.ForcedColor3DFace, -1);
}

TEST(OptionsDerived, FollowTheirSources) {
    // Colour 3 is not the transparent one, so UseLayered can only come from the fading mode here.
    Options o = Read(L"AutoRed=2\r\nLineColor=3");
    EXPECT_EQ(o.AutoRedSaved, 2);
    EXPECT_EQ(o.LineColorSaved, 3);
    EXPECT_TRUE(o.UseLayered);
    EXPECT_FALSE(o.LineTransparent);

    Options t = Read(L"LineColor=4");
    EXPECT_TRUE(t.LineTransparent);
    EXPECT_TRUE(t.UseLayered);

    SystemTraits old;
    old.IsWin2000 = false;
    Options n = Read(L"LineColor=4", old);
    // The chosen colour stays 4 on an older system; only the flags derived from it are off.
    EXPECT_EQ(n.LineColor, 4);
    EXPECT_FALSE(n.LineTransparent);
    EXPECT_FALSE(n.UseLayered);
}

TEST(OptionsWritten, ConfiguredValuesAreWrittenNotTemporaryOnes) {
    Options o = Read(L"AutoRed=2\r\nLineColor=1");
    // A full-screen window overrides both for a while.
    o.AutoRed = 1;
    o.LineColor = 3;
    std::wstring lines = FormatOptionLines(o);
    EXPECT_NE(lines.find(L"AutoRed=2\r\n"), std::wstring::npos);
    EXPECT_NE(lines.find(L"LineColor=1\r\n"), std::wstring::npos);
}

TEST(OptionsWritten, ForcedFaceOnlyWhenSet) {
    Options o;
    EXPECT_EQ(FormatOptionLines(o).find(L"ForcedColor3DFace"), std::wstring::npos);
    o.ForcedColor3DFace = 0xC0C0C0;
    // The search text includes the line before, so it checks the place of the key as well as its
    // value.
    EXPECT_NE(FormatOptionLines(o).find(L"ForcedLanguage=0\r\nForcedColor3DFace=C0C0C0\r\n"),
              std::wstring::npos);
}

// The balloon's mark is written only once the balloon was shown, so a configuration that never
// needed it keeps the file older versions write; it is read back, and a file without it (an
// import of an older one) leaves the mark as it was.
TEST(OptionsWritten, FirstHintMarkOnlyOnceShown) {
    Options o;
    EXPECT_EQ(FormatOptionLines(o).find(L"FirstHintShown"), std::wstring::npos);
    o.FirstHintShown = true;
    const std::wstring lines = FormatOptionLines(o);
    EXPECT_TRUE(lines.ends_with(L"ForcedLanguage=0\r\nFirstHintShown=1\r\n")) << lines;
    EXPECT_TRUE(Read(lines, SystemTraits{}).FirstHintShown);
    Options kept;
    kept.FirstHintShown = true;
    PrepareOptionsForLoad(kept);
    EXPECT_TRUE(kept.FirstHintShown);
    EXPECT_FALSE(Read(L"ToolTip=1\r\n", SystemTraits{}).FirstHintShown);
}

TEST(OptionsWritten, AllKeysInTheirOrder) {
    Options o;
    // The configured copy is set, not AutoRed, because the writer takes the line from there.
    o.AutoRedSaved = 1;
    o.SoftRed = true;
    o.ASPause = 0.5f;
    o.MnuHotkey = 0x62A;
    o.ButH_id = 2;
    o.LastColor3DFace = 0xF5F5F5;
    o.LastBitsPerPixel = 24;
    // The full text fixes the order and the format of each kind: flags as 0 or 1, the pause in its
    // short form, hotkey and colour in hexadecimal. ForcedColor3DFace, still -1, is among the rows
    // left out.
    EXPECT_EQ(FormatOptionLines(o),
              L"AutoRed=1\r\nSoftRed=1\r\nToolTip=0\r\nHole=0\r\nNoDragDropSource=0\r\nW4Idle=0\r\n"
              L"TaskbarTop=0\r\nASDelay=0\r\nASPause=.5\r\nSepColor=0\r\nLineColor=0\r\n"
              L"TransparencyIdx=0\r\nMnuHotkey=62A\r\nASTimeLimit=0\r\nACSkip=0\r\nShowAItems=0\r\n"
              L"Maximizer=0\r\nProcessPrio=0\r\nFixMnuProblem=0\r\nMnuFlat=0\r\nButFlat=0\r\n"
              L"RefreshOnCDS=0\r\nButH_id=2\r\nLastColor3DFace=F5F5F5\r\nLastBitsPerPixel=24\r\n"
              L"ForcedBarRight=0\r\nForcedLanguage=0\r\n");
}

// Every row of the table read back from what it writes: a row whose reading and writing
// disagree (a wrong member, copy or format) shows here, whatever the key.
TEST(OptionTable, EveryOptionSurvivesWritingAndReading) {
    SystemTraits traits;
    for (const OptionSpec& spec : OptionTable()) {
        SCOPED_TRACE(std::wstring(spec.key));
        Options o;
        // Gives the fields their values for absent keys first. From a plain Options, flipping
        // RefreshOnCDS would give true, which is also its absent value, and a line that was
        // ignored would go unnoticed.
        PrepareOptionsForLoad(o);
        // A value other than the one it has when absent, inside its limits.
        if (spec.flag) o.*spec.flag = !(o.*spec.flag);
        else if (spec.seconds) o.*spec.seconds = 2.5f;
        else if (spec.text) o.*spec.text = L"2,\\.\\DISPLAY2";
        else {
            // Whole numbers use their upper limit, the value most likely to be cut wrongly; the
            // other kinds take a number with several hexadecimal digits. If the limit happens to
            // be the absent value, the lower limit is used.
            std::int32_t v = spec.kind == OptionKind::Whole ? OptionHigh(spec, traits) : 0x1234;
            if (v == spec.absent) v = spec.low;
            o.*spec.whole = v;
            // Options with a configured copy are written from that copy, so it needs the same
            // value or the old one would be written.
            if (spec.saved) o.*spec.saved = v;
        }
        const std::wstring lines = FormatOptionLines(o);
        EXPECT_NE(lines.find(std::wstring(spec.key) + L"="), std::wstring::npos);
        // Reads with the same traits that gave the upper limit; a narrower screen would cut
        // ForcedBarRight.
        Options back = Read(lines, traits);
        if (spec.flag) EXPECT_EQ(back.*spec.flag, o.*spec.flag);
        else if (spec.seconds) EXPECT_FLOAT_EQ(back.*spec.seconds, o.*spec.seconds);
        else if (spec.text) EXPECT_EQ(back.*spec.text, o.*spec.text);
        else EXPECT_EQ(back.*spec.whole, o.*spec.whole);
    }
}

TEST(OptionTable, KeysAreFoundOnceAndOnlyKnownOnes) {
    for (const OptionSpec& spec : OptionTable()) EXPECT_EQ(FindOption(spec.key), &spec);
    EXPECT_EQ(OptionTable().size(), 30u);
    for (const wchar_t* key : {L"", L"autored", L"AutoRed=", L"AutoRedSaved", L"Desc"})
        EXPECT_EQ(FindOption(key), nullptr) << key;
    // An unknown key is no option line, so a file of such lines is no settings file.
    Options o;
    EXPECT_FALSE(ApplyOptionLine(o, L"Unknown=", L"1", SystemTraits{}));
    EXPECT_FALSE(ApplyOptionLine(o, L"AutoRed", L"1", SystemTraits{}));
}

TEST(OptionTable, LimitsTheDialogOffers) {
    SystemTraits wide;
    wide.ScreenWidth = 1920;
    const OptionSpec* right = FindOption(L"ForcedBarRight");
    ASSERT_NE(right, nullptr);
    // The limit follows the screen width less 21: 1920 - 21 is 1899, as 1024 - 21 was for the
    // default traits.
    EXPECT_EQ(OptionHigh(*right, wide), 1899);
    EXPECT_TRUE(right->fileOnly);
    const OptionSpec* delay = FindOption(L"ASDelay");
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->low, 0);
    EXPECT_EQ(OptionHigh(*delay, wide), 60);
    EXPECT_FALSE(delay->fileOnly);
    EXPECT_EQ(FindOption(L"TransparencyIdx")->absent, 1);
}

TEST(Language, GermanOnlyForGermanSpeakingDefaults) {
    // These ids are the German sublanguages 1 to 5, each 1024 apart. 6151 below has the same
    // primary language 7 with sublanguage 6 and still gives English, so testing the primary
    // language alone would not do.
    for (std::uint16_t id : {1031, 2055, 3079, 4103, 5127}) EXPECT_FALSE(ChooseEnglish(0, id)) << id;
    for (std::uint16_t id : {1033, 2057, 1036, 0, 6151}) EXPECT_TRUE(ChooseEnglish(0, id)) << id;
    // A forced language wins over the system: 1 is German even on 1033, 2 is English even on 1031.
    EXPECT_FALSE(ChooseEnglish(1, 1033));
    EXPECT_TRUE(ChooseEnglish(2, 1031));
}

}  // namespace

#include "core/texts.h"

namespace {

TEST(SharedTexts, ExistInBothLanguages) {
    // Running up to Count takes in a newly added text without a change here, as long as the ids
    // stay consecutive from 0.
    for (int i = 0; i < static_cast<int>(TextId::Count); ++i) {
        auto id = static_cast<TextId>(i);
        EXPECT_FALSE(Text(id, true).empty()) << i;
        EXPECT_FALSE(Text(id, false).empty()) << i;
    }
    EXPECT_EQ(Text(TextId::HotkeyConflict, false), L" wird bereits benutzt von ");
    // Names and patterns alternate between the bars. The second argument adds *.cmd to the program
    // patterns, and the first picks the language.
    EXPECT_EQ(ProgramFileFilter(true, false), L"Executable Files|*.exe;*.com;*.pif;*.bat;*.lnk|All Files(*.*)|*.*");
    EXPECT_EQ(ProgramFileFilter(false, true),
              L"Ausf\u00FChrbare Dateien|*.exe;*.com;*.pif;*.bat;*.cmd;*.lnk|Alle Dateien(*.*)|*.*");
}

}  // namespace
