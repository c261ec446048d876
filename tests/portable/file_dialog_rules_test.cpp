#include <gtest/gtest.h>

#include "core/file_dialog_rules.h"

namespace {

TEST(DialogFilter, BarsBecomeNulsWithTwoAtTheEnd) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs in the expected string; a plain literal would be
    // compared only up to the first one.
    EXPECT_EQ(DialogFilter(L"INI Files (*.ini)|*.ini"), L"INI Files (*.ini)\0*.ini\0\0"s);
    EXPECT_EQ(DialogFilter(L"A|*.a|B|*.b"), L"A\0*.a\0B\0*.b\0\0"s);
}

TEST(DialogFilter, SettingsFilesFilterInBothLanguages) {
    using namespace std::string_literals;
    EXPECT_EQ(IniFilter(true), L"INI Files (*.ini)|*.ini");
    EXPECT_EQ(IniFilter(false), L"INI-Dateien (*.ini)|*.ini");
    EXPECT_EQ(DialogFilter(IniFilter(true)), L"INI Files (*.ini)\0*.ini\0\0"s);
}

// A trailing dot counts as no extension and is completed, not doubled, while a different extension
// such as .txt is kept.
TEST(ExportName, GetsTheIniExtensionOnlyWhenItHasNone) {
    struct Case {
        const wchar_t* chosen;
        const wchar_t* written;
    } cases[] = {
        {L"C:\\Backup\\mine", L"C:\\Backup\\mine.ini"},
        {L"C:\\Backup\\mine.", L"C:\\Backup\\mine.ini"},
        {L"C:\\Backup\\mine.ini", L"C:\\Backup\\mine.ini"},
        {L"C:\\Backup\\mine.txt", L"C:\\Backup\\mine.txt"},
        {L"C:\\My.Folder\\mine", L"C:\\My.Folder\\mine.ini"},  // the folder's dot is no extension
        {L"D:mine", L"D:mine.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithIniExtension(c.chosen), c.written) << c.chosen;
}

TEST(SameFilePath, IgnoresCaseAndSlashKind) {
    EXPECT_TRUE(SameFilePath(L"C:\\Tools\\QIKO.INI", L"c:\\tools\\qiko.ini"));
    EXPECT_TRUE(SameFilePath(L"C:/Tools/qiko.ini", L"C:\\Tools\\qiko.ini"));
    EXPECT_FALSE(SameFilePath(L"C:\\Tools\\qiko.ini", L"C:\\Tools\\qiko2.ini"));
    EXPECT_FALSE(SameFilePath(L"C:\\Tools\\qiko.ini", L"C:\\Tool\\qiko.ini"));
}

}  // namespace
