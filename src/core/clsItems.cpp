#include "core/clsItems.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QIKO_HAVE_SSE2 1
#endif

#include "core/lists.h"
#include "core/numbers.h"
#include "core/text_codec.h"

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

std::vector<Item> clsItems::TakeItems() {
    std::vector<Item> items = std::move(m_items);
    m_items.clear();
    Changed();
    return items;
}

void clsItems::ExchangeItems(std::vector<Item>& items) {
    items.clear();
    m_items.swap(items);
    Changed();
}

void clsItems::AdoptItems(std::vector<Item>&& items) {
    m_items = std::move(items);
    items.clear();
    Changed();
}

void clsItems::Reserve(std::int32_t count) {
    if (count > 0) m_items.reserve(static_cast<std::size_t>(count));
}

void clsItems::BeginRefill() {
    m_refilled = 0;
    Changed();
}

Item& clsItems::RefillNext() {
    if (m_refilled == m_items.size()) m_items.emplace_back();
#if defined(__GNUC__)
    // The storage of an item a few ahead is asked for now, to be written: its texts lie apart
    // from the items, and would otherwise each be waited for when their turn comes.
    constexpr std::size_t kLookAhead = 4;
    if (m_refilled + kLookAhead < m_items.size()) {
        const Item& ahead = m_items[m_refilled + kLookAhead];
        __builtin_prefetch(&ahead.Title, 1);
        __builtin_prefetch(ahead.Desc.data(), 1);
        __builtin_prefetch(ahead.Path.data(), 1);
        __builtin_prefetch(ahead.Title.data(), 1);
    }
#endif
    return m_items[m_refilled++];
}

void clsItems::EndRefill() {
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(m_refilled, m_items.size())),
                  m_items.end());
    m_refilled = 0;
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

