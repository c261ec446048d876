#include "core/settings_format.h"

#include "version.h"
#include "core/numbers.h"

namespace {

constexpr std::wstring_view kCrLf = L"\r\n";

bool IsBlankLine(std::wstring_view line) { return line.find_first_not_of(L' ') == std::wstring_view::npos; }

// Calls f for every line of text split at LF, one trailing CR removed.
template <typename Char, typename F>
void ForEachLine(std::basic_string_view<Char> text, F&& f) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(Char('\n'), pos);
        if (end == std::basic_string_view<Char>::npos) end = text.size();
        std::basic_string_view<Char> line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == Char('\r')) line.remove_suffix(1);
        f(line);
        pos = end + 1;
    }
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
    if (line.front() == L'[' && IsSectionHeader(line)) {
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
    ApplyOptionLine(m_options, line.substr(0, eq + 1), line.substr(eq + 1), m_traits);
}

void SettingsReader::Finish() {
    FlushItem();
    FinishOptionsLoad(m_options);
}

void ParseSettingsText(std::wstring_view text, ItemLists& lists, Options& options,
                       const SystemTraits& traits) {
    SettingsReader reader(lists, options, traits);
    ForEachLine(text, [&](std::wstring_view line) { reader.Line(line); });
    reader.Finish();
}

void ParseSettingsBytes(std::string_view bytes, const AnsiCodec& ansi, ItemLists& lists, Options& options,
                        const SystemTraits& traits) {
    const bool utf8 = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (utf8) bytes.remove_prefix(kUtf8Bom.size());
    // LF is never part of a multi-byte character in UTF-8 or the ANSI code pages,
    // so the bytes can be cut into lines before they are decoded.
    SettingsReader reader(lists, options, traits);
    std::wstring line;
    ForEachLine(bytes, [&](std::string_view raw) {
        if (utf8) DecodeUtf8Into(raw, line);
        else ansi.DecodeInto(raw, line);
        reader.Line(line);
    });
    reader.Finish();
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
    piece += FormatOptionLines(options);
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
    if (lossless) return out;
    out.assign(kUtf8Bom);
    WriteSettingsText(lists, options, [&](std::wstring_view piece) { AppendUtf8(piece, out); });
    return out;
}
