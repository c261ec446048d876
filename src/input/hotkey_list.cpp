#include "input/hotkey_list.h"

#include <algorithm>
#include <string_view>

#include "core/numbers.h"

namespace {

constexpr std::size_t kColumn = 35;
constexpr std::wstring_view kForeignOwner = L"Windows and other Programs";
constexpr std::wstring_view kCrLf = L"\r\n";

// Exactly 35 characters; a cut never splits a surrogate pair, a blank takes the half's place.
std::wstring Column(std::wstring_view text) {
    std::wstring out(text.substr(0, kColumn));
    if (text.size() > kColumn && out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();
    out.resize(kColumn, L' ');
    return out;
}

// The value in hexadecimal to three digits and a blank: the lines sort by hotkey through it.
std::wstring SortKey(std::int32_t value) {
    std::wstring key = FormatHex(value);
    if (key.size() < 3) key.insert(0, 3 - key.size(), L'0');
    return key + L' ';
}

// An entry of the probe is its sort key, a blank and the name: the name alone is shown.
std::wstring_view ForeignName(std::wstring_view entry) {
    const std::size_t blank = entry.find(L' ');
    return blank == std::wstring_view::npos ? entry : entry.substr(blank + 1);
}

std::wstring ItemText(const clsItems& list, const Item& item) {
    return list.ListName + L" -> " + std::wstring(MenuCaption(item.Desc));
}

// Letter case does not count in the order, as in a sorted list box; the fold covers the letters
// key names and descriptions of the two languages use.
wchar_t Fold(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 0x20);
    return c;
}

bool LessNoCase(std::wstring_view a, std::wstring_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return Fold(x) < Fold(y); });
}

std::wstring ByType(const ItemLists& lists, std::int32_t mnuHotkey, const std::vector<std::wstring>& foreign,
                    const HotkeyNamer& name) {
    std::wstring text;
    for (const clsItems& list : lists) {
        std::wstring block;
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            const Item& item = list.At(i);
            if (item.Hotkey == 0) continue;
            block += Column(ItemText(list, item)) + L'\t' + name(item.Hotkey) + std::wstring(kCrLf);
        }
        if (!block.empty()) text += block + std::wstring(kCrLf);
    }
    if (mnuHotkey != 0)
        text += Column(lists[kMainMenuList].ListName) + L'\t' + name(mnuHotkey) + std::wstring(kCrLf);
    if (!foreign.empty()) {
        text += kCrLf;
        for (const std::wstring& entry : foreign)
            text += Column(kForeignOwner) + L'\t' + std::wstring(ForeignName(entry)) + std::wstring(kCrLf);
    }
    return text;
}

struct SortedLine {
    std::wstring text;      // the sort key leads
    std::size_t keyLength;  // shown without it
};

std::wstring ByHotkey(const ItemLists& lists, std::int32_t mnuHotkey, const std::vector<std::wstring>& foreign,
                      const HotkeyNamer& name) {
    std::vector<SortedLine> lines;
    auto add = [&](const std::wstring& key, std::wstring_view shownName, std::wstring_view owner) {
        std::wstring keyed = key;
        keyed += shownName;
        lines.push_back({Column(keyed) + L'\t' + std::wstring(owner), key.size()});
    };
    for (const clsItems& list : lists)
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            const Item& item = list.At(i);
            if (item.Hotkey != 0) add(SortKey(item.Hotkey), name(item.Hotkey), ItemText(list, item));
        }
    if (mnuHotkey != 0) add(SortKey(mnuHotkey), name(mnuHotkey), lists[kMainMenuList].ListName);

    std::wstring text;
    if (!foreign.empty()) {
        text += kCrLf;
        for (const std::wstring& entry : foreign) {
            const std::wstring_view shown = ForeignName(entry);
            add(entry.substr(0, entry.size() - shown.size()), shown, kForeignOwner);
        }
    }
    // Equal lines keep the order in which they came.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const SortedLine& a, const SortedLine& b) { return LessNoCase(a.text, b.text); });
    for (const SortedLine& line : lines) {
        text.append(line.text, std::min(line.keyLength, line.text.size()));
        text += kCrLf;
    }
    return text;
}

}  // namespace

std::wstring BuildHotkeyList(HotkeyListOrder order, const ItemLists& lists, std::int32_t mnuHotkey,
                             const std::vector<std::wstring>& foreign, const HotkeyNamer& name) {
    return order == HotkeyListOrder::ByType ? ByType(lists, mnuHotkey, foreign, name)
                                            : ByHotkey(lists, mnuHotkey, foreign, name);
}
