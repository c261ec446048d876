// The menu-build benchmark's stopwatch, run under Wine: ItemMenus::BuildMainMenu of the real menus
// library for a main menu of SMALL items and of LARGE items (one in ten a submenu entry, one in
// five with an icon), in turns in this one process, with an owner window of its own.
//   bench_menu_build_probe.exe ROUNDS SMALL LARGE
// Prints "small=<us> large=<us>", medians in microseconds, or "error=<why>".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/lists.h"
#include "core/options.h"
#include "menus/item_menus.h"
#include "probe_clock.h"

namespace {

int Fail(const char* why) {
    std::printf("error=%s\n", why);
    return 1;
}

ItemLists ListsOf(int items) {
    ItemLists lists;
    NameLists(lists, true);
    for (int i = 0; i < items; ++i) {
        Item item;
        item.Desc = (i % 10 == 9 ? L"--->" : L"") + std::wstring(L"Program number ") + std::to_wstring(i + 1);
        item.Path = L"notepad.exe";
        if (i % 5 == 0) item.Icon = L"**" + std::to_wstring(i % 200 + 1);
        lists[kMainMenuList].AddItem(item);
    }
    return lists;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return Fail("usage: ROUNDS SMALL LARGE");
    const int rounds = std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10)));
    const int sizes[2] = {static_cast<int>(std::wcstol(argv[2], nullptr, 10)),
                          static_cast<int>(std::wcstol(argv[3], nullptr, 10))};
    HWND owner = CreateWindowExW(0, L"STATIC", L"menu owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    if (!owner) return Fail("no owner window");
    const ItemLists lists[2] = {ListsOf(sizes[0]), ListsOf(sizes[1])};
    const Options options;
    std::vector<double> took[2];
    // One unmeasured round of each first; then both in turns, which one first alternating.
    for (int i = -1; i < rounds; ++i) {
        for (int side = 0; side < 2; ++side) {
            const int which = (side == 0) == (i % 2 == 0) ? 0 : 1;
            ItemMenus menus;
            const double start = NowUs();
            menus.BuildMainMenu(lists[which], options, true, owner);
            const double us = NowUs() - start;
            if (!menus.MainMenu().RootMenu()) return Fail("no menu was made");
            if (i >= 0) took[which].push_back(us);
            menus.DestroyAll();
        }
    }
    DestroyWindow(owner);
    std::printf("small=%.0f large=%.0f\n", Median(took[0]), Median(took[1]));
    return 0;
}
