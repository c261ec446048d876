// The icon store on real files: pictures read from programs and libraries, stored in an
// "Icons" folder of a program folder of the test's own, reused, numbered and given companions.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/dib_file.h"
#include "core/icon_field.h"
#include "launch/icon_store.h"
#include "win/clsBmpDC.h"
#include "win/scaled_picture.h"
#include "win/win_file_system.h"
#include "../temp_folder.h"

namespace {

std::wstring WindowsFolder() {
    wchar_t buffer[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
    return std::wstring(buffer, n);
}

std::wstring Notepad() {
    return WindowsFolder() + L"\\notepad.exe";
}

std::wstring Shell32() {
    wchar_t buffer[MAX_PATH];
    const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
    return std::wstring(buffer, n) + L"\\shell32.dll";
}

// The program beside the tests whose icon is red at 16 pixels, blue at 32 and green at 48, each
// inside a transparent border an eighth of its size wide.
std::wstring SizedIconProgram() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    const std::wstring own(buffer, n);
    return own.substr(0, own.rfind(L'\\')) + L"\\qiko_sized_icon_program.exe";
}

std::wstring CurrentFolder() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH * 4, buffer);
    return std::wstring(buffer, n);
}

// Every name in the folder, files and folders.
std::set<std::wstring> Listing(const std::wstring& folder, const std::wstring& pattern = L"*") {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data{};
    UniqueHandle<FindTraits> find(FindFirstFileW((folder + L"\\" + pattern).c_str(), &data));
    if (!find) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(find.get(), &data));
    return names;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    WinFileSystem files;
    return files.WriteDurably(path, bytes);
}

