#include "core/clsItems.h"

#include <algorithm>

#include "core/lists.h"
#include "core/numbers.h"

namespace {
// Zero before any list is made: lists are made during static initialisation.
constinit std::uint64_t g_lastRevision = 0;
}  // namespace

std::uint64_t clsItems::RevisionStamp::Next() noexcept { return ++g_lastRevision; }

void clsItems::AddItem(const Item& item) { AddItemAt(Count(), item); }

void clsItems::AddItemAt(std::int32_t i, const Item& item) {
    i = Clamp(i, 0, Count());
    m_items.insert(m_items.begin() + i, item);
    Changed();
}

void clsItems::AddItemByString(std::wstring_view text) { AddItemAtByString(Count(), text); }

void clsItems::AddItemAtByString(std::int32_t i, std::wstring_view text) {
    AddItemAt(i, ParseItemText(text));
}

void clsItems::AddItemAt(std::int32_t i, Item&& item) {
    i = Clamp(i, 0, Count());
    m_items.insert(m_items.begin() + i, std::move(item));
    Changed();
}

bool clsItems::GetItem(std::int32_t i, Item& out) const {
    if (!Valid(i)) return false;
    out = m_items[static_cast<std::size_t>(i)];
    return true;
}

std::wstring clsItems::GetDesc(std::int32_t i) const { return Valid(i) ? At(i).Desc : std::wstring(); }

std::int32_t clsItems::GetHotkey(std::int32_t i) const { return Valid(i) ? At(i).Hotkey : 0; }

void clsItems::SetDesc(std::int32_t i, std::wstring_view desc) {
    if (!Valid(i)) return;
    m_items[static_cast<std::size_t>(i)].Desc = desc;
    Changed();
}

void clsItems::SetItemAt(std::int32_t i, const Item& item) {
    if (!Valid(i)) return;
    m_items[static_cast<std::size_t>(i)] = item;
    Changed();
}

void clsItems::Clear() {
    m_items.clear();
    Changed();
}

void clsItems::CopyItem(std::int32_t from, std::int32_t to) {
    if (from < 0 || to < 0 || from >= Count() || to > Count()) return;
    Item copy = At(from);
    m_items.insert(m_items.begin() + to, std::move(copy));
    Changed();
}

void clsItems::MoveItem(std::int32_t from, std::int32_t to) {
    if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to) return;
    auto first = m_items.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    Changed();
}

void clsItems::RemoveItem(std::int32_t i) {
    if (!Valid(i)) return;
    m_items.erase(m_items.begin() + i);
    Changed();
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
    Changed();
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

using namespace std::literals;
constexpr std::wstring_view kCrLf = L"\r\n";

std::wstring_view TrimSpaces(std::wstring_view s) {
    std::size_t b = s.find_first_not_of(L' ');
    if (b == std::wstring_view::npos) return {};
    return s.substr(b, s.find_last_not_of(L' ') - b + 1);
}

// Fields are short: a plain scan beats library searches, whose call costs more than the work.
std::size_t FindLineBreak(std::wstring_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c <= L'\r' && (c == L'\r' || c == L'\n')) return i;
    }
    return std::wstring_view::npos;
}

// Keys are a few characters long; comparing them inline avoids a library call per key.
bool KeyIs(std::wstring_view key, std::wstring_view name) {
    if (key.size() != name.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (key[i] != name[i]) return false;
    return true;
}

// Trailing spaces of a line never survive reading, so they are not written either;
// that way a file reads back to exactly what was written.
void AppendSegment(std::wstring& out, std::wstring_view segment) {
    std::size_t end = segment.find_last_not_of(L' ');
    out += segment.substr(0, end == std::wstring_view::npos ? 0 : end + 1);
}

// A one-line key cannot hold a line break: written raw, the rest of the value
// would become a line of its own and could even pass for another key.
void AppendLine(std::wstring& out, std::wstring_view key, std::wstring_view value) {
    out += key;
    std::wstring joined;
    for (;;) {
        std::size_t br = FindLineBreak(value);
        if (br == std::wstring_view::npos) break;
        joined += value.substr(0, br);
        value.remove_prefix(br + 1);
    }
    if (joined.empty()) {
        AppendSegment(out, value);
    } else {
        joined += value;
        AppendSegment(out, joined);
    }
    out += kCrLf;
}

void AppendNumberLine(std::wstring& out, std::wstring_view key, std::wstring_view number) {
    out += key;
    out += number;
    out += kCrLf;
}

}  // namespace

