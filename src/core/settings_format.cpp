#include "core/settings_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/numbers.h"
#include "core/version_text.h"

namespace {

constexpr std::wstring_view kCrLf = L"\r\n";

bool IsBlankLine(std::wstring_view line) { return line.find_first_not_of(L' ') == std::wstring_view::npos; }

// The position of the first CR or LF from i on, or n.
template <class Char>
std::size_t NextLineBreak(const Char* p, std::size_t i, std::size_t n) {
    using Unit = std::make_unsigned_t<Char>;
    constexpr std::size_t kBlock = 16;
    while (i < n) {
        // A block without any control character up to CR is passed in one step; the
        // test has no early exit, so the compiler can vectorise it.
        if (i + kBlock <= n) {
            bool control = false;
            for (std::size_t k = 0; k < kBlock; ++k) control |= static_cast<Unit>(p[i + k]) <= Unit{'\r'};
            if (!control) {
                i += kBlock;
                continue;
            }
        }
        for (const std::size_t end = std::min(n, i + kBlock); i < end; ++i)
            if (p[i] == Char{'\r'} || p[i] == Char{'\n'}) return i;
    }
    return n;
}

// Calls f for every line; CR LF, a lone CR and a lone LF each end a line. So no
// line, and no field read from it, ever holds a line break, and a field can be
// written back on one line as it was read. CR CR LF (a file whose line ends were
// converted twice) is a line and an empty line, and empty lines are skipped.
template <class Char>
void ForEachLine(std::basic_string_view<Char> text, const auto& f) {
    const Char* p = text.data();
    const std::size_t n = text.size();
    std::size_t start = 0;
    for (std::size_t i = NextLineBreak(p, 0, n); i < n; i = NextLineBreak(p, start, n)) {
        f(text.substr(start, i - start));
        if (p[i] == Char{'\r'} && i + 1 < n && p[i + 1] == Char{'\n'}) ++i;
        start = i + 1;
    }
    if (start < n) f(text.substr(start));
}

constexpr int kNoHeader = -2;

// The headers as bytes, narrowed once: the lists' in list order, then the settings'.
struct AsciiHeaders {
    AsciiHeaders() {
        for (int l = 0; l <= kListCount; ++l) {
            const std::wstring_view wide = l < kListCount ? SectionNameOf(l) : kSettingsHeader;
            names[l].assign(wide.begin(), wide.end());
        }
    }
    std::string names[kListCount + 1];
};

// The first and the last eight bytes of 8 to 16, which together are all of them.
std::uint64_t FirstEight(std::string_view s) {
    std::uint64_t word;
    std::memcpy(&word, s.data(), sizeof word);
    return word;
}
std::uint64_t LastEight(std::string_view s) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + s.size() - sizeof word, sizeof word);
    return word;
}

// IsSectionHeader and ListOfHeader in one: the list, -1 for the settings header, or kNoHeader.
// Every header is 8 to 16 bytes long: two words compare it without a library call.
int AsciiListOfHeader(std::string_view line) {
    static const AsciiHeaders headers;
    if (line.size() < 8 || line.size() > 16) return kNoHeader;
    const std::uint64_t first = FirstEight(line), last = LastEight(line);
    for (int l = 0; l <= kListCount; ++l) {
        const std::string_view name = headers.names[l];
        if (name.size() == line.size() && FirstEight(name) == first && LastEight(name) == last)
            return l < kListCount ? l : -1;
    }
    return kNoHeader;
}

}  // namespace

std::wstring SettingsCommentLine() { return L"; " + ProgramVersionText(); }

SettingsReader::SettingsReader(ItemLists& lists, Options& options, const SystemTraits& traits)
    : m_lists(lists), m_options(options), m_traits(traits) {
    PrepareOptionsForLoad(m_options);
    for (clsItems& list : m_lists) list.BeginRefill();
}

void SettingsReader::FlushItem() {
    if (m_pending) m_item.End();
    m_pending = false;
}

