#include "editor/icon_chooser_rules.h"

#include <gtest/gtest.h>


#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Files(int count) {
    std::vector<std::wstring> files;
    for (int k = 1; k <= count; ++k) files.push_back(L"icon" + std::to_wstring(k) + L".bmp");
    return files;
}

TEST(IconChooserRules, ReferencesByNumber) {
    const IconNames names({L"notepad.bmp", L"Star.bmp"});
    EXPECT_EQ(names.IconMax(), 202);
    struct Case {
        std::int32_t number;
        std::wstring reference;
    } cases[] = {{0, L""}, {1, L"**01"}, {5, L"**05"}, {57, L"**57"}, {200, L"**200"},
                 {201, L"notepad.bmp"}, {202, L"Star.bmp"}, {203, L""}, {-2, L""}};
    for (const Case& c : cases) EXPECT_EQ(names.Reference(c.number), c.reference) << c.number;
}

TEST(IconChooserRules, TheItemsFieldChoosesItsIcon) {
    const IconNames names({L"notepad.bmp", L"Star.bmp"});
    struct Case {
        std::wstring field;
        std::int32_t number;
    } cases[] = {
        {L"**5", 5},          {L"**05", 5},           {L"**005", 5},       {L"**5.6", 6},
        {L"**201", 201},      {L"**203", 0},          {L"**", 0},          {L"**x", 0},
        {L"Notepad.BMP", 201}, {L"star.bmp", 202},    {L"missing.bmp", 0}, {L"", 0},
        {L"**-4", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(names.NumberForField(c.field), c.number) << c.field;
    // OK writes two digits at least, whichever way the field was written.
    EXPECT_EQ(names.Reference(names.NumberForField(L"**5")), L"**05");
}

TEST(IconChooserRules, BrowsedFilesAreFoundExactlyAndAddedAtTheEnd) {
    IconNames names({L"star.bmp"});
    EXPECT_EQ(names.FindExact(L"star.bmp"), 201);
    EXPECT_EQ(names.FindExact(L"Star.bmp"), 0);
    EXPECT_EQ(names.Add(L"Star.bmp"), 202);
    EXPECT_EQ(names.FindExact(L"Star.bmp"), 202);
    EXPECT_EQ(names.IconMax(), 202);
}

TEST(IconChooserRules, IconFilesSortWithoutRegardToCase) {
    std::vector<std::wstring> files{L"b.bmp", L"A.bmp", L"c.bmp", L"a2.bmp"};
    SortIconFileNames(files);
    EXPECT_EQ(files, (std::vector<std::wstring>{L"A.bmp", L"a2.bmp", L"b.bmp", L"c.bmp"}));
}

TEST(IconChooserRules, StripGeometryWith150IconFiles) {
    const IconNames names(Files(150));
    EXPECT_EQ(names.IconMax(), 350);
    EXPECT_EQ(CellsShown(), 12);
    EXPECT_EQ(ScrollMaximum(350), 338);
    EXPECT_EQ(ScrollMaximum(200), 188);
    // Icon file 101 comes from the sheet's second row.
    EXPECT_EQ(IconSourceOf(301, 350), (IconSource{IconSource::Sheet::Files, 0, 1}));
    EXPECT_EQ(IconSourceOf(201, 350), (IconSource{IconSource::Sheet::Files, 0, 0}));
    EXPECT_EQ(IconSourceOf(101, 350), (IconSource{IconSource::Sheet::BuiltIn, 0, 1}));
    EXPECT_EQ(IconSourceOf(100, 350), (IconSource{IconSource::Sheet::BuiltIn, 99, 0}));
    EXPECT_EQ(IconSourceOf(351, 350), IconSource{});
    EXPECT_EQ(IconSourceOf(0, 350), IconSource{});
    EXPECT_EQ(FileSheetRows(0), 2);
    EXPECT_EQ(FileSheetRows(150), 3);
}

TEST(IconChooserRules, FrameAndClicksFollowTheScrollPosition) {
    EXPECT_EQ(FrameLeft(1, 0), 1);
    EXPECT_EQ(FrameLeft(7, 0), 133);
    EXPECT_EQ(FrameLeft(300, 294), 111);
    struct Case {
        int x;
        std::int32_t scroll, iconMax, number;
    } cases[] = {
        {0, 0, 200, 1},     {21, 0, 200, 1},    {22, 0, 200, 2},      {265, 0, 200, 13},
        {100, 10, 200, 15}, {-1, 0, 200, 0},
        // Scrolled to the end, the last two pixels lie past the last icon: no choice.
        {264, 188, 200, 0}, {263, 188, 200, 200}, {265, 338, 350, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconAtStripX(c.x, c.scroll, c.iconMax), c.number) << c.x << " at " << c.scroll;
}

TEST(IconChooserRules, SelectIconScrollsTheIconToTheSeventhCellUnlessItIsNear) {
    struct Case {
        std::int32_t number, scroll, scrollMax, want;
    } cases[] = {
        {0, 0, 188, 0},     {7, 0, 188, 0},       {6, 40, 188, 40},   {300, 0, 338, 294},
        {350, 0, 338, 338}, {200, 0, 188, 188},   {20, 12, 188, 12},  {20, 20, 188, 14},
        {20, 9, 188, 9},     {20, 21, 188, 14},    {20, 8, 188, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollForSelect(c.number, c.scroll, c.scrollMax), c.want) << c.number << " from " << c.scroll;
}

TEST(IconChooserRules, KeysMoveTheSelectionWithinTheIcons) {
    struct Case {
        StripKey key;
        std::int32_t current, want;
    } cases[] = {
        {StripKey::Right, 0, 1},        {StripKey::Left, 0, 1},       {StripKey::Right, 5, 6},
        {StripKey::Left, 5, 4},         {StripKey::Left, 1, 1},       {StripKey::Right, 210, 210},
        {StripKey::Home, 99, 1},        {StripKey::End, 3, 210},      {StripKey::PageDown, 5, 17},
        {StripKey::PageDown, 205, 210}, {StripKey::PageUp, 20, 8},    {StripKey::PageUp, 5, 1},
        {StripKey::Right, kProgramIcon, 1}, {StripKey::End, kComposedIcon, 210},
    };
    for (const Case& c : cases) EXPECT_EQ(IconAfterKey(c.key, c.current, 210), c.want) << c.current;
    EXPECT_EQ(IconAfterKey(StripKey::Right, 0, 0), 0);
}

TEST(IconChooserRules, ScrollToShowMovesOnlyAsFarAsNeeded) {
    struct Case {
        std::int32_t number, scroll, want;
    } cases[] = {{1, 0, 0}, {12, 0, 0}, {13, 0, 1}, {5, 10, 4}, {15, 10, 10}, {200, 0, 188}, {0, 7, 7}};
    for (const Case& c : cases) EXPECT_EQ(ScrollToShow(c.number, c.scroll, 188), c.want) << c.number;
}

PreviewIcon Solid(std::uint32_t colour, int fromRow, int toRow) {
    PreviewIcon icon;
    icon.colours.assign(256, 0);
    icon.transparent.assign(256, true);
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < 16; ++x) {
            icon.colours[static_cast<std::size_t>(y * 16 + x)] = colour;
            icon.transparent[static_cast<std::size_t>(y * 16 + x)] = false;
        }
    return icon;
}

TEST(IconChooserRules, CompositionShowsBothIconsAndTheUnionOfTheirMasks) {
    const PreviewIcon base = Solid(0xFF0000, 0, 10), top = Solid(0x0000FF, 6, 12);
    const PreviewIcon out = ComposedPreview(base, top);
    EXPECT_EQ(out.colours[0], 0xFF0000u);            // row 0: the base alone
    EXPECT_EQ(out.colours[7 * 16], 0x0000FFu);       // row 7: the top covers the base
    EXPECT_EQ(out.colours[11 * 16 + 3], 0x0000FFu);  // row 11: the top alone
    EXPECT_FALSE(out.transparent[0]);
    EXPECT_FALSE(out.transparent[11 * 16]);
    EXPECT_TRUE(out.transparent[13 * 16]);  // neither
    // Onto an empty preview the icon comes as it is.
    EXPECT_EQ(ComposedPreview(PreviewIcon{}, top).colours, top.colours);
    EXPECT_EQ(ReplacedPreview(top).transparent, top.transparent);
}

TEST(IconChooserRules, CompositionLaysTheLargerPicturesThroughTheirAlpha) {
    PreviewIcon base = Solid(0xFF0000, 0, 16), top = Solid(0x0000FF, 0, 8);
    base.large = {32, 32, std::vector<std::uint32_t>(32 * 32, 0xFFFF0000u)};
    // Half-transparent blue, premultiplied.
    top.large = {32, 32, std::vector<std::uint32_t>(32 * 32, 0x80000080u)};
    const PreviewIcon out = ComposedPreview(base, top);
    ASSERT_EQ(out.large.width, 32);
    const std::uint32_t p = out.large.At(5, 5);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 127, 1);
    EXPECT_EQ((p >> 8) & 0xFF, 0u);
    EXPECT_EQ(p & 0xFF, 0x80u);
    // A 16-pixel icon without a larger picture is laid over at the larger size.
    const PreviewIcon onlySmall = ComposedPreview(base, Solid(0x00FF00, 0, 16));
    ASSERT_EQ(onlySmall.large.width, 32);
    EXPECT_EQ(onlySmall.large.At(31, 31), 0xFF00FF00u);
}

}  // namespace
