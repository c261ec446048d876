#pragma once
// A list of items named by their descriptions only ("-" a separator), as bar tests need them.
#include <string>
#include <vector>

#include "core/clsItems.h"

inline clsItems Row(const std::vector<std::wstring>& descs) {
    clsItems items;
    for (const auto& d : descs) {
        Item item;
        item.Desc = d;
        items.AddItem(item);
    }
    return items;
}