void SettingsReader::Header(int list) {
    m_recognised = true;
    // Every header of a list opens an item, even one without lines.
    FlushItem();
    m_current = list;
    m_pending = m_current >= 0;
    if (m_pending) m_item.Begin(m_lists[static_cast<std::size_t>(m_current)].RefillNext());
}

void SettingsReader::Line(std::wstring_view line) {
    if (IsBlankLine(line) || line.front() == L';') return;
    if (!m_content) m_content = line.find_first_not_of(L" \t") != std::wstring_view::npos;
    if (line.front() == L'[' && IsSectionHeader(line)) {
        Header(ListOfHeader(line));
        return;
    }
    if (m_current >= 0) {
        m_item.Feed(line);
        return;
    }
    std::size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos) return;
    if (ApplyOptionLine(m_options, line.substr(0, eq + 1), line.substr(eq + 1), m_traits)) m_recognised = true;
}

void SettingsReader::AsciiLine(std::string_view line) {
    // The headers of items, one in every few lines, are matched as they are.
    if (!line.empty() && line.front() == '[') {
        const int list = AsciiListOfHeader(line);
        if (list != kNoHeader) {
            m_content = true;
            Header(list);
            return;
        }
    }
    // A field line of an item goes to the item without a wide copy; what Line would
    // treat otherwise (blank lines, comments, options) takes that one path.
    if (m_current >= 0 && m_item.FeedKeyed(line)) {
        m_content = true;
        return;
    }
    if (m_current >= 0 && !line.empty() && line.front() != ';') {
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos && line[first] != '[') {
            if (!m_content) m_content = line.find_first_not_of(" \t") != std::string_view::npos;
            m_item.Feed(line);
            return;
        }
    }
    m_wide.clear();
    WidenAsciiAppend(line, m_wide);
    Line(m_wide);
}

const char* SettingsReader::AsciiLines(const char* p, const char* end) {
    while (p < end) {
        // An empty line is read as nothing.
        if (*p == '\r' || *p == '\n') {
            p = SkipLineEnd(p, end);
            continue;
        }
        const bool header = *p == '[';
        if (!header && m_current < 0) return p;
        const char* const lineEnd = AsciiLineEnd(p, end);
        if (!lineEnd) return p;
        const std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
        if (header) {
            const int list = AsciiListOfHeader(line);
            if (list == kNoHeader) return p;
            m_content = true;
            Header(list);
            p = SkipLineEnd(lineEnd, end);
            // The item's lines as the program writes them, in one go.
            if (m_current >= 0)
                p = m_item.FeedWrittenLines(p, end, m_current == kClipboardList || m_current == kClipboard2List);
            continue;
        }
        if (!m_item.FeedKeyed(line)) return p;
        m_content = true;
        p = SkipLineEnd(lineEnd, end);
    }
    return p;
}

void SettingsReader::Finish() {
    FlushItem();
    for (clsItems& list : m_lists) list.EndRefill();
    FinishOptionsLoad(m_options);
}

namespace {

bool ParseSettingsTextTelling(std::wstring_view text, ItemLists& lists, Options& options,
                              const SystemTraits& traits, bool* holdsSettings) {
    SettingsReader reader(lists, options, traits);
    ForEachLine(text, [&](std::wstring_view line) { reader.Line(line); });
    reader.Finish();
    if (holdsSettings) *holdsSettings = reader.HoldsSettings();
    return reader.IsSettings();
}

}  // namespace

bool ParseSettingsText(std::wstring_view text, ItemLists& lists, Options& options, const SystemTraits& traits) {
    return ParseSettingsTextTelling(text, lists, options, traits, nullptr);
}

