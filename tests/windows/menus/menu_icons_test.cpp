// The menu icon surfaces built from real bitmap files, built-in strips and the cache image
// beside the settings file, read back pixel by pixel.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/settings_store.h"
#include "menus/main_menu_model.h"
#include "menus/menu_icons.h"
#include "menu_fixtures.h"
#include "win/clsBmpDC.h"
#include "win/dib_file_win.h"

namespace {

using namespace menu_fixtures;

// Rebuilds the menu icon surfaces from bitmap files, strips and the cache image, then compares
// pixels of the image and mask surfaces with known colours. MenuIconsFromFiles prepares the
// folder, strips and lists; MenuIconsCache goes on to build a reference set from the files and
// write it as the cache. The cache tests then change file times, bytes or lists before a fresh
// MenuIcons rebuilds. Rebuild's result tells the source: true when item icons were loaded anew and
// a save should cache them, false when they came from the cache or there were none. Since writing
// the cache renews its file time, the settings file's time has to be set afterwards.
SIZE SurfaceSize(HDC dc) {
    BITMAP info{};
    GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

// Joins the two halves of the FILETIME into one count of 100-nanosecond steps, so that offsets can
// simply be added. A missing file fails the test and yields 0.
std::int64_t WriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) << path.size();
    return (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

// Changes the last write time alone; the null arguments leave creation and access times as they
// are. OPEN_EXISTING makes a missing file a failure instead of creating one.
void SetWriteTime(const std::wstring& path, std::int64_t time) {
    UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    FILETIME ft{static_cast<DWORD>(time & 0xFFFFFFFF), static_cast<DWORD>(time >> 32)};
    ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &ft));
}

// FILETIME counts in steps of 100 nanoseconds, so ten million of them make one second.
constexpr std::int64_t kSecond = 10'000'000;

class MenuIconsFromFiles : public ::testing::Test {
protected:
    // Seven main menu items give five icon slots: "**abc" and the empty icon get none, while
    // missing.bmp still takes one although nothing can be loaded for it.
    void SetUp() override {
        folder.WriteIcon(L"wide.bmp", 32, kWideIcon);
        folder.WriteIcon(L"narrow.bmp", 16, kNarrowIcon);
        clsItems& menu = lists[kMainMenuList];
        menu.AddItem(IconItem(L"Three", L"**3"));
        menu.AddItem(IconItem(L"Wide", L"wide.bmp"));
        menu.AddItem(IconItem(L"Missing", L"missing.bmp"));
        menu.AddItem(IconItem(L"Not a number", L"**abc"));
        // The blanks around the name are deliberate: the file must be found all the same, as slot
        // 103 shows.
        menu.AddItem(IconItem(L"Narrow", L" narrow.bmp "));
        menu.AddItem(IconItem(L"No icon", L""));
        menu.AddItem(IconItem(L"Far", L"**150"));
        lists[kAutostartList].AddItem(IconItem(L"Auto", L"narrow.bmp"));
    }
    // Passes the fixture's current lists, so a test can alter them between two calls on the same
    // MenuIcons.
    bool Rebuild(MenuIcons& icons, bool showAItems, bool useCache) {
        return icons.Rebuild(lists, showAItems, folder.Path(), strips.Strips(), folder.Settings(), useCache);
    }

    ProgramFolder folder;
    TestStrips strips;
    ItemLists lists;
};