void ItemTextParser::Feed(std::wstring_view rawLine) {
    if (m_stopped) return;
    std::wstring_view line = TrimSpaces(rawLine);
    if (!line.empty() && line.front() == L'[' && IsSectionHeader(line)) {
        m_stopped = true;
        return;
    }
    std::size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos) return;
    std::wstring_view key = line.substr(0, eq);
    std::wstring_view value = line.substr(eq + 1);
    // Dispatch on length first: most lines then need a single comparison.
    switch (key.size()) {
        case 4:
            if (KeyIs(key, L"Desc"sv)) m_item.Desc = value;
            else if (KeyIs(key, L"Path"sv)) m_item.Path = value;
            else if (KeyIs(key, L"Icon"sv)) m_item.Icon = value;
            else if (KeyIs(key, L"Text"sv)) AppendText(value);
            break;
        case 5:
            if (KeyIs(key, L"Title"sv)) m_item.Title = value;
            else if (KeyIs(key, L"Style"sv)) m_item.Style = LeadingInt(value);
            break;
        case 6:
            if (KeyIs(key, L"WrkDir"sv)) m_item.WrkDir = value;
            else if (KeyIs(key, L"Hotkey"sv)) m_item.Hotkey = ReadHex(value);
            break;
        case 8:
            if (KeyIs(key, L"Activate"sv)) {
                std::int32_t a = LeadingInt(value);
                if (a == 255) a = 1;  // True as written by older versions
                m_item.Activate = static_cast<std::uint8_t>(Clamp(a, 0, 2));
            }
            break;
        default:
            break;
    }
}

void ItemTextParser::AppendText(std::wstring_view value) {
    std::size_t grown = m_sawText ? m_text.size() + kCrLf.size() + value.size() : value.size();
    if (grown > kMaxClipboardText) return;
    if (m_sawText) m_text += kCrLf;
    m_text += value;
    m_sawText = true;
}

Item ItemTextParser::Finish() {
    if (m_item.Desc.empty()) m_item.Desc = kSeparatorDesc;
    if (m_sawText) m_item.Path = std::move(m_text);
    Item done = std::move(m_item);
    *this = ItemTextParser();
    return done;
}

Item ParseItemText(std::wstring_view text) {
    ItemTextParser parser;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(kCrLf, pos);
        if (end == std::wstring_view::npos) {
            parser.Feed(text.substr(pos));
            break;
        }
        parser.Feed(text.substr(pos, end - pos));
        pos = end + kCrLf.size();
    }
    return parser.Finish();
}

void AppendItemText(std::wstring& out, const Item& item, std::wstring_view sectionName, bool clipboardForm) {
    out += sectionName;
    out += kCrLf;
    AppendLine(out, L"Desc="sv, item.Desc);
    if (clipboardForm) {
        // A lone CR or LF would split the file's line without a "Text=" key and lose
        // the rest of that line, so every kind of line break starts a new "Text=" line.
        out += L"Text="sv;
        std::wstring_view text = item.Path;
        for (;;) {
            std::size_t br = FindLineBreak(text);
            if (br == std::wstring_view::npos) break;
            AppendSegment(out, text.substr(0, br));
            out += L"\r\nText="sv;
            bool pair = text[br] == L'\r' && br + 1 < text.size() && text[br + 1] == L'\n';
            text.remove_prefix(br + (pair ? 2 : 1));
        }
        AppendSegment(out, text);
        out += kCrLf;
        AppendNumberLine(out, L"Activate="sv, FormatDecimal(item.Activate));
        AppendNumberLine(out, L"Hotkey="sv, FormatHex(item.Hotkey));
        return;
    }
    AppendLine(out, L"Path="sv, item.Path);
    AppendLine(out, L"WrkDir="sv, item.WrkDir);
    AppendLine(out, L"Icon="sv, item.Icon);
    AppendNumberLine(out, L"Activate="sv, FormatDecimal(item.Activate));
    AppendLine(out, L"Title="sv, item.Title);
    AppendNumberLine(out, L"Style="sv, FormatDecimal(item.Style));
    AppendNumberLine(out, L"Hotkey="sv, FormatHex(item.Hotkey));
}

std::wstring FormatItemText(const Item& item, std::wstring_view sectionName, bool clipboardForm) {
    std::wstring out;
    AppendItemText(out, item, sectionName, clipboardForm);
    return out;
}
