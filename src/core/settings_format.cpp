#include "core/settings_format.h"

#include "version.h"
#include "core/numbers.h"

namespace {

constexpr std::wstring_view kCrLf = L"\r\n";

bool IsBlankLine(std::wstring_view line) { return line.find_first_not_of(L' ') == std::wstring_view::npos; }

// Calls f for every line; CR LF, a lone CR and a lone LF each end a line. So no
// line, and no field read from it, ever holds a line break, and a field can be
// written back on one line as it was read. CR CR LF (a file whose line ends were
// converted twice) is a line and an empty line, and empty lines are skipped.
void ForEachLine(std::wstring_view text, const auto& f) {
    const wchar_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t c = p[i];
        if (c > L'\r' || (c != L'\r' && c != L'\n')) continue;
        f(text.substr(start, i - start));
        if (c == L'\r' && i + 1 < n && p[i + 1] == L'\n') ++i;
        start = i + 1;
    }
    if (start < n) f(text.substr(start));
}

}  // namespace

std::wstring SettingsCommentLine() {
    std::wstring minor = FormatDecimal(QIKO_VERSION_MINOR);
    if (minor.size() < 2) minor.insert(0, 2 - minor.size(), L'0');
    return std::wstring(L"; ") + QIKO_PRODUCT_NAME_W + L" V" + FormatDecimal(QIKO_VERSION_MAJOR) + L"." + minor;
}

SettingsReader::SettingsReader(ItemLists& lists, Options& options, const SystemTraits& traits)
    : m_lists(lists), m_options(options), m_traits(traits) {
    PrepareOptionsForLoad(m_options);
}

void SettingsReader::FlushItem() {
    if (m_pending) {
        clsItems& list = m_lists[static_cast<std::size_t>(m_current)];
        list.AddItemAt(list.Count(), m_item.Finish());
    }
    m_pending = false;
}

void SettingsReader::Line(std::wstring_view line) {
    if (IsBlankLine(line) || line.front() == L';') return;
    if (!m_content) m_content = line.find_first_not_of(L" \t") != std::wstring_view::npos;
    if (line.front() == L'[' && IsSectionHeader(line)) {
        m_recognised = true;
        // Every header of a list opens an item, even one without lines.
        FlushItem();
        m_current = ListOfHeader(line);
        m_pending = m_current >= 0;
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

void SettingsReader::Finish() {
    FlushItem();
    FinishOptionsLoad(m_options);
}

bool ParseSettingsText(std::wstring_view text, ItemLists& lists, Options& options, const SystemTraits& traits) {
    SettingsReader reader(lists, options, traits);
    ForEachLine(text, [&](std::wstring_view line) { reader.Line(line); });
    reader.Finish();
    return reader.IsSettings();
}

bool ParseSettingsBytes(std::string_view bytes, const AnsiCodec& ansi, ItemLists& lists, Options& options,
                        const SystemTraits& traits) {
    // Decoded whole: in UTF-16 a line end is two bytes, so the bytes cannot be cut first.
    std::wstring text;
    DecodeSettingsBytesInto(bytes, ansi, text);
    return ParseSettingsText(text, lists, options, traits);
}

void WriteSettingsText(const ItemLists& lists, const Options& options,
                       const std::function<void(std::wstring_view)>& sink) {
    std::wstring piece = SettingsCommentLine();
    piece += L"\r\n\r\n\r\n";
    sink(piece);
    for (int l = 0; l < kListCount; ++l) {
        const clsItems& list = lists[static_cast<std::size_t>(l)];
        const bool clip = l == kClipboardList || l == kClipboard2List;
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            piece.clear();
            AppendItemText(piece, list.At(i), SectionNameOf(l), clip);
            piece += kCrLf;
            sink(piece);
        }
        sink(kCrLf);
    }
    piece.assign(kSettingsHeader);
    piece += L"\r\n\r\n";
    AppendOptionLines(piece, options);
    piece += kCrLf;
    sink(piece);
}

std::wstring FormatSettingsText(const ItemLists& lists, const Options& options) {
    std::wstring out;
    WriteSettingsText(lists, options, [&](std::wstring_view piece) { out += piece; });
    return out;
}

std::string FormatSettingsBytes(const ItemLists& lists, const Options& options, const AnsiCodec& ansi) {
    std::size_t estimate = 2048;
    for (const clsItems& list : lists) estimate += static_cast<std::size_t>(list.Count()) * 192;
    std::string out;
    out.reserve(estimate);
    bool lossless = true;
    WriteSettingsText(lists, options, [&](std::wstring_view piece) {
        if (lossless) lossless = ansi.EncodeAppend(piece, out);
    });
    if (lossless && ReadsBackAsAnsi(out)) return out;
    out.assign(kUtf8Bom);
    WriteSettingsText(lists, options, [&](std::wstring_view piece) { AppendUtf8(piece, out); });
    return out;
}