template <class Char>
std::basic_string_view<Char> TrimSpaces(std::basic_string_view<Char> s) {
    std::size_t b = s.find_first_not_of(Char{' '});
    if (b == std::basic_string_view<Char>::npos) return {};
    return s.substr(b, s.find_last_not_of(Char{' '}) - b + 1);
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
template <class Char>
bool KeyIs(std::basic_string_view<Char> key, std::wstring_view name) {
    if (key.size() != name.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (static_cast<wchar_t>(key[i]) != name[i]) return false;
    return true;
}

// The text form is written either as wide text or, for an item whose texts are all
// ASCII, straight into the file's bytes (one byte per character, the same in every
// ANSI code page and in UTF-8), so most of a file skips the wide copy.
class WideWriter {
public:
    explicit WideWriter(std::wstring& out) : m_out(out) {}
    void Put(std::wstring_view text) { m_out += text; }

private:
    std::wstring& m_out;
};

// Writes into room the caller made: a byte per character, no check per piece.
class ByteWriter {
public:
    explicit ByteWriter(char* at) : m_at(at) {}
    void Put(std::wstring_view ascii) {
        // A local pointer: stores through char may alias the member, which would stop the
        // compiler from turning the loop into vector code.
        char* const dst = m_at;
        const wchar_t* const src = ascii.data();
        const std::size_t n = ascii.size();
        for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<char>(src[i]);
        m_at = dst + n;
    }
    char* End() const { return m_at; }

private:
    char* m_at;
};

// Trailing spaces of a line never survive reading, so they are not written either;
// that way a file reads back to exactly what was written.
template <class Writer>
void AppendSegment(Writer& out, std::wstring_view segment) {
    std::size_t end = segment.size();
    while (end > 0 && segment[end - 1] == L' ') --end;
    out.Put(segment.substr(0, end));
}

// A one-line key cannot hold a line break: written raw, the rest of the value
// would become a line of its own and could even pass for another key.
template <class Writer>
void AppendLine(Writer& out, std::wstring_view key, std::wstring_view value) {
    out.Put(key);
    std::size_t br = FindLineBreak(value);
    if (br == std::wstring_view::npos) {
        AppendSegment(out, value);
    } else {
        std::wstring joined;
        do {
            joined += value.substr(0, br);
            value.remove_prefix(br + 1);
            br = FindLineBreak(value);
        } while (br != std::wstring_view::npos);
        joined += value;
        AppendSegment(out, joined);
    }
    out.Put(kCrLf);
}

// The digits as FormatDecimal and FormatHex give them (hex: of the low 32 bits), written to end
// backwards, without a string of their own; the first digit.
template <class Char>
Char* DigitsEndingAt(Char* end, std::int64_t value, bool hex) {
    Char* p = end;
    if (hex) {
        auto u = static_cast<std::uint32_t>(value);
        do {
            *--p = static_cast<Char>("0123456789ABCDEF"[u & 0xF]);
            u >>= 4;
        } while (u != 0);
    } else {
        std::uint64_t u = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        do {
            *--p = static_cast<Char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (value < 0) *--p = static_cast<Char>('-');
    }
    return p;
}

template <class Writer>
void AppendNumberLine(Writer& out, std::wstring_view key, std::int64_t value, bool hex) {
    out.Put(key);
    wchar_t digits[24];
    wchar_t* const end = digits + 24;
    const wchar_t* p = DigitsEndingAt(end, value, hex);
    out.Put(std::wstring_view(p, static_cast<std::size_t>(end - p)));
    out.Put(kCrLf);
}

template <class Writer>
void AppendItemTextTo(Writer& out, const Item& item, std::wstring_view sectionName, bool clipboardForm) {
    out.Put(sectionName);
    out.Put(kCrLf);
    AppendLine(out, L"Desc="sv, item.Desc);
    if (clipboardForm) {
        // A lone CR or LF would split the file's line without a "Text=" key and lose
        // the rest of that line, so every kind of line break starts a new "Text=" line.
        out.Put(L"Text="sv);
        // Never more than the reader takes back.
        std::wstring_view text = item.Path;
        text = text.substr(0, KeptClipboardTextLength(text));
        for (;;) {
            std::size_t br = FindLineBreak(text);
            if (br == std::wstring_view::npos) break;
            AppendSegment(out, text.substr(0, br));
            out.Put(L"\r\nText="sv);
            bool pair = text[br] == L'\r' && br + 1 < text.size() && text[br + 1] == L'\n';
            text.remove_prefix(br + (pair ? 2 : 1));
        }
        AppendSegment(out, text);
        out.Put(kCrLf);
        AppendNumberLine(out, L"Activate="sv, item.Activate, false);
        AppendNumberLine(out, L"Hotkey="sv, item.Hotkey, true);
        return;
    }
    AppendLine(out, L"Path="sv, item.Path);
    AppendLine(out, L"WrkDir="sv, item.WrkDir);
    AppendLine(out, L"Icon="sv, item.Icon);
    AppendNumberLine(out, L"Activate="sv, item.Activate, false);
    AppendLine(out, L"Title="sv, item.Title);
    AppendNumberLine(out, L"Style="sv, item.Style, false);
    AppendNumberLine(out, L"Hotkey="sv, item.Hotkey, true);
}

// What a line break of stored text can add at most: "\r\nText=" in place of one character.
constexpr std::size_t kTextBreakGrowth = 7;

bool IsAscii(std::wstring_view text) { return AsciiPrefixLength(text) == text.size(); }

// Field values as the line gave them: wide text as it is, ASCII bytes widened.
void AssignValue(std::wstring& field, std::wstring_view value) { field.assign(value); }
void AssignValue(std::wstring& field, std::string_view ascii) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(ascii.data());
    const std::size_t n = ascii.size();
    if (field.capacity() < n) {
        // Built from the bytes in one pass and moved in: no fill of a new buffer first.
        field = std::wstring(bytes, bytes + n);
        return;
    }
    // A reload mostly meets texts of the length they had.
    if (field.size() != n) field.resize(n);
    WidenAscii(ascii.data(), n, field.data());
}
void AppendValue(std::wstring& text, std::wstring_view value) { text += value; }
void AppendValue(std::wstring& text, std::string_view ascii) { WidenAsciiAppend(ascii, text); }

}  // namespace

void ItemTextParser::Begin(Item& target) {
    m_item = &target;
    m_set = 0;
    m_stopped = false;
    target.Activate = 0;
    target.Style = 0;
    target.Hotkey = 0;
}

void ItemTextParser::End() {
    Item& item = *m_item;
    // The texts no line set lose what the storage held before.
    if (!(m_set & kDescSet)) item.Desc.clear();
    if (!(m_set & (kPathSet | kTextSet))) item.Path.clear();
    if (!(m_set & kWrkDirSet)) item.WrkDir.clear();
    if (!(m_set & kIconSet)) item.Icon.clear();
    if (!(m_set & kTitleSet)) item.Title.clear();
    if (item.Desc.empty()) item.Desc = kSeparatorDesc;
    m_set = 0;
    m_stopped = false;
}

void ItemTextParser::Feed(std::wstring_view line) { FeedLine(line); }
void ItemTextParser::Feed(std::string_view asciiLine) { FeedLine(asciiLine); }

template <class Value>
void ItemTextParser::Assign(std::wstring& field, unsigned bit, Value value) {
    // Stored text replaces the path, whichever line comes first.
    if (bit == kPathSet && (m_set & kTextSet)) return;
    AssignValue(field, value);
    m_set |= bit;
}

template <class Char>
void ItemTextParser::FeedLine(std::basic_string_view<Char> rawLine) {
    if (m_stopped) return;
    std::basic_string_view<Char> line = TrimSpaces(rawLine);
    if (!line.empty() && line.front() == Char{'['}) {
        bool header;
        if constexpr (sizeof(Char) == 1) {
            m_scratch.clear();
            WidenAsciiAppend(line, m_scratch);
            header = IsSectionHeader(m_scratch);
        } else {
            header = IsSectionHeader(line);
        }
        if (header) {
            m_stopped = true;
            return;
        }
    }
    std::size_t eq = line.find(Char{'='});
    if (eq == std::basic_string_view<Char>::npos) return;
    std::basic_string_view<Char> key = line.substr(0, eq);
    std::basic_string_view<Char> value = line.substr(eq + 1);
    Item& item = *m_item;
    // Dispatch on length first: most lines then need a single comparison.
    switch (key.size()) {
        case 4:
            if (KeyIs(key, L"Desc"sv)) Assign(item.Desc, kDescSet, value);
            else if (KeyIs(key, L"Path"sv)) Assign(item.Path, kPathSet, value);
            else if (KeyIs(key, L"Icon"sv)) Assign(item.Icon, kIconSet, value);
            else if (KeyIs(key, L"Text"sv)) AppendText(value);
            break;
        case 5:
            if (KeyIs(key, L"Title"sv)) Assign(item.Title, kTitleSet, value);
            else if (KeyIs(key, L"Style"sv)) item.Style = LeadingInt(value);
            break;
        case 6:
            if (KeyIs(key, L"WrkDir"sv)) Assign(item.WrkDir, kWrkDirSet, value);
            else if (KeyIs(key, L"Hotkey"sv)) item.Hotkey = ReadHex(value);
            break;
        case 8:
            if (KeyIs(key, L"Activate"sv)) ReadActivate(value);
            break;
        default:
            break;
    }
}

template <class Char>
void ItemTextParser::ReadActivate(std::basic_string_view<Char> value) {
    std::int32_t a = LeadingInt(value);
    if (a == 255) a = 1;  // True as written by older versions
    m_item->Activate = static_cast<std::uint8_t>(Clamp(a, 0, 2));
}

bool ItemTextParser::FeedKeyed(std::string_view line) {
    if (line.empty()) return false;
    enum Field { kNone, kDesc, kPath, kIcon, kWrkDir, kText, kTitle, kStyle, kHotkey, kActivate };
    Field field = kNone;
    std::size_t keyLength = 0;
    auto keyed = [&](std::string_view keyAndEq, Field f) {
        if (!line.starts_with(keyAndEq)) return false;
        field = f;
        keyLength = keyAndEq.size();
        return true;
    };
    switch (line.front()) {
        case 'D': keyed("Desc=", kDesc); break;
        case 'P': keyed("Path=", kPath); break;
        case 'I': keyed("Icon=", kIcon); break;
        case 'W': keyed("WrkDir=", kWrkDir); break;
        case 'T': keyed("Text=", kText) || keyed("Title=", kTitle); break;
        case 'S': keyed("Style=", kStyle); break;
        case 'H': keyed("Hotkey=", kHotkey); break;
        case 'A': keyed("Activate=", kActivate); break;
        default: break;
    }
    if (field == kNone) return false;
    if (m_stopped) return true;
    // Feed trims the line's ends; with no blank before the key only the value's trailing
    // blanks are left to trim.
    std::size_t end = line.size();
    while (end > keyLength && line[end - 1] == ' ') --end;
    const std::string_view value = line.substr(keyLength, end - keyLength);
    Item& item = *m_item;
    switch (field) {
        case kDesc: Assign(item.Desc, kDescSet, value); break;
        case kPath: Assign(item.Path, kPathSet, value); break;
        case kIcon: Assign(item.Icon, kIconSet, value); break;
        case kWrkDir: Assign(item.WrkDir, kWrkDirSet, value); break;
        case kText: AppendText(value); break;
        case kTitle: Assign(item.Title, kTitleSet, value); break;
        case kStyle: item.Style = LeadingInt(value); break;
        case kHotkey: item.Hotkey = ReadHex(value); break;
        case kActivate: ReadActivate(value); break;
        case kNone: break;
    }
    return true;
}

namespace {

// The value of the line at p when the line begins with key (its "=" included) and is ASCII up to
// its end, without its trailing blanks as FeedKeyed reads it; next is past its line end.
template <std::size_t N>
inline bool WrittenLine(const char* p, const char* end, const char (&key)[N], std::string_view& value,
                        const char*& next) {
    constexpr std::size_t kKey = N - 1;
    if (static_cast<std::size_t>(end - p) < kKey || std::memcmp(p, key, kKey) != 0) return false;
    const char* const first = p + kKey;
    const char* const lineEnd = AsciiLineEnd(first, end);
    if (!lineEnd) return false;
    const char* last = lineEnd;
    while (last > first && last[-1] == ' ') --last;
    value = std::string_view(first, static_cast<std::size_t>(last - first));
    next = SkipLineEnd(lineEnd, end);
    return true;
}

}  // namespace

const char* ItemTextParser::FeedWrittenLines(const char* p, const char* end, bool clipboardForm) {
    if (m_stopped) return p;
    Item& item = *m_item;
    std::string_view value;
    const char* next = p;
    // One line each, in the order written; the first that is not as expected ends the run.
    if (!WrittenLine(p, end, "Desc=", value, next)) return p;
    Assign(item.Desc, kDescSet, value);
    p = next;
    if (clipboardForm) {
        while (WrittenLine(p, end, "Text=", value, next)) {
            AppendText(value);
            p = next;
        }
        if (!WrittenLine(p, end, "Activate=", value, next)) return p;
        ReadActivate(value);
        p = next;
        if (!WrittenLine(p, end, "Hotkey=", value, next)) return p;
        item.Hotkey = ReadHex(value);
        return next;
    }
    if (!WrittenLine(p, end, "Path=", value, next)) return p;
    Assign(item.Path, kPathSet, value);
    p = next;
    if (!WrittenLine(p, end, "WrkDir=", value, next)) return p;
    Assign(item.WrkDir, kWrkDirSet, value);
    p = next;
    if (!WrittenLine(p, end, "Icon=", value, next)) return p;
    Assign(item.Icon, kIconSet, value);
    p = next;
    if (!WrittenLine(p, end, "Activate=", value, next)) return p;
    ReadActivate(value);
    p = next;
    if (!WrittenLine(p, end, "Title=", value, next)) return p;
    Assign(item.Title, kTitleSet, value);
    p = next;
    if (!WrittenLine(p, end, "Style=", value, next)) return p;
    item.Style = LeadingInt(value);
    p = next;
    if (!WrittenLine(p, end, "Hotkey=", value, next)) return p;
    item.Hotkey = ReadHex(value);
    return next;
}

namespace {

// How much of one line fits in room characters, never ending between the halves of a character.
template <class Char>
std::size_t FittingLength(std::basic_string_view<Char> line, std::size_t room) {
    if (line.size() <= room) return line.size();
    std::size_t n = room;
    // ASCII bytes hold no halves; a wide text is checked on every platform, so the rule is one.
    if constexpr (sizeof(Char) > 1) {
        if (n == 0) return 0;
        const auto last = static_cast<std::uint32_t>(line[n - 1]);
        const auto next = static_cast<std::uint32_t>(line[n]);
        if (last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) --n;
    }
    return n;
}

}  // namespace

std::size_t KeptClipboardTextLength(std::wstring_view text) {
    // A character counts at most twice (a lone CR or LF reads back as CR LF): most texts fit at a glance.
    if (text.size() <= kMaxClipboardText / 2) return text.size();
    std::size_t used = 0;  // as read back
    std::size_t begin = 0;  // where the line begins
    std::size_t keptEnd = 0;  // where the last line that fits ends
    for (;;) {
        const std::size_t br = FindLineBreak(text.substr(begin));
        const std::size_t length = br == std::wstring_view::npos ? text.size() - begin : br;
        const std::size_t needed = (begin == 0 ? 0 : kCrLf.size()) + length;
        if (used + needed > kMaxClipboardText) {
            if (begin > 0) return keptEnd;
            return FittingLength(text.substr(0, length), kMaxClipboardText);
        }
        used += needed;
        if (br == std::wstring_view::npos) return text.size();
        keptEnd = begin + br;
        const bool pair = text[keptEnd] == L'\r' && keptEnd + 1 < text.size() && text[keptEnd + 1] == L'\n';
        begin = keptEnd + (pair ? 2 : 1);
    }
}

CutText CutClipboardText(std::wstring_view text) {
    const std::size_t kept = KeptClipboardTextLength(text);
    return {std::wstring(text.substr(0, kept)), kept < text.size()};
}

template <class Char>
void ItemTextParser::AppendText(std::basic_string_view<Char> value) {
    // What does not fit is dropped as KeptClipboardTextLength drops it: the lines after the
    // first that does not fit go with it.
    if (m_set & kTextCut) return;
    // The stored text is built in the path, which it replaces.
    std::wstring& text = m_item->Path;
    if (!(m_set & kTextSet)) {
        m_set |= kTextSet;
        if (value.size() > kMaxClipboardText) {
            AssignValue(text, value.substr(0, FittingLength(value, kMaxClipboardText)));
            m_set |= kTextCut;
            return;
        }
        AssignValue(text, value);
        return;
    }
    if (text.size() + kCrLf.size() + value.size() > kMaxClipboardText) {
        m_set |= kTextCut;
        return;
    }
    text += kCrLf;
    AppendValue(text, value);
}

Item ParseItemText(std::wstring_view text) {
    Item item;
    ItemTextParser parser;
    parser.Begin(item);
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
    parser.End();
    return item;
}

void AppendItemText(std::wstring& out, const Item& item, std::wstring_view sectionName, bool clipboardForm) {
    WideWriter writer(out);
    AppendItemTextTo(writer, item, sectionName, clipboardForm);
}

namespace {

// What NarrowAscii met besides plain ASCII characters.
enum : unsigned { kPastAscii = 1, kControl = 2 };

// Sixteen characters narrowed to bytes at dst; returns the kPastAscii and kControl (up to CR)
// bits of what they held.
inline unsigned NarrowBlock(char* dst, const wchar_t* src) {
#ifdef QIKO_HAVE_SSE2
    __m128i packed, past;
    if constexpr (sizeof(wchar_t) == 2) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
        packed = _mm_packus_epi16(a, b);
        past = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xFF80)));
    } else {
        const auto* q = reinterpret_cast<const __m128i*>(src);
        const __m128i a = _mm_loadu_si128(q), b = _mm_loadu_si128(q + 1), c = _mm_loadu_si128(q + 2),
                      d = _mm_loadu_si128(q + 3);
        // Saturated to 16 bits and then to bytes: ASCII stays as it is, and what is past it is
        // told by the or of the characters themselves.
        packed = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        past = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), _mm_set1_epi32(~0x7F));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), packed);
    const bool pastAscii = _mm_movemask_epi8(_mm_cmpeq_epi8(past, _mm_setzero_si128())) != 0xFFFF;
    // A saturated character may read as a control byte; it is past ASCII anyway.
    const bool control = _mm_movemask_epi8(_mm_cmplt_epi8(packed, _mm_set1_epi8(14))) != 0;
    return (pastAscii ? kPastAscii : 0u) | (control ? kControl : 0u);