TEST_F(MenuIconsFromFiles, EverySourceLandsOnTheSlotItsEntryDrawsFrom) {
    // The slots the entries use, as the model hands them out.
    const std::vector<MenuIconSource> sources = MenuIconSources(lists, true);
    // Five icons from the main menu and one from the autostart list.
    ASSERT_EQ(sources.size(), 6u);
    // Each surface row holds 100 slots. Row 0 belongs to the small icons, so item icons are
    // numbered from 100, without gaps for the items that have none.
    const std::int32_t indices[] = {100, 101, 102, 103, 104, 105};
    for (std::size_t i = 0; i < sources.size(); ++i) ASSERT_EQ(sources[i].index, indices[i]);

    MenuIcons icons;
    EXPECT_TRUE(Rebuild(icons, true, false));
    EXPECT_EQ(icons.ItemIconCount(), 6);

    struct Case {
        const char* what;
        int index, dx, dy;
        COLORREF image, mask;
    };
    // An empty slot is black in the image and white in the mask, which draws as nothing. Built-in
    // 150 is the 50th icon of the strip's second row: cell 49, at x 784 and y 16.
    const Case cases[] = {
        {"built-in 3 is cell 2 of the strip", 100, 5, 3, kBuiltIn3, kBlack},
        {"built-in icon keeps its own mask", 100, 5, 12, kBuiltIn3, kWhite},
        {"32-pixel file: left half image", 101, 3, 5, kWideIcon, kBlack},
        {"32-pixel file: right half is the mask", 101, 12, 5, kWideIcon, kWhite},
        {"missing file leaves the slot empty", 102, 5, 5, kBlack, kWhite},
        {"16-pixel file is opaque", 103, 5, 5, kNarrowIcon, kBlack},
        {"16-pixel file is opaque to its corner", 103, 15, 15, kNarrowIcon, kBlack},
        {"built-in 150 from the strip's second row", 104, 5, 5, kBuiltIn150, kBlack},
        {"autostart icons follow the main menu's", 105, 5, 5, kNarrowIcon, kBlack},
        {"after the last icon nothing", 106, 5, 5, kBlack, kWhite},
        {"small icon 0 at the start of row 0", 0, 5, 5, SmallIconColour(0), kBlack},
        {"small icon 7", 7, 5, 5, SmallIconColour(7), kBlack},
        {"small icon 15", 15, 15, 15, SmallIconColour(15), kBlack},
        {"row 0 after the small icons is empty", 16, 5, 5, kBlack, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SlotPixel(icons.Image(), c.index, c.dx, c.dy), c.image);
        // The same slot coordinates serve both surfaces, so image and mask have to stay laid out
        // alike.
        EXPECT_EQ(SlotPixel(icons.Mask(), c.index, c.dx, c.dy), c.mask);
    }

    // Without the autostart list its icon is not loaded.
    EXPECT_TRUE(Rebuild(icons, false, false));
    EXPECT_EQ(icons.ItemIconCount(), 5);
    EXPECT_EQ(SlotPixel(icons.Image(), 104), kBuiltIn150);
    // The same object held an icon in this slot a moment ago, so this also shows that a rebuild
    // leaves nothing behind from the last one.
    EXPECT_EQ(SlotPixel(icons.Image(), 105), kBlack);
    EXPECT_EQ(SlotPixel(icons.Mask(), 105), kWhite);
}

TEST_F(MenuIconsFromFiles, SurfacesHaveARowPerHundredIconsAndAreFreed) {
    // BmpDCs is shared by the whole program, so the test compares with the count at its start and
    // not with zero.
    const std::size_t before = BmpDCs.Count();
    {
        MenuIcons icons;
        Rebuild(icons, false, false);
        // One surface for the images and one for the masks.
        EXPECT_EQ(BmpDCs.Count(), before + 2);
        const SIZE small = SurfaceSize(icons.Image());
        // 100 slots of 16 pixels across; the height of 32 is row 0 plus one row for indices 100 to
        // 104.
        EXPECT_EQ(small.cx, 1600);
        EXPECT_EQ(small.cy, 32);

        // 150 items: indices up to 249, three rows; autostart items add theirs when shown.
        lists[kMainMenuList].Clear();
        for (int i = 0; i < 150; ++i) lists[kMainMenuList].AddItem(IconItem(L"More", L"**3"));
        Rebuild(icons, false, false);
        // Still two: the rebuild gave up the old surfaces when it made the larger ones.
        EXPECT_EQ(BmpDCs.Count(), before + 2);
        EXPECT_EQ(SurfaceSize(icons.Image()).cy, 48);
        EXPECT_EQ(SurfaceSize(icons.Mask()).cy, 48);
        EXPECT_EQ(SlotPixel(icons.Image(), 249), kBuiltIn3);
        // The autostart item is left out here, so the slot after the last main menu icon stays
        // empty.
        EXPECT_EQ(SlotPixel(icons.Image(), 250), kBlack);
        // 60 autostart icons more: indices 250 ... 309, a fourth row.
        for (int i = 0; i < 59; ++i) lists[kAutostartList].AddItem(IconItem(L"Auto", L"**150"));
        Rebuild(icons, true, false);
        // Index 309 lies in row 3 (309 / 100), so four rows of 16 pixels are needed.
        EXPECT_EQ(SurfaceSize(icons.Image()).cy, 64);
        // The first autostart slot goes to the item added in SetUp; the 59 added here fill 251 to
        // 309.
        EXPECT_EQ(SlotPixel(icons.Image(), 250), kNarrowIcon);
        EXPECT_EQ(SlotPixel(icons.Image(), 309), kBuiltIn150);
    }
    // The MenuIcons object has gone out of scope, and its destructor has released both surfaces.
    EXPECT_EQ(BmpDCs.Count(), before);
}