bool ParseSettingsBytes(std::string_view bytes, const AnsiCodec& ansi, ItemLists& lists, Options& options,
                        const SystemTraits& traits, bool* holdsSettings) {
    // Without a mark, telling UTF-8 from ANSI takes a look at the whole file; a file of ASCII
    // bytes, which reads alike either way, is spared it.
    const bool marked = bytes.starts_with(kUtf8Bom) || bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom);
    SettingsEncoding encoding = marked ? DetectSettingsEncoding(bytes) : SettingsEncoding::Ansi;
    bool encodingKnown = marked;
    if (encoding == SettingsEncoding::Utf16Le || encoding == SettingsEncoding::Utf16Be) {
        // In UTF-16 a line end is two bytes, so the bytes cannot be cut first.
        std::wstring text;
        DecodeAsInto(bytes, encoding, ansi, text);
        return ParseSettingsTextTelling(text, lists, options, traits, holdsSettings);
    }
    // No byte of a UTF-8 or ANSI multi-byte character is a CR or LF, so each line is
    // decoded on its own into one small buffer instead of the whole file at once.
    SettingsReader reader(lists, options, traits);
    std::wstring line;
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* p = begin; p < end;) {
        // Most lines are taken in runs; the others one at a time.
        p = reader.AsciiLines(p, end);
        if (p == end) break;
        const std::size_t at = static_cast<std::size_t>(p - begin);
        const char* const lineEnd = begin + NextLineBreak(begin, at, bytes.size());
        const std::string_view raw(p, static_cast<std::size_t>(lineEnd - p));
        // ASCII reads alike in UTF-8 and every ANSI code page.
        if (AsciiPrefixLength(raw) == raw.size()) {
            reader.AsciiLine(raw);
        } else {
            if (!encodingKnown) {
                std::string_view whole = bytes;
                encoding = DetectSettingsEncoding(whole);
                encodingKnown = true;
            }
            DecodeAsInto(raw, encoding, ansi, line);
            reader.Line(line);
        }
        p = SkipLineEnd(lineEnd, end);
    }
    reader.Finish();
    if (holdsSettings) *holdsSettings = reader.HoldsSettings();
    return reader.IsSettings();
}

namespace {

constexpr std::int32_t kLookAhead = 4;

inline void Prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// The file's content in order: text pieces, and each item for item(item, header, clipboard form),
// which writes its text form and the line after it.
template <class TextSink, class ItemSink>
void WriteSettingsPieces(const ItemLists& lists, const Options& options, TextSink&& text, ItemSink&& item) {
    std::wstring piece = SettingsCommentLine();
    piece += L"\r\n\r\n\r\n";
    text(std::wstring_view(piece));
    for (int l = 0; l < kListCount; ++l) {
        const clsItems& list = lists[static_cast<std::size_t>(l)];
        const bool clip = l == kClipboardList || l == kClipboard2List;
        const std::wstring_view section = SectionNameOf(l);
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            // The texts of an item a few ahead are asked for now: they lie apart from the items,
            // and would otherwise each be waited for when their turn comes.
            if (i + kLookAhead < list.Count()) {
                const Item& ahead = list.At(i + kLookAhead);
                Prefetch(ahead.Desc.data());
                Prefetch(ahead.Path.data());
                Prefetch(ahead.Title.data());
            }
            item(list.At(i), section, clip);
        }
        text(kCrLf);
    }
    piece.assign(kSettingsHeader);
    piece += L"\r\n\r\n";
    AppendOptionLines(piece, options);
    piece += kCrLf;
    text(std::wstring_view(piece));
}

}  // namespace

void WriteSettingsText(const ItemLists& lists, const Options& options,
                       const std::function<void(std::wstring_view)>& sink) {
    std::wstring piece;
    WriteSettingsPieces(
        lists, options, sink, [&](const Item& item, std::wstring_view section, bool clip) {
            piece.clear();
            AppendItemText(piece, item, section, clip);
            piece += kCrLf;
            sink(piece);
        });
}

std::wstring FormatSettingsText(const ItemLists& lists, const Options& options) {
    std::wstring out;
    WriteSettingsText(lists, options, [&](std::wstring_view piece) { out += piece; });
    return out;
}

