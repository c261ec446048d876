#include "launch/icon_store_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Drives and programs as a table: the removable drives by letter, the documents' programs by path.
class TableNames final : public IconNameSystem {
public:
    std::wstring removable;
    std::map<std::wstring, std::wstring> programs;
    std::vector<std::wstring> asked;
    bool OnRemovableDrive(const std::wstring& path) override {
        return path.size() > 1 && path[1] == L':' && removable.find(path[0]) != std::wstring::npos;
    }
    std::wstring ProgramFor(const std::wstring& document) override {
        asked.push_back(document);
        const auto it = programs.find(document);
        return it == programs.end() ? std::wstring() : it->second;
    }
};

TEST(IconFileNames, AreNamedAfterTheProgramOrTheProgramThatOpensTheDocument) {
    TableNames sys;
    sys.removable = L"A";
    sys.programs = {{L"C:\\Docs\\letter.txt", L"C:\\Windows\\notepad.exe"},
                    {L"A:\\notes.txt", L"C:\\Windows\\notepad.exe"}};
    const struct {
        const wchar_t* path;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\Windows\\notepad.exe", L"notepad.bmp"},
        {L"C:\\Docs\\letter.txt", L"notepad.bmp"},        // its program is found
        {L"C:\\Docs\\unknown.xyz", L"unknown.bmp"},       // no program: the document's own name
        {L"A:\\notes.txt", L"notes.bmp"},                 // a removable drive is not searched
        {L"C:\\Tools\\Run.Me.BAT", L"Run.bmp"},           // cut at the first dot, case kept
        {L"C:\\Links\\Editor.lnk", L"Editor.bmp"},
        {L"", L"icon.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IconFileNameFor(c.path, sys), c.name);
    }
    // Programs and removable drives are never handed to the shell, nor is nothing.
    EXPECT_EQ(sys.asked, (std::vector<std::wstring>{L"C:\\Docs\\letter.txt", L"C:\\Docs\\unknown.xyz"}));
}

TEST(IconFileNames, StayInsideTheIconFolderAndAreNamesWindowsTakesForFiles) {
    const struct {
        const wchar_t* text;
        const wchar_t* name;
    } cases[] = {
        {L"..\\..\\evil.exe", L"evil.bmp"},
        {L"..", L"icon.bmp"},
        {L"C:\\", L"C$$.bmp"},                              // a drive: the whole text made a name
        {L"\\\\server\\share\\", L"$$server$share$.bmp"},
        {L"x:y.exe", L"x$y.bmp"},                           // no stream of another file
        {L"a<b>c|d\"e.exe", L"a$b$c$d$e.bmp"},
        {L"tab\there.exe", L"tab$here.bmp"},
        {L"con.exe", L"con_.bmp"},                          // device names
        {L"COM1.exe", L"COM1_.bmp"},
        {L"C:\\x\\Lpt9.exe", L"Lpt9_.bmp"},
        {L"nul", L"nul_.bmp"},
        {L"aux .exe", L"aux_.bmp"},                         // Windows drops the blank: still AUX
        {L"COM\u00B9.exe", L"COM\u00B9_.bmp"},
        {L"conin$.exe", L"conin$_.bmp"},
        {L"COM10.exe", L"COM10.bmp"},                       // no device
        {L"console.exe", L"console.bmp"},
        {L"name. .exe", L"name.bmp"},                       // no blank or dot at the end
        {L"name .exe", L"name.bmp"},
        {L".hidden.exe", L"hidden.bmp"},
        {L" . .exe", L"exe.bmp"},                          // leading blanks and dots skipped
        {L"  .", L"icon.bmp"},
        {L"\u00C4rger-\u30C7\u30FC\u30BF.exe", L"\u00C4rger-\u30C7\u30FC\u30BF.bmp"},  // Unicode letters kept
        {L"http://www.example.com/", L"http$.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IconFileNameFromText(c.text), c.name);
    }
}

TEST(IconFileNames, ALongNameIsCutWithoutSplittingACharacter) {
    const std::wstring longName(300, L'x');
    EXPECT_EQ(IconFileNameFromText(longName + L".exe"), std::wstring(kIconNameStemLimit, L'x') + L".bmp");
    // A character outside the basic plane at the cut (two UTF-16 units, as on Windows): kept
    // whole or not at all.
    const std::wstring pair = {wchar_t(0xD83D), wchar_t(0xDE00)};
    const std::wstring name = IconFileNameFromText(std::wstring(kIconNameStemLimit - 1, L'x') + pair + L".exe");
    EXPECT_EQ(name, std::wstring(kIconNameStemLimit - 1, L'x') + L".bmp");
}

TEST(IconFileNames, AreNumberedAndIndexedSoThatNoTwoMeaningsShareAName) {
    EXPECT_EQ(NumberedIconFileName(L"notepad.bmp", 0), L"notepad.bmp");
    EXPECT_EQ(NumberedIconFileName(L"notepad.bmp", 1), L"notepad1.bmp");
    EXPECT_EQ(NumberedIconFileName(L"notepad.bmp", 2), L"notepad2.bmp");
    EXPECT_EQ(NumberedIconFileName(L"notepad.bmp", 12), L"notepad12.bmp");
    EXPECT_EQ(NumberedIconFileName(L"shell32.bmp", 1), L"shell32-1.bmp");
    EXPECT_EQ(IndexedIconFileName(L"shell32.bmp", 0), L"shell32.bmp");
    EXPECT_EQ(IndexedIconFileName(L"shell32.bmp", 12), L"shell32_12.bmp");
    EXPECT_EQ(NumberedIconFileName(IndexedIconFileName(L"shell32.bmp", 12), 1), L"shell32_12-1.bmp");
    EXPECT_NE(NumberedIconFileName(L"shell32.bmp", 1), IndexedIconFileName(L"shell32.bmp", 1));
    EXPECT_NE(NumberedIconFileName(IndexedIconFileName(L"a.bmp", 1), 2), IndexedIconFileName(L"a.bmp", 12));
    // A number never makes a device name.
    EXPECT_EQ(NumberedIconFileName(L"com.bmp", 1), L"com1_.bmp");
    EXPECT_EQ(NumberedIconFileName(L"LPT.bmp", 3), L"LPT3_.bmp");
    EXPECT_EQ(NumberedIconFileName(L"com.bmp", 10), L"com10.bmp");
}

TEST(IconFileNames, TheCompanionsNameIsNoBitmapNameEvenInItsShortForm) {
    EXPECT_EQ(IconCompanionName(L"notepad.bmp"), L"notepad.bmp.icon32");
    EXPECT_NE(IconCompanionName(L"a.bmp"), IconCompanionName(L"a"));
    for (const std::wstring name : {L"notepad.bmp", L"x.BMP", L"\u00C4rger.bmp"}) {
        const std::wstring companion = IconCompanionName(name);
        // "*.bmp" matches a name whose last extension is "bmp", and an 8.3 short name, whose
        // extension is the first three characters of the last one.
        const std::wstring lastExtension = companion.substr(companion.rfind(L'.') + 1);
        EXPECT_NE(lastExtension.substr(0, 3), L"bmp");
        EXPECT_NE(lastExtension.substr(0, 3), L"BMP");
    }
}

IconPicture Checkers() {
    IconPicture p;
    for (int i = 0; i < 256; ++i) {
        p.colours.push_back(static_cast<std::uint32_t>(i * 0x010203) & 0xFFFFFF);
        p.transparent.push_back((i / 16 + i) % 3 == 0);
    }
    return p;
}

TEST(IconFilePictures, AreStoredAsIconLeftMaskRightWhiteTransparent) {
    const IconPicture picture = Checkers();
    const DibPixels file = IconFilePixels(picture);
    ASSERT_EQ(file.width, 32);
    ASSERT_EQ(file.height, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * 16 + x;
            const std::uint32_t icon = file.pixels[static_cast<std::size_t>(y) * 32 + x];
            const std::uint32_t mask = file.pixels[static_cast<std::size_t>(y) * 32 + 16 + x];
            EXPECT_EQ(mask, picture.transparent[i] ? 0xFFFFFFu : 0u);
            EXPECT_EQ(icon, picture.transparent[i] ? 0xFFFFFFu : picture.colours[i]);
        }
    // Through the file and back it draws the same.
    const auto back = IconPictureFromFilePixels(DecodeDibFile(EncodeDibFile(file), 32, 16).value());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, picture);
    EXPECT_FALSE(IconPictureFromFilePixels(DibPixels{16, 16, std::vector<std::uint32_t>(256)}));
    EXPECT_TRUE(IconFilePixels(IconPicture{}).pixels.empty());
}

TEST(IconFilePictures, AreTheSameWhenTheyDrawTheSame) {
    const IconPicture a = Checkers();
    IconPicture b = a;
    // What lies under a transparent pixel is never seen.
    b.colours[0] = 0x123456;
    ASSERT_TRUE(a.transparent[0]);
    EXPECT_TRUE(SameSmallIcon(a, b));
    EXPECT_EQ(a, b);
    b = a;
    b.colours[1] ^= 1;
    ASSERT_FALSE(a.transparent[1]);
    EXPECT_FALSE(SameSmallIcon(a, b));
    b = a;
    b.transparent[5] = !b.transparent[5];
    EXPECT_FALSE(SameSmallIcon(a, b));
    b = a;
    b.large = ArgbPicture{1, 1, {0xFF000000}};
    EXPECT_TRUE(SameSmallIcon(a, b));
    EXPECT_NE(a, b);
    EXPECT_FALSE(SameSmallIcon(a, IconPicture{}));
    EXPECT_TRUE(SameSmallIcon(IconPicture{}, IconPicture{}));
}

}  // namespace