class MenuIconsCache : public MenuIconsFromFiles {
protected:
    // The base SetUp has to run first, since it writes the icon files and lists that this rebuild
    // reads. The cache is made without the autostart list, so it covers five icons.
    void SetUp() override {
        MenuIconsFromFiles::SetUp();
        cachePath = MenuCachePathOf(folder.Settings());
        ASSERT_TRUE(Rebuild(written, false, false));
        written.WriteCache(cachePath);
        ASSERT_NE(GetFileAttributesW(cachePath.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // The settings file's time set relative to the cache image's.
    void SettingsAt(std::int64_t offset) { SetWriteTime(folder.Settings(), WriteTime(cachePath) + offset); }

    std::wstring cachePath;
    // Holds the surfaces built from the original files. Tests use it as the reference and write
    // the cache from it again whenever they need an undamaged one.
    MenuIcons written;
};

TEST_F(MenuIconsCache, WrittenWithTheSettingsItReproducesThePixelsWithoutTheFiles) {
    const SIZE size = SurfaceSize(written.Image());
    const auto images = ReadDcPixels(written.Image(), 0, 0, size.cx, size.cy);
    const auto masks = ReadDcPixels(written.Mask(), 0, 0, size.cx, size.cy);
    ASSERT_TRUE(images && masks);
    // With the files gone, the right pixels can come from nowhere but the cache image.
    folder.RemoveIcon(L"wide.bmp");
    folder.RemoveIcon(L"narrow.bmp");
    // A small gap between the two files still counts as written together.
    SettingsAt(3 * kSecond);

    MenuIcons icons;
    EXPECT_FALSE(Rebuild(icons, false, true));
    EXPECT_EQ(icons.ItemIconCount(), written.ItemIconCount());
    // Row 0 (small icons) and every item icon as they were.
    EXPECT_EQ(ReadDcPixels(icons.Image(), 0, 0, size.cx, size.cy), images);
    EXPECT_EQ(ReadDcPixels(icons.Mask(), 0, 0, size.cx, size.cy), masks);
    EXPECT_EQ(SlotPixel(icons.Image(), 101), kWideIcon);
}

TEST_F(MenuIconsCache, AnImageNotWrittenWithTheseSettingsOrDamagedIsIgnored) {
    // From here the file and the cache disagree about slot 101, so its colour reveals which of
    // them was used.
    folder.WriteIcon(L"wide.bmp", 32, kWideIconNew);  // what the files say now
    enum class Change { None, CutShort, Foreign, Removed, OneMoreIcon };
    struct Case {
        const char* what;
        std::int64_t offset;
        Change change;
        bool useCache;
        bool fromCache;
    };
    // The time gap is accepted at 9 seconds in either direction and refused at 20, so the limit
    // lies somewhere between.
    const Case cases[] = {
        {"written together", 0, Change::None, true, true},
        {"settings 9 s newer", 9 * kSecond, Change::None, true, true},
        {"settings 9 s older", -9 * kSecond, Change::None, true, true},
        {"settings 20 s newer", 20 * kSecond, Change::None, true, false},
        {"settings 20 s older", -20 * kSecond, Change::None, true, false},
        {"cut short", 0, Change::CutShort, true, false},
        {"not a bitmap", 0, Change::Foreign, true, false},
        {"no image", 0, Change::Removed, true, false},
        {"written for fewer icons", 0, Change::OneMoreIcon, true, false},
        {"cache not asked for", 0, Change::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Renewed for each case, because an earlier case may have cut, overwritten or deleted the
        // image. It still has the old colour, since written was never rebuilt.
        written.WriteCache(cachePath);
        // A copy, so that the icon added in one case does not reach the next.
        ItemLists changed = lists;
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(cachePath, bytes));
        switch (c.change) {
            case Change::None:
                break;
            case Change::CutShort:
                ASSERT_TRUE(WinFileSystem().WriteDurably(cachePath, bytes.substr(0, bytes.size() - 100)));
                break;
            case Change::Foreign:
                // The length is kept, so a check of the file size alone would not turn this image
                // away.
                ASSERT_TRUE(WinFileSystem().WriteDurably(cachePath, std::string(bytes.size(), 'x')));
                break;
            case Change::Removed:
                ASSERT_TRUE(DeleteFileW(cachePath.c_str()));
                break;
            case Change::OneMoreIcon:
                changed[kMainMenuList].AddItem(IconItem(L"New", L"**3"));
                break;
        }
        // Without a cache image there is no time to measure from, and SettingsAt would fail on the
        // missing file.
        if (c.change == Change::Removed)
            folder.TouchSettings();
        else
            SettingsAt(c.offset);

        MenuIcons icons;
        EXPECT_EQ(
            icons.Rebuild(changed, false, folder.Path(), strips.Strips(), folder.Settings(), c.useCache),
            !c.fromCache);
        // The old colour proves the cache was used, the new one that the icon file was read.
        EXPECT_EQ(SlotPixel(icons.Image(), 101), c.fromCache ? kWideIcon : kWideIconNew);
        EXPECT_EQ(SlotPixel(icons.Image(), 100), kBuiltIn3);
        // The small icons have to be right whichever way the item icons came.
        EXPECT_EQ(SlotPixel(icons.Image(), 3), SmallIconColour(3));
    }
}

TEST_F(MenuIconsCache, AnImageWithALongerInfoHeaderGivesTheSamePixels) {
    const SIZE size = SurfaceSize(written.Image());
    const auto images = ReadDcPixels(written.Image(), 0, 0, size.cx, size.cy);
    const auto masks = ReadDcPixels(written.Mask(), 0, 0, size.cx, size.cy);
    ASSERT_TRUE(images && masks);
    // The same picture behind a 124-byte info header: its rows start 84 bytes later.
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(cachePath, bytes));
    // 124 less the usual 40 bytes gives the 84 extra bytes, inserted as zeros between header and
    // pixels.
    constexpr std::size_t kLonger = 124 - kDibInfoHeaderSize;
    std::string longer = bytes.substr(0, kDibFileHeaderSize + kDibInfoHeaderSize) +
                         std::string(kLonger, '\0') + bytes.substr(kDibFileHeaderSize + kDibInfoHeaderSize);
    // Writes the value lowest byte first, the byte order of bitmap headers.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            longer[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Three header fields must agree with the longer file: its total size at offset 2, the start
    // of the pixels at offset 10, and the info header's own length. The pixels now start at 14 +
    // 124 = 138 instead of 54, so a reader that assumes a fixed start would get shifted rows.
    put32(2, static_cast<std::uint32_t>(longer.size()));
    put32(10, static_cast<std::uint32_t>(kDibFileHeaderSize + 124));
    put32(kDibFileHeaderSize, 124);
    ASSERT_TRUE(WinFileSystem().WriteDurably(cachePath, longer));
    SettingsAt(0);

    MenuIcons icons;
    EXPECT_FALSE(Rebuild(icons, false, true));
    EXPECT_EQ(ReadDcPixels(icons.Image(), 0, 0, size.cx, size.cy), images);
    EXPECT_EQ(ReadDcPixels(icons.Mask(), 0, 0, size.cx, size.cy), masks);
}

TEST_F(MenuIconsCache, TwoCacheRowsSurviveAStartFromTheCacheAndTheNextSave) {
    clsItems& menu = lists[kMainMenuList];
    menu.Clear();
    // 149 equal icons and one different at the end fill indices 100 to 249, which takes two rows
    // of the cache.
    for (int i = 0; i < 149; ++i) menu.AddItem(IconItem(L"Item", L"**3"));
    menu.AddItem(IconItem(L"Last", L"**150"));
    MenuIcons fromFiles;
    ASSERT_TRUE(Rebuild(fromFiles, false, false));
    ASSERT_EQ(fromFiles.ItemIconCount(), 150);
    fromFiles.WriteCache(cachePath);
    // 100 icons wide, two rows of images above masks.
    EXPECT_TRUE(LoadCachedBitmap(cachePath, 1600, 64));

    // The second pass reads the image that the first one wrote back, so icons lost on the way
    // through a save would show up there.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        // Repeated in each pass, because WriteCache at the end of the loop gives the image a new
        // time.
        SettingsAt(0);
        MenuIcons icons;
        ASSERT_FALSE(Rebuild(icons, false, true));
        // Known only to end somewhere in the last row: never fewer than were written.
        EXPECT_GE(icons.ItemIconCount(), 150);
        EXPECT_EQ(SlotPixel(icons.Image(), 100), kBuiltIn3);
        EXPECT_EQ(SlotPixel(icons.Image(), 199), kBuiltIn3);
        // Slots 199 and 248 lie in different cache rows; 249 is the last icon and differs from its
        // neighbours, so a row lost or shifted would be noticed.
        EXPECT_EQ(SlotPixel(icons.Image(), 248), kBuiltIn3);
        EXPECT_EQ(SlotPixel(icons.Image(), 249), kBuiltIn150);
        EXPECT_EQ(SlotPixel(icons.Mask(), 249), kBlack);
        // The slot after the last icon stays transparent, even if the count taken from the cache
        // is larger than 150.
        EXPECT_EQ(SlotPixel(icons.Mask(), 250), kWhite);
        // The save after a start from the cache writes both rows again.
        icons.WriteCache(cachePath);
        EXPECT_TRUE(LoadCachedBitmap(cachePath, 1600, 64));
    }
}

TEST_F(MenuIconsCache, EveryPixelOfTheImageLandsOnItsPlaceInTheSurfaces) {
    // 150 icons: two cache rows of 1600 x 32, every pixel a colour of its own, so that a pixel
    // moved, a line flipped or a channel swapped shows.
    clsItems& menu = lists[kMainMenuList];
    menu.Clear();
    // These items just make the expected size match two rows; their own icons must not appear, as
    // the image written below takes their place.
    for (int i = 0; i < 150; ++i) menu.AddItem(IconItem(L"Item", L"**3"));
    // The unsigned products wrap around without harm. Both multipliers are odd, so no colour
    // repeats within a line or within a column, and the mask keeps the 24 bits a pixel has.
    const auto colour = [](int x, int y) {
        return static_cast<std::uint32_t>(((x * 2654435761u) ^ (y * 40503u + 0x9E37u)) & 0xFFFFFF);
    };
    DibPixels picture{1600, 64, std::vector<std::uint32_t>(1600 * 64)};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 1600; ++x) picture.pixels[static_cast<std::size_t>(y * 1600 + x)] = colour(x, y);
    ASSERT_TRUE(WriteCachedBitmap(cachePath, picture));
    SettingsAt(0);