std::string FormatSettingsBytes(const ItemLists& lists, const Options& options, const AnsiCodec& ansi) {
    std::string out;
    FormatSettingsBytesInto(lists, options, ansi, out);
    return out;
}

namespace {

// The file's bytes written into out from its start, out's size running ahead of what is
// written: a string fills what it grows by before anything is written there, so room is made
// in few large steps instead of once for every piece.
class ByteOut {
public:
    // A string holding the last save's bytes is about the right size already: growing it to the
    // estimate would fill what is then written over.
    ByteOut(std::string& out, std::size_t estimate) : m_out(out) {
        if (m_out.size() < estimate / 2) m_out.resize(std::max(estimate, m_out.capacity()));
    }
    std::string& Out() { return m_out; }
    std::size_t& Used() { return m_used; }
    char* Room(std::size_t n) {
        if (m_out.size() - m_used < n) m_out.resize(std::max(m_out.size() + m_out.size() / 2, m_used + n));
        return m_out.data() + m_used;
    }
    void Put(std::string_view bytes) {
        std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
        m_used += bytes.size();
    }
    void PutAscii(std::wstring_view ascii) {
        char* const dst = Room(ascii.size());
        for (std::size_t i = 0; i < ascii.size(); ++i) dst[i] = static_cast<char>(ascii[i]);
        m_used += ascii.size();
    }
    void PutLineEnd() {
        char* const dst = Room(2);
        dst[0] = '\r';
        dst[1] = '\n';
        m_used += 2;
    }
    std::string_view Written() const { return std::string_view(m_out.data(), m_used); }
    void Restart() { m_used = 0; }
    void Finish() { m_out.resize(m_used); }

private:
    std::string& m_out;
    std::size_t m_used = 0;
};

}  // namespace

void FormatSettingsBytesInto(const ItemLists& lists, const Options& options, const AnsiCodec& ansi,
                             std::string& out) {
    std::size_t estimate = 2048;
    for (const clsItems& list : lists) estimate += static_cast<std::size_t>(list.Count()) * 192;
    ByteOut bytes(out, estimate);
    bool lossless = true;
    bool ascii = true;
    std::wstring piece;
    std::string encoded;
    auto text = [&](std::wstring_view wide) {
        if (!lossless) return;
        if (AsciiPrefixLength(wide) == wide.size()) {
            bytes.PutAscii(wide);
            return;
        }
        ascii = false;
        encoded.clear();
        lossless = ansi.EncodeAppend(wide, encoded);
        bytes.Put(encoded);
    };
    // An item of ASCII texts is written as bytes at once; only the others take the wide form.
    WriteSettingsPieces(lists, options, text, [&](const Item& item, std::wstring_view section, bool clip) {
        if (!lossless) return;
        if (AppendAsciiItemText(bytes.Out(), bytes.Used(), item, section, clip)) {
            bytes.PutLineEnd();
            return;
        }
        piece.clear();
        AppendItemText(piece, item, section, clip);
        piece += kCrLf;
        text(piece);
    });
    // ASCII bytes hold no mark and nothing UTF-8 would read otherwise.
    if (lossless && (ascii || ReadsBackAsAnsi(bytes.Written()))) {
        bytes.Finish();
        return;
    }
    bytes.Restart();
    bytes.Put(kUtf8Bom);
    WriteSettingsPieces(
        lists, options,
        [&](std::wstring_view wide) {
            encoded.clear();
            AppendUtf8(wide, encoded);
            bytes.Put(encoded);
        },
        [&](const Item& item, std::wstring_view section, bool clip) {
            if (AppendAsciiItemText(bytes.Out(), bytes.Used(), item, section, clip)) {
                bytes.PutLineEnd();
                return;
            }
            piece.clear();
            AppendItemText(piece, item, section, clip);
            piece += kCrLf;
            encoded.clear();
            AppendUtf8(piece, encoded);
            bytes.Put(encoded);
        });
    bytes.Finish();
}
