/*
 * Checks how version and build numbers are padded, and that the settings file's comment line is
 * made from the program's version text.
 */
#include "core/version_text.h"

#include <gtest/gtest.h>

#include "core/settings_format.h"
#include "version.h"

namespace {

TEST(VersionText, MinorHasTwoDigitsAndBuildAtLeastThree) {
    struct Case {
        int major, minor;
        const wchar_t* version;
    };
    // Two digits are a minimum: 5 is padded to 05, while 123 is kept whole.
    for (const Case& c :
         {Case{2, 5, L"Zelvorant V2.05"}, Case{2, 10, L"Zelvorant V2.10"}, Case{1, 0, L"Zelvorant V1.00"},
          Case{12, 99, L"Zelvorant V12.99"}, Case{3, 123, L"Zelvorant V3.123"}})
        EXPECT_EQ(VersionText(L"Zelvorant", c.major, c.minor), c.version) << c.major << "." << c.minor;

    struct Build {
        int number;
        const wchar_t* text;
    };
    for (const Build& b : {Build{7, L"Build 007"}, Build{0, L"Build 000"}, Build{42, L"Build 042"},
                           Build{100, L"Build 100"}, Build{1234, L"Build 1234"}})
        EXPECT_EQ(BuildText(b.number), b.text) << b.number;
}

TEST(VersionText, TheSettingsFileHeaderIsTheAboutTextAfterItsMarker) {
    // Both sides are computed, so a new version number needs no change here.
    EXPECT_EQ(SettingsCommentLine(), L"; " + ProgramVersionText());
    EXPECT_EQ(ProgramBuildText(), BuildText(QIKO_VERSION_BUILD));
    EXPECT_GE(QIKO_VERSION_BUILD, 1) << "the build carries a build number";
}

}  // namespace