#else
    std::uint32_t bits = 0, low = 0;
    for (int i = 0; i < 16; ++i) {
        const auto c = static_cast<std::uint32_t>(src[i]);
        bits |= c;
        low |= static_cast<std::uint32_t>(c <= L'\r');
        dst[i] = static_cast<char>(c);
    }
    return (bits >= 0x80 ? kPastAscii : 0u) | (low ? kControl : 0u);
#endif
}

// Eight characters narrowed to bytes at dst, as NarrowBlock.
inline unsigned NarrowBlock8(char* dst, const wchar_t* src) {
#ifdef QIKO_HAVE_SSE2
    __m128i packed, past;
    if constexpr (sizeof(wchar_t) == 2) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        packed = _mm_packus_epi16(a, a);
        past = _mm_and_si128(a, _mm_set1_epi16(static_cast<short>(0xFF80)));
    } else {
        const auto* q = reinterpret_cast<const __m128i*>(src);
        const __m128i a = _mm_loadu_si128(q), b = _mm_loadu_si128(q + 1);
        const __m128i words = _mm_packs_epi32(a, b);
        packed = _mm_packus_epi16(words, words);
        past = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi32(~0x7F));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), packed);
    const bool pastAscii = _mm_movemask_epi8(_mm_cmpeq_epi8(past, _mm_setzero_si128())) != 0xFFFF;
    const bool control = (_mm_movemask_epi8(_mm_cmplt_epi8(packed, _mm_set1_epi8(14))) & 0xFF) != 0;
    return (pastAscii ? kPastAscii : 0u) | (control ? kControl : 0u);
