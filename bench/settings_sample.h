#pragma once
// The settings of the settings benchmarks: 10,000 items over the button, main-menu and
// clipboard lists, in the shapes the bar writes.
#include <string>

#include "core/lists.h"

inline void FillSampleLists(ItemLists& lists) {
    NameLists(lists, true);
    for (int i = 0; i < 10000; ++i) {
        int list = i % 10 < 6 ? kButtonList : i % 10 < 8 ? kMainMenuList : kClipboardList;
        Item item{L"Item number " + std::to_wstring(i),
                  L"C:\\Program Files\\Tool " + std::to_wstring(i) + L"\\tool.exe -x",
                  L"C:\\Work",
                  L"**" + std::to_wstring(i % 200 + 1),
                  static_cast<std::uint8_t>(i % 3),
                  L"Tool window",
                  1 + (i % 4),
                  i % 7 == 0 ? 0x241 : 0};
        if (list == kClipboardList)
            item.Path = L"Dear Sir or Madam,\r\nthank you for letter " + std::to_wstring(i) + L".";
        lists[static_cast<std::size_t>(list)].AddItem(item);
    }
}
