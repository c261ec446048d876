#include "core/settings_format.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(SettingsCommentLine(), L"; Qiko V1.00");
}

const wchar_t kDocumentedFile[] =
    L"; Qiko V1.00\r\n\r\n\r\n"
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
    EXPECT_EQ(FormatSettingsText(lists, options).substr(0, 33),
              L"; Qiko V1.00\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n[Se");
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

}  // namespace
