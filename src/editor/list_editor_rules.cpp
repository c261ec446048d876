#include "editor/list_editor_rules.h"

#include <algorithm>
#include <utility>

#include "core/lists.h"
#include "core/text_rules.h"

namespace {

constexpr std::wstring_view kCrLf = L"\r\n";

bool IsClipboardKind(int list) {
    return list == kClipboardList || list == kClipboard2List;
}

std::wstring_view PrefixPart(std::wstring_view desc) {
    return desc.substr(0, static_cast<std::size_t>(MenuDepth(desc)) * kDepthPrefix.size());
}

// Calls f with each line of the text, at CR LF, LF, CR or CR CR LF; a last line without an end too.
template <class F>
void ForEachLine(std::wstring_view text, F&& f) {
    std::size_t pos = 0;
    const std::size_t n = text.size();
    while (pos < n) {
        std::size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring_view::npos) {
            f(text.substr(pos));
            return;
        }
        f(text.substr(pos, end - pos));
        if (text[end] == L'\r' && end + 2 < n && text[end + 1] == L'\r' && text[end + 2] == L'\n')
            pos = end + 3;
        else if (text[end] == L'\r' && end + 1 < n && text[end + 1] == L'\n')
            pos = end + 2;
        else
            pos = end + 1;
    }
}

}  // namespace

bool IsNestedList(int list) {
    return list == kMainMenuList || IsClipboardKind(list);
}

ListEditorModel::ListEditorModel(const clsItems& items, int list)
    : m_list(list), m_listName(items.ListName), m_itemName(items.ItemName), m_sectionName(items.SectionName) {
    m_items.reserve(static_cast<std::size_t>(items.Count()));
    for (std::int32_t i = 0; i < items.Count(); ++i) m_items.push_back(items.At(i));
    m_selected.assign(static_cast<std::size_t>(LineCount()), 0);
    SelectOnly(0);
}

std::wstring ListEditorModel::LineText(int line) const {
    if (line < 0 || line >= EntryCount()) return {};
    std::wstring text = Entry(line).Desc;
    RemoveAmpersands(text);
    return text;
}

clsItems ListEditorModel::TakeList() {
    clsItems list;
    list.ListName = m_listName;
    list.ItemName = m_itemName;
    list.SectionName = m_sectionName;
    // The working vector itself: a fresh one of the list's size would cost a page fault every
    // few items before the first is written.
    list.AdoptItems(std::move(m_items));
    m_items.clear();
    m_selected.assign(1, 0);
    m_selectedCount = 0;
    m_current = -1;
    return list;
}

clsItems ListEditorModel::CopyList() const {
    clsItems list;
    list.ListName = m_listName;
    list.ItemName = m_itemName;
    list.SectionName = m_sectionName;
    list.Reserve(EntryCount());
    for (const Item& item : m_items) list.AddItem(item);
    return list;
}

std::vector<int> ListEditorModel::SelectedLines() const {
    std::vector<int> lines;
    lines.reserve(static_cast<std::size_t>(m_selectedCount));
    for (int i = 0; i < LineCount(); ++i)
        if (Selected(i)) lines.push_back(i);
    return lines;
}

void ListEditorModel::Select(int line, bool on) {
    char& cell = m_selected[static_cast<std::size_t>(line)];
    if ((cell != 0) == on) return;
    cell = on ? 1 : 0;
    m_selectedCount += on ? 1 : -1;
}

void ListEditorModel::SetSelection(std::span<const int> lines, int current) {
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
    for (int line : lines)
        if (line >= 0 && line < LineCount()) Select(line, true);
    m_current = current >= 0 && current < LineCount() ? current : -1;
}

void ListEditorModel::SelectOnly(int line) {
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
    if (line < 0 || line >= LineCount()) {
        m_current = -1;
        return;
    }
    Select(line, true);
    m_current = line;
}

ListButtonStates ListEditorModel::ButtonStates() const {
    const bool lastSelected = Selected(LastLine());
    ListButtonStates states;
    states.edit = m_selectedCount == 1 && !lastSelected;
    states.remove = m_current >= 0 && m_current != LastLine() && !lastSelected;
    states.cut = m_selectedCount >= 1 && !lastSelected;
    states.paste = m_selectedCount == 1;
    return states;
}

