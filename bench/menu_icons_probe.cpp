// The menu-icon cache benchmark's stopwatch, run under Wine: MenuIcons::Rebuild of 1,000 item
// icons taken from the cache image beside the settings file, against a plain load of that same
// bitmap file (LoadImageW from the file as a DIB section, selected into a memory DC, ready to
// draw from), in turns in this one process.
//   bench_menu_icons_probe.exe ROUNDS
// Prints "rebuild=<us> plain=<us>", medians in microseconds, or "error=<why>".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "probe_clock.h"
#include "bar_probe.h"
#include "core/lists.h"
#include "core/settings_store.h"
#include "menus/main_menu_model.h"
#include "menus/menu_icons.h"
#include "win/win_file_system.h"

namespace {

constexpr int kItemIcons = 1000;

int Fail(const char* why) {
    std::printf("error=%s\n", why);
    return 1;
}

// A memory DC holding a bitmap of its own, filled with a stripe pattern.
struct Strip {
    Strip(int width, int height, COLORREF a, COLORREF b) {
        WindowDc screen(nullptr);
        dc.reset(CreateCompatibleDC(screen.get()));
        bitmap.reset(CreateCompatibleBitmap(screen.get(), width, height));
        keep.emplace(dc.get(), bitmap.get());
        for (int x = 0; x < width; x += 4) {
            UniqueBrush brush(CreateSolidBrush((x / 4) % 2 ? a : b));
            RECT r{x, 0, x + 4, height};
            FillRect(dc.get(), &r, brush.get());
        }
    }
    UniqueMemDc dc;
    UniqueBitmap bitmap;
    std::optional<SelectGuard> keep;
};

// What a program that keeps a bitmap file as its icon picture does without any checks of its own:
// the picture in a memory DC, ready to draw from. Freed by the caller, outside the stopwatch, as
// the rebuilt surfaces are.
struct PlainPicture {
    UniqueBitmap bitmap;
    UniqueMemDc dc;
    std::optional<SelectGuard> keep;
};

bool PlainLoad(const std::wstring& path, PlainPicture& picture) {
    picture.bitmap.reset(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!picture.bitmap) return false;
    picture.dc.reset(CreateCompatibleDC(nullptr));
    if (!picture.dc) return false;
    picture.keep.emplace(picture.dc.get(), picture.bitmap.get());
    BITMAP info{};
    return GetObjectW(picture.bitmap.get(), sizeof info, &info) && info.bmWidth > 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 31;
    const std::wstring folder = TempFolder(L"qiko-menu-icons");
    const std::wstring settings = folder + L"\\qiko.ini", cache = MenuCachePathOf(settings);

    ItemLists lists;
    for (int i = 0; i < kItemIcons; ++i) {
        Item item;
        item.Desc = L"Program number " + std::to_wstring(i + 1);
        item.Path = L"notepad.exe";
        item.Icon = L"**" + std::to_wstring(i % 200 + 1);
        lists[kMainMenuList].AddItem(item);
    }
    const Strip intIcons(1600, 32, RGB(20, 140, 220), RGB(230, 120, 10)),
        intMasks(1600, 32, RGB(0, 0, 0), RGB(255, 255, 255)),
        smallIcons(256, 16, RGB(90, 90, 30), RGB(10, 60, 250)),
        smallMasks(256, 16, RGB(0, 0, 0), RGB(0, 0, 0));
    const IconStrips strips{intIcons.dc.get(), intMasks.dc.get(), smallIcons.dc.get(), smallMasks.dc.get()};

    // The cache image as a save writes it: with the settings file, from the built-in icons.
    {
        MenuIcons fromFiles;
        if (!fromFiles.Rebuild(lists, false, folder, strips, settings, false)) return Fail("no icons drawn");
        fromFiles.WriteCache(cache);
    }
    if (!WinFileSystem().WriteDurably(settings, "[Settings]\r\n")) return Fail("no settings file");
    if (GetFileAttributesW(cache.c_str()) == INVALID_FILE_ATTRIBUTES) return Fail("no cache image");

    std::vector<double> rebuilt, plain;
    // One unmeasured round of each first; then both in turns, which one first alternating.
    for (int i = -1; i < rounds; ++i) {
        for (int side = 0; side < 2; ++side) {
            const bool rebuildSide = (side == 0) == (i % 2 == 0);
            MenuIcons icons;
            PlainPicture picture;
            const double start = NowUs();
            // False: nothing was drawn from the files, every icon came from the cache image.
            const bool ok = rebuildSide ? !icons.Rebuild(lists, false, folder, strips, settings, true) &&
                                              icons.ItemIconCount() >= kItemIcons
                                        : PlainLoad(cache, picture);
            const double took = NowUs() - start;
            if (!ok)
                return Fail(rebuildSide ? "the rebuild did not take the cache image"
                                        : "the plain load failed");
            if (i >= 0) (rebuildSide ? rebuilt : plain).push_back(took);
        }
    }
    RemoveFolder(folder);
    std::printf("rebuild=%.0f plain=%.0f\n", Median(rebuilt), Median(plain));
    return 0;
}