#else
    std::uint32_t bits = 0, low = 0;
    for (int i = 0; i < 8; ++i) {
        const auto c = static_cast<std::uint32_t>(src[i]);
        bits |= c;
        low |= static_cast<std::uint32_t>(c <= L'\r');
        dst[i] = static_cast<char>(c);
    }
    return (bits >= 0x80 ? kPastAscii : 0u) | (low ? kControl : 0u);
#endif
}

// The characters narrowed to bytes at dst, one a byte; the kPastAscii and kControl bits of what
// they held. Past ASCII the bytes are of no use. One pass copies and checks at once, so nearly
// every text is read only once.
unsigned NarrowAscii(char* dst, std::wstring_view text) {
    const wchar_t* const src = text.data();
    const std::size_t n = text.size();
    unsigned found = 0;
    std::size_t i = 0;
    if (n >= 8) {
        // Sixteen characters a step, then eight; what is left, as eight ending with the text,
        // over bytes already written with the same. Most texts are shorter than sixteen.
        for (; i + 16 <= n; i += 16) found |= NarrowBlock(dst + i, src + i);
        if (i + 8 <= n) {
            found |= NarrowBlock8(dst + i, src + i);
            i += 8;
        }
        if (i < n) found |= NarrowBlock8(dst + n - 8, src + n - 8);
        return found;
    }
    std::uint32_t bits = 0, low = 0;
    for (; i < n; ++i) {
        const auto c = static_cast<std::uint32_t>(src[i]);
        bits |= c;
        low |= static_cast<std::uint32_t>(c <= L'\r');
        dst[i] = static_cast<char>(c);
    }
    return found | (bits >= 0x80 ? kPastAscii : 0u) | (low ? kControl : 0u);
}

