#include "core/clsItems.h"

#include <algorithm>

#include "core/lists.h"
#include "core/numbers.h"

void clsItems::AddItem(const Item& item) { AddItemAt(Count(), item); }

void clsItems::AddItemAt(std::int32_t i, const Item& item) {
    i = Clamp(i, 0, Count());
    m_items.insert(m_items.begin() + i, item);
}

void clsItems::AddItemByString(std::wstring_view text) { AddItemAtByString(Count(), text); }

void clsItems::AddItemAtByString(std::int32_t i, std::wstring_view text) {
    AddItemAt(i, ParseItemText(text));
}

bool clsItems::GetItem(std::int32_t i, Item& out) const {
    if (!Valid(i)) return false;
    out = m_items[static_cast<std::size_t>(i)];
    return true;
}

std::wstring clsItems::GetDesc(std::int32_t i) const { return Valid(i) ? At(i).Desc : std::wstring(); }

std::int32_t clsItems::GetHotkey(std::int32_t i) const { return Valid(i) ? At(i).Hotkey : 0; }

void clsItems::SetDesc(std::int32_t i, std::wstring_view desc) {
    if (Valid(i)) m_items[static_cast<std::size_t>(i)].Desc = desc;
}

void clsItems::SetItemAt(std::int32_t i, const Item& item) {
    if (Valid(i)) m_items[static_cast<std::size_t>(i)] = item;
}

void clsItems::Clear() { m_items.clear(); }

void clsItems::CopyItem(std::int32_t from, std::int32_t to) {
    if (from < 0 || to < 0 || from >= Count() || to > Count()) return;
    Item copy = At(from);
    m_items.insert(m_items.begin() + to, std::move(copy));
}

void clsItems::MoveItem(std::int32_t from, std::int32_t to) {
    if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to) return;
    auto first = m_items.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

void clsItems::RemoveItem(std::int32_t i) {
    if (Valid(i)) m_items.erase(m_items.begin() + i);
}

void clsItems::UpdateBegin() {
    m_backup = m_items;
    m_hasBackup = true;
}

void clsItems::UpdateCancel() {
    if (!m_hasBackup) return;
    m_items = std::move(m_backup);
    m_backup.clear();
    m_hasBackup = false;
}

void clsItems::UpdateConfirm() {
    m_backup.clear();
    m_hasBackup = false;
}

bool clsItems::IsClipboardList() const { return ListName.rfind(L"Clip", 0) == 0; }

std::wstring clsItems::GetItemAsString(std::int32_t i) const {
    if (!Valid(i)) return {};
    return FormatItemText(At(i), SectionName, IsClipboardList());
}

namespace {

constexpr std::wstring_view kCrLf = L"\r\n";

std::wstring_view TrimSpaces(std::wstring_view s) {
    while (!s.empty() && s.front() == L' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == L' ') s.remove_suffix(1);
    return s;
}

// A one-line key cannot hold a line break: written raw, the rest of the value
// would become a line of its own and could even pass for another key.
void AppendLine(std::wstring& out, std::wstring_view key, std::wstring_view value) {
    out += key;
    for (wchar_t c : value)
        if (c != L'\r' && c != L'\n') out += c;
    out += kCrLf;
}

}  // namespace

Item ParseItemText(std::wstring_view text) {
    // Fields a hand-edited item lacks stay empty or zero rather than leaking from another item.
    Item item;
    std::wstring joined;
    bool sawText = false;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find(kCrLf, pos);
        std::wstring_view raw = text.substr(pos, end == std::wstring_view::npos ? text.npos : end - pos);
        if (end == std::wstring_view::npos && raw.empty()) break;
        std::wstring_view line = TrimSpaces(raw);
        if (IsSectionHeader(line)) break;
        std::size_t eq = line.find(L'=');
        if (eq != std::wstring_view::npos) {
            std::wstring_view key = line.substr(0, eq + 1);
            std::wstring_view value = line.substr(eq + 1);
            if (key == L"Desc=") item.Desc = value;
            else if (key == L"Path=") item.Path = value;
            else if (key == L"WrkDir=") item.WrkDir = value;
            else if (key == L"Icon=") item.Icon = value;
            else if (key == L"Title=") item.Title = value;
            else if (key == L"Style=") item.Style = LeadingInt(value);
            else if (key == L"Hotkey=") item.Hotkey = ReadHex(value);
            else if (key == L"Activate=") {
                std::int32_t a = LeadingInt(value);
                if (a == 255) a = 1;  // True as written by older versions
                item.Activate = static_cast<std::uint8_t>(Clamp(a, 0, 2));
            } else if (key == L"Text=") {
                std::size_t grown = sawText ? joined.size() + kCrLf.size() + value.size() : value.size();
                if (grown <= kMaxClipboardText) {
                    if (sawText) joined += kCrLf;
                    joined += value;
                    sawText = true;
                }
            }
        }
        if (end == std::wstring_view::npos) break;
        pos = end + kCrLf.size();
    }
    if (item.Desc.empty()) item.Desc = kSeparatorDesc;
    if (sawText) item.Path = std::move(joined);
    return item;
}

std::wstring FormatItemText(const Item& item, std::wstring_view sectionName, bool clipboardForm) {
    std::wstring out;
    out.reserve(64 + item.Desc.size() + item.Path.size() + item.WrkDir.size() + item.Icon.size() +
                item.Title.size());
    out += sectionName;
    out += kCrLf;
    AppendLine(out, L"Desc=", item.Desc);
    if (clipboardForm) {
        // A lone CR or LF would split the file's line without a "Text=" key and lose
        // the rest of that line, so every kind of line break starts a new "Text=" line.
        out += L"Text=";
        const std::wstring& text = item.Path;
        for (std::size_t i = 0; i < text.size(); ++i) {
            wchar_t c = text[i];
            if (c == L'\r' || c == L'\n') {
                if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
                out += L"\r\nText=";
            } else {
                out += c;
            }
        }
        out += kCrLf;
        AppendLine(out, L"Activate=", FormatDecimal(item.Activate));
        AppendLine(out, L"Hotkey=", FormatHex(item.Hotkey));
        return out;
    }
    AppendLine(out, L"Path=", item.Path);
    AppendLine(out, L"WrkDir=", item.WrkDir);
    AppendLine(out, L"Icon=", item.Icon);
    AppendLine(out, L"Activate=", FormatDecimal(item.Activate));
    AppendLine(out, L"Title=", item.Title);
    AppendLine(out, L"Style=", FormatDecimal(item.Style));
    AppendLine(out, L"Hotkey=", FormatHex(item.Hotkey));
    return out;
}