std::wstring ListEditorModel::PrefixOf(int line) const {
    if (line < 0 || line >= EntryCount()) return {};
    return std::wstring(PrefixPart(Entry(line).Desc));
}

bool ListEditorModel::OpensSubmenu(int i) const {
    if (i < 0 || i >= EntryCount()) return false;
    const int next = i + 1 < EntryCount() ? MenuDepth(Entry(i + 1).Desc) : 0;
    return next > MenuDepth(Entry(i).Desc);
}

void ListEditorModel::InsertLines(int at, std::vector<Item>&& items) {
    const auto where = static_cast<std::ptrdiff_t>(at);
    m_items.insert(m_items.begin() + where, std::make_move_iterator(items.begin()),
                   std::make_move_iterator(items.end()));
    m_selected.insert(m_selected.begin() + where, items.size(), 0);
}

LineChange ListEditorModel::AddEntry(Item item) {
    const int at = AddIndex();
    item.Desc = PrefixOf(at) + std::wstring(MenuCaption(item.Desc));
    const bool atMostCurrent =
        m_selectedCount == 0 || (m_selectedCount == 1 && m_current >= 0 && Selected(m_current));
    std::vector<Item> one;
    one.push_back(std::move(item));
    InsertLines(at, std::move(one));
    m_current = at;
    if (atMostCurrent) {
        Select(at, true);
        Select(at + 1, false);
    }
    return {at, 0, 1};
}

LineChange ListEditorModel::ReplaceEntry(int i, Item item) {
    if (i < 0 || i >= EntryCount()) return {};
    item.Desc = PrefixOf(i) + std::wstring(MenuCaption(item.Desc));
    m_items[static_cast<std::size_t>(i)] = std::move(item);
    return {i, 1, 1};
}

LineChange ListEditorModel::AddSeparator() {
    const int at = AddIndex();
    Item separator;
    separator.Desc = PrefixOf(at) + std::wstring(kSeparatorDesc);
    separator.Style = 1;
    std::vector<Item> one;
    one.push_back(std::move(separator));
    InsertLines(at, std::move(one));
    SelectOnly(at);
    return {at, 0, 1};
}

std::vector<int> ListEditorModel::DeleteSelected() {
    std::vector<int> removed;
    for (int i = EntryCount() - 1; i >= 0; --i)
        if (Selected(i)) removed.push_back(i);
    if (removed.empty()) return removed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_selected[i]) continue;
        if (kept != i) m_items[kept] = std::move(m_items[i]);
        ++kept;
    }
    m_items.resize(kept);
    m_selected.assign(static_cast<std::size_t>(LineCount()), 0);
    SelectOnly(removed.back());
    return removed;
}

LineChange ListEditorModel::MoveUp() {
    if (m_selectedCount == 0 || Selected(LastLine()) || Selected(0)) return {};
    int first = -1, last = -1;
    for (int i = 1; i < EntryCount(); ++i) {
        if (!Selected(i)) continue;
        if (first < 0) first = i;
        last = i;
        std::swap(m_items[static_cast<std::size_t>(i)], m_items[static_cast<std::size_t>(i - 1)]);
        std::swap(m_selected[static_cast<std::size_t>(i)], m_selected[static_cast<std::size_t>(i - 1)]);
        if (m_current == i) m_current = i - 1;
    }
    if (first < 0) return {};
    const int n = last - first + 2;
    return {first - 1, n, n};
}

LineChange ListEditorModel::MoveDown() {
    if (m_selectedCount == 0 || EntryCount() == 0 || Selected(LastLine()) || Selected(EntryCount() - 1))
        return {};
    int first = -1, last = -1;
    for (int i = EntryCount() - 2; i >= 0; --i) {
        if (!Selected(i)) continue;
        if (last < 0) last = i;
        first = i;
        std::swap(m_items[static_cast<std::size_t>(i)], m_items[static_cast<std::size_t>(i + 1)]);
        std::swap(m_selected[static_cast<std::size_t>(i)], m_selected[static_cast<std::size_t>(i + 1)]);
        if (m_current == i) m_current = i + 1;
    }
    if (first < 0) return {};
    const int n = last - first + 2;
    return {first, n, n};
}