char* TrimmedEnd(char* begin, char* end) {
    while (end > begin && end[-1] == ' ') --end;
    return end;
}

// A one-line value as AppendLine writes it, narrowed to bytes at dst: without its trailing
// spaces; null when the value is not ASCII or holds a line break.
char* PutPlainValue(char* dst, std::wstring_view value) {
    const unsigned found = NarrowAscii(dst, value);
    if ((found & kPastAscii) || ((found & kControl) && FindLineBreak(value) != std::wstring_view::npos))
        return nullptr;
    return TrimmedEnd(dst, dst + value.size());
}

// A key and what goes before it in one store of sixteen bytes (the room has them to spare), so a
// key costs no call.
template <std::size_t N>
inline char* PutKey(char* dst, const char (&key)[N]) {
    static_assert(N - 1 <= 16);
    char padded[16] = {};
    for (std::size_t i = 0; i + 1 < N; ++i) padded[i] = key[i];
    std::memcpy(dst, padded, 16);
    return dst + (N - 1);
}

// The number's digits as DigitsEndingAt gives them, at dst.
inline char* PutNumber(char* dst, std::int32_t value, bool hex) {
    if (value >= 0 && value < 10) {
        *dst = static_cast<char>('0' + value);
        return dst + 1;
    }
    char digits[32] = {};
    char* const end = digits + 16;
    const char* p = DigitsEndingAt(end, value, hex);
    // At most ten digits and a sign: one store of sixteen bytes, of which the digits are the first.
    std::memcpy(dst, p, 16);
    return dst + (end - p);
}

