#include "menus/menu_palette.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/apps_theme.h"

namespace {

constexpr MenuColour kBlack{0, 0, 0};
constexpr MenuColour kWhite{255, 255, 255};

TEST(ContrastRatio, MatchesTheWcagFigures) {
    const struct {
        MenuColour a, b;
        double ratio;
    } cases[] = {
        {kBlack, kWhite, 21.0},
        {kWhite, kBlack, 21.0},  // either order
        {kWhite, kWhite, 1.0},
        {{0x77, 0x77, 0x77}, kWhite, 4.48},  // just short of AA on white
        {{0x76, 0x76, 0x76}, kWhite, 4.54},  // just enough
        {{0xFF, 0x00, 0x00}, kWhite, 4.00},
        {{0x00, 0x00, 0xFF}, kWhite, 8.59},
        {{0x00, 0x80, 0x00}, kWhite, 5.14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.a.r) << "," << int(c.a.g) << "," << int(c.a.b));
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    }
    EXPECT_DOUBLE_EQ(RelativeLuminance(kBlack), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(kWhite), 1.0);
}

TEST(DarkMenuPalette, EveryTextReadsOnWhatItIsDrawnOn) {
    const MenuPalette& dark = DarkMenuPalette();
    const struct {
        const char* what;
        MenuColour text, under;
    } pairs[] = {
        {"caption on the menu", dark.text, dark.background},
        {"lit caption on the highlight", dark.highlightText, dark.highlight},
        {"caption on the highlight", dark.text, dark.highlight},
        {"disabled caption on the menu", dark.disabledText, dark.background},
    };
    for (const auto& p : pairs) EXPECT_GE(ContrastRatio(p.text, p.under), kMinTextContrast) << p.what;
    // Dark: the background far darker than its captions, and the lines and frames visible on it.
    EXPECT_LT(RelativeLuminance(dark.background), 0.05);
    EXPECT_LT(RelativeLuminance(dark.highlight), RelativeLuminance(dark.text));
    for (MenuColour line : {dark.separatorDark, dark.separatorLight, dark.frameLight, dark.frameDark})
        EXPECT_NE(line, dark.background);
    EXPECT_LT(RelativeLuminance(dark.separatorDark), RelativeLuminance(dark.separatorLight));
    EXPECT_LT(RelativeLuminance(dark.frameDark), RelativeLuminance(dark.frameLight));
}

TEST(AppsTheme, OnlyAValueOfZeroIsDarkAndOnlyTheColourSetAreaIsItsChange) {
    EXPECT_FALSE(AppsUseDarkTheme(std::nullopt));  // older systems have no such setting
    EXPECT_TRUE(AppsUseDarkTheme(0u));
    EXPECT_FALSE(AppsUseDarkTheme(1u));
    EXPECT_FALSE(AppsUseDarkTheme(2u));

    EXPECT_TRUE(IsColourSetChange(L"ImmersiveColorSet"));
    for (const wchar_t* other : {L"", L"Policy", L"intl", L"ImmersiveColorSetX", L"ImmersiveColor"})
        EXPECT_FALSE(IsColourSetChange(other)) << static_cast<int>(other[0]);
    EXPECT_FALSE(IsColourSetChange(nullptr));
}

}  // namespace