LineChange ListEditorModel::ItemDepthChange(bool deeper) {
    const int index = m_current;
    if (index < 0 || index == LastLine() || m_selectedCount == 0) return {};
    if (Selected(LastLine())) return {};
    const int entries = EntryCount();
    auto depth = [this](int i) { return MenuDepth(Entry(i).Desc); };
    if (deeper) {
        if (Selected(0)) return {};
        for (int i = 1; i < entries; ++i) {
            if (!Selected(i) || Selected(i - 1)) continue;
            const std::wstring& above = Entry(i - 1).Desc;
            if (above == kSeparatorDesc || MenuDepth(above) < depth(i) || depth(i) >= kMaxEditorDepth)
                return {};
        }
    } else {
        for (int i = entries - 1; i >= 0; --i) {
            if (!Selected(i)) continue;
            if (depth(i) == 0) return {};
            if (!Selected(i + 1)) {
                const int below = i + 1 < entries ? depth(i + 1) : 0;
                if (depth(i) + 1 < below) return {};
            }
        }
    }
    int first = -1, last = -1;
    for (int i = 0; i < entries; ++i) {
        if (!Selected(i)) continue;
        if (first < 0) first = i;
        last = i;
        std::wstring& desc = m_items[static_cast<std::size_t>(i)].Desc;
        if (deeper)
            desc.insert(0, kDepthPrefix);
        else
            desc.erase(0, kDepthPrefix.size());
    }
    if (first < 0) return {};
    return {first, last - first + 1, last - first + 1};
}

DepthCheck ListEditorModel::ValidateDepths(int* line) {
    if (EntryCount() == 0) return DepthCheck::Ok;
    int previous = MenuDepth(Entry(0).Desc);
    if (previous > 0) {
        if (line) *line = 0;
        return DepthCheck::FirstNotTop;
    }
    for (int i = 1; i < EntryCount(); ++i) {
        const int depth = MenuDepth(Entry(i).Desc);
        if (depth > previous + 1) {
            SelectOnly(i);
            if (line) *line = i;
            return DepthCheck::SkippedLevel;
        }
        previous = depth;
    }
    return DepthCheck::Ok;
}

std::wstring ListEditorModel::GetSelItemsAsString() const {
    std::wstring text;
    int least = 999;
    const bool clipboardForm = IsClipboardKind(m_list);
    for (int i = 0; i < EntryCount(); ++i) {
        if (!Selected(i)) continue;
        least = std::min(least, MenuDepth(Entry(i).Desc));
        Item item = Entry(i);
        item.Desc.erase(0, static_cast<std::size_t>(least) * kDepthPrefix.size());
        AppendItemText(text, item, m_sectionName, clipboardForm);
        text += kCrLf;
    }
    return text;
}

EntriesText ListEditorModel::AddItemsByString(std::wstring_view text, LineChange* change) {
    ParsedEntries parsed = ParseEntriesText(text, m_list);
    if (parsed.result != EntriesText::Added) return parsed.result;
    const int index = AddIndex();
    const std::wstring prefix = PrefixOf(index);
    if (!prefix.empty())
        for (Item& item : parsed.items) item.Desc.insert(0, prefix);
    const int count = static_cast<int>(parsed.items.size());
    Select(index, false);
    InsertLines(index, std::move(parsed.items));
    m_current = index;
    Select(index, true);
    if (change) *change = {index, 0, count};
    return EntriesText::Added;
}

ParsedEntries ParseEntriesText(std::wstring_view text, int list) {
    ParsedEntries parsed;
    const bool clipboardKind = IsClipboardKind(list);
    ItemTextParser parser;
    bool inItem = false;
    bool invalid = false;
    ForEachLine(text, [&](std::wstring_view line) {
        if (invalid) return;
        const std::size_t first = line.find_first_not_of(L' ');
        if (first != std::wstring_view::npos && line[first] == L'[') {
            const std::size_t last = line.find_last_not_of(L' ');
            const int header = ListOfHeader(line.substr(first, last - first + 1));
            if (header >= 0) {
                if (IsClipboardKind(header) != clipboardKind) {
                    invalid = true;
                    return;
                }
                if (inItem) parser.End();
                parser.Begin(parsed.items.emplace_back());
                inItem = true;
                return;
            }
        }
        if (inItem) parser.Feed(line);
    });
    if (invalid) {
        if (inItem) parser.End();
        parsed.items.clear();
        parsed.result = EntriesText::InvalidData;
        return parsed;
    }
    if (inItem) parser.End();
    parsed.result = parsed.items.empty() ? EntriesText::NoValidData : EntriesText::Added;
    return parsed;
}