    MenuIcons icons;
    // False confirms that the made-up image was accepted; otherwise the comparison below would be
    // looking at ordinary icons.
    ASSERT_FALSE(Rebuild(icons, false, true));
    // Surface rows 1 and 2 are cache rows 0 and 1: images from their upper halves, masks from the lower.
    const auto images = ReadDcPixels(icons.Image(), 0, 16, 1600, 32);
    const auto masks = ReadDcPixels(icons.Mask(), 0, 16, 1600, 32);
    ASSERT_TRUE(images && masks);
    int wrong = 0;
    for (int y = 0; y < 32; ++y) {
        // A cache row is 32 lines high: 16 of images, then 16 of masks. For y = 20 this gives 1 *
        // 32 + 4 = 36, and the matching mask line is 36 + 16 = 52.
        const int cacheLine = (y / 16) * 32 + y % 16;
        for (int x = 0; x < 1600; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * 1600 + x);
            // The counter moves on mismatches alone, because && skips the increment when the
            // pixels agree. The first five are reported in detail, while the total still counts
            // all of them.
            if (images->pixels[at] != colour(x, cacheLine) && wrong++ < 5)
                ADD_FAILURE() << "image x " << x << " y " << y + 16 << ": " << std::hex << images->pixels[at];
            if (masks->pixels[at] != colour(x, cacheLine + 16) && wrong++ < 5)
                ADD_FAILURE() << "mask x " << x << " y " << y + 16 << ": " << std::hex << masks->pixels[at];
        }
    }
    EXPECT_EQ(wrong, 0);
    // Row 0 is still the small icons, not cache content.
    EXPECT_EQ(SlotPixel(icons.Image(), 4), SmallIconColour(4));
    EXPECT_EQ(SlotPixel(icons.Mask(), 4), kBlack);
}

TEST_F(MenuIconsCache, WithoutItemIconsAStaleImageIsRemovedAndNothingWaitsToBeSaved) {
    ItemLists plain;
    plain[kMainMenuList].AddItem(IconItem(L"No icon", L""));
    MenuIcons icons;
    // Nothing was loaded that a save would have to cache.
    EXPECT_FALSE(icons.Rebuild(plain, false, folder.Path(), strips.Strips(), folder.Settings(), true));
    EXPECT_EQ(icons.ItemIconCount(), 0);
    // The surfaces are still built, since the menus' fixed entries need the small icons.
    EXPECT_EQ(SlotPixel(icons.Image(), 1), SmallIconColour(1));
    icons.WriteCache(cachePath);
    // Writing with no item icons deletes the file, so a later start cannot pick up images of items
    // that no longer exist.
    EXPECT_EQ(GetFileAttributesW(cachePath.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