std::string Bytes(const std::wstring& path) {
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

// A program folder of the test's own with an empty "Icons" folder below it.
class IconStore : public ::testing::Test {
protected:
    TempFolder app{L"qiko-iconstore"};
    std::wstring icons = app / L"Icons";

    void SetUp() override { CreateDirectoryW(icons.c_str(), nullptr); }
    // The temporary folder removes one level of files only.
    void TearDown() override {
        for (const std::wstring& name : Listing(icons)) {
            const std::wstring path = icons + L"\\" + name;
            if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
        }
        RemoveDirectoryW(icons.c_str());
    }

    IconPicture StoredPicture(const std::wstring& name) const {
        const auto pixels = DecodeDibFile(Bytes(icons + L"\\" + name), 32, 16);
        if (!pixels) return {};
        return IconPictureFromFilePixels(*pixels).value_or(IconPicture{});
    }
};

IconPicture WithPixelChanged(IconPicture picture, std::size_t at) {
    picture.transparent[at] = false;
    picture.colours[at] ^= 0x804020;
    return picture;
}

TEST_F(IconStore, AProgramsIconIsNamedAfterItReusedWhenIdenticalAndNumberedWhenNot) {
    const auto notepad = ReadFileIconAt(Notepad(), 0);
    ASSERT_TRUE(notepad);
    ASSERT_FALSE(notepad->large.pixels.empty());
    const std::wstring before = CurrentFolder();

    EXPECT_EQ(StoreIconFile(*notepad, L"\"" + Notepad() + L"\" /p letter.txt", app.path()), L"notepad.bmp");
    EXPECT_TRUE(SameSmallIcon(StoredPicture(L"notepad.bmp"), *notepad));
    // The same picture again, whatever the command line: the file is reused.
    EXPECT_EQ(StoreIconFile(*notepad, Notepad(), app.path()), L"notepad.bmp");
    EXPECT_EQ(StoreIconFile(*notepad, L"C:\\other\\program.exe", app.path()), L"notepad.bmp");
    // Other pictures for the same program take numbered names, in turn.
    const IconPicture second = WithPixelChanged(*notepad, 0), third = WithPixelChanged(*notepad, 17);
    EXPECT_EQ(StoreIconFile(second, Notepad(), app.path()), L"notepad1.bmp");
    EXPECT_EQ(StoreIconFile(third, Notepad(), app.path()), L"notepad2.bmp");
    EXPECT_EQ(StoreIconFile(second, Notepad(), app.path()), L"notepad1.bmp");
    EXPECT_TRUE(SameSmallIcon(StoredPicture(L"notepad2.bmp"), third));

    // Nothing else is left in the folder, and the current folder is where it was.
    EXPECT_EQ(Listing(icons), (std::set<std::wstring>{L"notepad.bmp", L"notepad.bmp.icon32", L"notepad1.bmp",
                                                      L"notepad1.bmp.icon32", L"notepad2.bmp",
                                                      L"notepad2.bmp.icon32"}));
    EXPECT_EQ(CurrentFolder(), before);
}

TEST_F(IconStore, TheIconFolderIsMadeWhenMissingAndAPictureThatCannotBeStoredGivesIconThree) {
    RemoveDirectoryW(icons.c_str());
    const auto notepad = ReadFileIconAt(Notepad(), 0);
    ASSERT_TRUE(notepad);
    EXPECT_EQ(StoreIconFile(*notepad, Notepad(), app.path()), L"notepad.bmp");
    EXPECT_EQ(StoreIconFile(IconPicture{}, Notepad(), app.path()), L"**003");
    // A file where the icon folder should be.
    TempFolder blocked{L"qiko-iconstore-blocked"};
    ASSERT_TRUE(WriteBytes(blocked / L"Icons", "not a folder"));
    EXPECT_EQ(StoreIconFile(*notepad, Notepad(), blocked.path()), L"**003");
}

TEST_F(IconStore, NamesKeepUnicodeLettersAndACommandLineNamingNothingFoundIsNamedAfterItsText) {
    const auto notepad = ReadFileIconAt(Notepad(), 0);
    ASSERT_TRUE(notepad);
    const std::wstring program = app / L"\u00C4rger-\u30C7\u30FC\u30BF.exe";
    ASSERT_TRUE(CopyFileW(SizedIconProgram().c_str(), program.c_str(), FALSE));
    const auto sized = ReadFileIconAt(program, 0);
    ASSERT_TRUE(sized);
    EXPECT_EQ(StoreIconFile(*sized, L"\"" + program + L"\" -x", app.path()), L"\u00C4rger-\u30C7\u30FC\u30BF.bmp");
    EXPECT_TRUE(SameSmallIcon(StoredPicture(L"\u00C4rger-\u30C7\u30FC\u30BF.bmp"), *sized));
    EXPECT_EQ(StoreIconFile(*notepad, L"\"" + app / L"gone\\Missing Tool.exe\" /x", app.path()), L"Missing Tool.bmp");
    DeleteFileW(program.c_str());
}

TEST_F(IconStore, TheIconsOfOneFileAreStoredApartByTheirIndex) {
    const auto first = ReadFileIconAt(Shell32(), 0), twelfth = ReadFileIconAt(Shell32(), 12);
    ASSERT_TRUE(first && twelfth);
    ASSERT_FALSE(SameSmallIcon(*first, *twelfth));
    EXPECT_EQ(StoreIconFile(*first, Shell32(), app.path(), 0), L"shell32.bmp");
    EXPECT_EQ(StoreIconFile(*twelfth, Shell32(), app.path(), 12), L"shell32_12.bmp");
    EXPECT_EQ(StoreIconFile(*twelfth, Shell32(), app.path(), 12), L"shell32_12.bmp");
    EXPECT_TRUE(SameSmallIcon(StoredPicture(L"shell32_12.bmp"), *twelfth));
}

TEST_F(IconStore, DamagedAndForeignFilesInTheFolderNeitherMatchNorStopStoring) {
    const auto notepad = ReadFileIconAt(Notepad(), 0);
    ASSERT_TRUE(notepad);
    const std::string whole = EncodeDibFile(IconFilePixels(*notepad));
    // The right picture cut short, under the program's name; garbage; an empty file; the right
    // pixels in a 16 x 16 file; a folder with an icon file's name.
    ASSERT_TRUE(WriteBytes(icons + L"\\notepad.bmp", whole.substr(0, whole.size() - 7)));
    ASSERT_TRUE(WriteBytes(icons + L"\\garbage.bmp", std::string(3000, '\x7F')));
    ASSERT_TRUE(WriteBytes(icons + L"\\empty.bmp", ""));
    DibPixels square{16, 16, std::vector<std::uint32_t>(notepad->colours.begin(), notepad->colours.end())};
    ASSERT_TRUE(WriteBytes(icons + L"\\square.bmp", EncodeDibFile(square)));
    ASSERT_TRUE(CreateDirectoryW((icons + L"\\notepad1.bmp").c_str(), nullptr));

    EXPECT_EQ(StoreIconFile(*notepad, Notepad(), app.path()), L"notepad2.bmp");
    EXPECT_EQ(Bytes(icons + L"\\notepad.bmp"), whole.substr(0, whole.size() - 7)) << "a foreign file was changed";
    EXPECT_TRUE(SameSmallIcon(StoredPicture(L"notepad2.bmp"), *notepad));
}

TEST_F(IconStore, TheCompanionHoldsTheLargeIconAndIsAddedToAnIdenticalFileWithoutOne) {
    const auto sized = ReadFileIconAt(SizedIconProgram(), 0);
    ASSERT_TRUE(sized);
    // At 16 pixels the picture inside a two-pixel transparent border (Wine hands out the
    // 32-pixel image made small, where Windows takes the 16-pixel one).
    EXPECT_TRUE(sized->transparent[0]);
    EXPECT_TRUE(sized->transparent[17]);
    EXPECT_FALSE(sized->transparent[2 * 16 + 2]);
    EXPECT_FALSE(sized->transparent[8 * 16 + 8]);
    // At 32 the blue one, opaque inside a four-pixel border of nothing.
    ASSERT_EQ(sized->large.width, 32);
    EXPECT_EQ(sized->large.At(16, 16), 0xFF0000FFu);
    EXPECT_EQ(sized->large.At(1, 1), 0u);
    EXPECT_EQ(sized->large.At(4, 4), 0xFF0000FFu);

    // An identical icon file stored before without a companion.
    ASSERT_TRUE(WriteBytes(icons + L"\\sized.bmp", EncodeDibFile(IconFilePixels(*sized))));
    EXPECT_EQ(StoreIconFile(*sized, SizedIconProgram(), app.path()), L"sized.bmp");
    const auto companion = ReadIconCompanion(app.path(), L"sized.bmp");
    ASSERT_TRUE(companion);
    EXPECT_TRUE(SameArgbPicture(*companion, sized->large));

    // The same small picture with another large one is another picture.
    IconPicture other = *sized;
    for (std::uint32_t& p : other.large.pixels)
        if (p) p = 0xFF00A000;
    EXPECT_EQ(StoreIconFile(other, SizedIconProgram(), app.path()), L"qiko_sized_icon_program.bmp");
    const auto otherCompanion = ReadIconCompanion(app.path(), L"qiko_sized_icon_program.bmp");
    ASSERT_TRUE(otherCompanion);
    EXPECT_TRUE(SameArgbPicture(*otherCompanion, other.large));
    EXPECT_TRUE(SameArgbPicture(*ReadIconCompanion(app.path(), L"sized.bmp"), sized->large));
    // A picture without a large one reuses either file.
    IconPicture small = *sized;
    small.large = {};
    EXPECT_EQ(StoreIconFile(small, L"whatever.exe", app.path()), L"qiko_sized_icon_program.bmp");

    // A damaged companion is no companion.
    ASSERT_TRUE(WriteBytes(icons + L"\\sized.bmp.icon32", Bytes(icons + L"\\sized.bmp.icon32").substr(0, 200)));
    EXPECT_FALSE(ReadIconCompanion(app.path(), L"sized.bmp"));
}

TEST_F(IconStore, CompanionsAreNotListedAmongTheIconFiles) {
    const auto notepad = ReadFileIconAt(Notepad(), 0);
    ASSERT_TRUE(notepad);
    ASSERT_EQ(StoreIconFile(*notepad, Notepad(), app.path()), L"notepad.bmp");
    ASSERT_EQ(Listing(icons).size(), 2u);
    // The listing older versions make.
    EXPECT_EQ(Listing(icons, L"*.bmp"), (std::set<std::wstring>{L"notepad.bmp"}));
    // The system matches it against the short names too, so a name like "x.bmp32" (short name
    // X~1.BMP) would be listed.
    const std::wstring lookalike = icons + L"\\near.bmp32";
    ASSERT_TRUE(WriteBytes(lookalike, "x"));
    const std::set<std::wstring> listed = Listing(icons, L"*.bmp");
    wchar_t shortName[MAX_PATH] = {};
    const DWORD n = GetShortPathNameW(lookalike.c_str(), shortName, MAX_PATH);
    if (n > 0 && std::wstring(shortName, n) != lookalike) {
        EXPECT_EQ(listed.count(L"near.bmp32"), 1u) << "short names are not matched here";
    }
}

TEST_F(IconStore, AFilesShellIconComesAtSixteenWithItsMaskAndAtThirtyTwoWithAlpha) {
    const auto notepad = ReadFileIcon(Notepad(), L"", L"");
    ASSERT_TRUE(notepad);
    const auto opaque = std::count(notepad->transparent.begin(), notepad->transparent.end(), false);
    EXPECT_GT(opaque, 16);
    EXPECT_LT(opaque, 256) << "the mask leaves the icon's transparent corners out";
    ASSERT_EQ(notepad->large.width, 32);
    ASSERT_EQ(notepad->large.height, 32);
    int covered = 0, clear = 0;
    for (const std::uint32_t p : notepad->large.pixels) {
        covered += p >> 24 == 255 ? 1 : 0;
        clear += p >> 24 == 0 ? 1 : 0;
    }
    EXPECT_GT(covered, 64);
    EXPECT_GT(clear, 16);
    EXPECT_FALSE(ReadFileIconAt(app / L"missing.exe", 0));
    EXPECT_FALSE(ReadFileIconAt(Notepad(), 999));
}

TEST(DrawnPictures, KeepThePartialCoverOfWhatWasDrawn) {
    // Every alpha step with colours up to it, blended the way icons are drawn.
    ArgbPicture picture{16, 16, {}};
    for (std::uint32_t i = 0; i < 256; ++i) {
        const std::uint32_t alpha = i, red = alpha * 3 / 4, green = alpha / 3, blue = alpha;
        picture.pixels.push_back(alpha << 24 | red << 16 | green << 8 | blue);
    }
    const SurfaceHandle source(BmpDCs, CreateArgbSurface(picture));
    ASSERT_TRUE(source);
    const ArgbPicture read = ReadDrawnArgb(16, [&](HDC dc) { return BlendArgb(dc, 0, 0, 16, 16, source.get(), 0, 0); });
    ASSERT_EQ(read.pixels.size(), picture.pixels.size());
    for (std::size_t i = 0; i < read.pixels.size(); ++i)
        for (const int shift : {24, 16, 8, 0}) {
            const int want = static_cast<int>((picture.pixels[i] >> shift) & 0xFF);
            const int got = static_cast<int>((read.pixels[i] >> shift) & 0xFF);
            ASSERT_LE(std::abs(want - got), 2) << "pixel " << i << ", bits from " << shift;
        }
    EXPECT_TRUE(ReadDrawnArgb(16, [](HDC) { return false; }).pixels.empty());
}

TEST_F(IconStore, PicturesGoIntoAndComeOutOfStripSurfacesUnchanged) {
    const auto notepad = ReadFileIconAt(Notepad(), 0);
    ASSERT_TRUE(notepad);
    const SurfaceHandle strip = BmpDCs.NewSurface(32, 16);
    ASSERT_TRUE(strip);
    PatBlt(strip.get(), 0, 0, 32, 16, BLACKNESS);
    ASSERT_TRUE(DrawIconPicture(strip.get(), *notepad));
    const IconPicture back = IconPictureFromStrip(strip.get());
    EXPECT_TRUE(SameSmallIcon(back, *notepad));
    EXPECT_EQ(GetPixel(strip.get(), 16, 0) & 0xFFFFFF, notepad->transparent[0] ? 0xFFFFFFu : 0u);
    EXPECT_FALSE(DrawIconPicture(strip.get(), IconPicture{}));
}

}  // namespace