// Every key, line end and number of the text form, with room to spare for the stores of PutKey
// and PutNumber.
constexpr std::size_t kAsciiItemFrame = 192;

// The text form of an item that is not a clipboard item, when each of its texts is one ASCII line:
// written at dst, which has room for kAsciiItemFrame bytes and the texts. Null when a text is not.
char* PutPlainItem(char* dst, const Item& item, std::wstring_view sectionName) {
    if (!(dst = PutPlainValue(dst, sectionName))) return nullptr;
    if (!(dst = PutPlainValue(PutKey(dst, "\r\nDesc="), item.Desc))) return nullptr;
    if (!(dst = PutPlainValue(PutKey(dst, "\r\nPath="), item.Path))) return nullptr;
    if (!(dst = PutPlainValue(PutKey(dst, "\r\nWrkDir="), item.WrkDir))) return nullptr;
    if (!(dst = PutPlainValue(PutKey(dst, "\r\nIcon="), item.Icon))) return nullptr;
    dst = PutNumber(PutKey(dst, "\r\nActivate="), item.Activate, false);
    if (!(dst = PutPlainValue(PutKey(dst, "\r\nTitle="), item.Title))) return nullptr;
    dst = PutNumber(PutKey(dst, "\r\nStyle="), item.Style, false);
    dst = PutNumber(PutKey(dst, "\r\nHotkey="), item.Hotkey, true);
    return PutKey(dst, "\r\n");
}

}  // namespace

bool AppendAsciiItemText(std::string& out, std::size_t& used, const Item& item, std::wstring_view sectionName,
                         bool clipboardForm) {
    auto room = [&](std::size_t n) {
        if (out.size() - used < n) out.resize(std::max(out.size() + out.size() / 2, used + n));
        return out.data() + used;
    };
    if (!clipboardForm) {
        char* const at = room(kAsciiItemFrame + sectionName.size() + item.Desc.size() + item.Path.size() +
                              item.WrkDir.size() + item.Icon.size() + item.Title.size());
        if (char* end = PutPlainItem(at, item, sectionName)) {
            used = static_cast<std::size_t>(end - out.data());
            return true;
        }
        // A text past ASCII, or a line break for AppendLine to take out.
        if (!(IsAscii(sectionName) && IsAscii(item.Desc) && IsAscii(item.Path) && IsAscii(item.WrkDir) &&
              IsAscii(item.Icon) && IsAscii(item.Title)))
            return false;
        ByteWriter writer(at);
        AppendItemTextTo(writer, item, sectionName, false);
        used = static_cast<std::size_t>(writer.End() - out.data());
        return true;
    }
    const std::wstring_view text = std::wstring_view(item.Path).substr(0, KeptClipboardTextLength(item.Path));
    char* dst = room(kAsciiItemFrame + sectionName.size() + item.Desc.size() + text.size());
    if (!(dst = PutPlainValue(dst, sectionName))) return false;
    if (!(dst = PutPlainValue(PutKey(dst, "\r\nDesc="), item.Desc))) return false;
    dst = PutKey(dst, "\r\nText=");
    const unsigned found = NarrowAscii(dst, text);
    if (found & kPastAscii) return false;
    if (!(found & kControl)) {
        dst = TrimmedEnd(dst, dst + text.size());
    } else {
        // Each line break starts a "Text=" line: the room grows by what they add, and the
        // segments are written again between them.
        std::size_t breaks = 0;
        for (std::size_t i = 0; i < text.size(); ++i) breaks += dst[i] == '\r' || dst[i] == '\n';
        const std::size_t at = static_cast<std::size_t>(dst - out.data());
        dst = room(at - used + kAsciiItemFrame + text.size() + breaks * kTextBreakGrowth) + (at - used);
        ByteWriter writer(dst);
        std::wstring_view rest = text;
        for (;;) {
            const std::size_t br = FindLineBreak(rest);
            if (br == std::wstring_view::npos) break;
            AppendSegment(writer, rest.substr(0, br));
            writer.Put(L"\r\nText="sv);
            const bool pair = rest[br] == L'\r' && br + 1 < rest.size() && rest[br + 1] == L'\n';
            rest.remove_prefix(br + (pair ? 2 : 1));
        }
        AppendSegment(writer, rest);
        dst = writer.End();
    }
    dst = PutNumber(PutKey(dst, "\r\nActivate="), item.Activate, false);
    dst = PutNumber(PutKey(dst, "\r\nHotkey="), item.Hotkey, true);
    dst = PutKey(dst, "\r\n");
    used = static_cast<std::size_t>(dst - out.data());
    return true;
}

std::wstring FormatItemText(const Item& item, std::wstring_view sectionName, bool clipboardForm) {
    std::wstring out;
    AppendItemText(out, item, sectionName, clipboardForm);
    return out;
}
