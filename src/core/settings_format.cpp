#include "core/settings_format.h"

#include "version.h"
#include "core/numbers.h"

namespace {

constexpr std::wstring_view kCrLf = L"\r\n";

bool IsBlankLine(std::wstring_view line) { return line.find_first_not_of(L' ') == std::wstring_view::npos; }

}  // namespace

std::wstring SettingsCommentLine() {
    std::wstring minor = FormatDecimal(QIKO_VERSION_MINOR);
    if (minor.size() < 2) minor.insert(0, 2 - minor.size(), L'0');
    return std::wstring(L"; ") + QIKO_PRODUCT_NAME_W + L" V" + FormatDecimal(QIKO_VERSION_MAJOR) + L"." + minor;
}

void ParseSettingsText(std::wstring_view text, ItemLists& lists, Options& options,
                       const SystemTraits& traits) {
    PrepareOptionsForLoad(options);
    int current = -1;
    std::wstring pending;
    auto flush = [&] {
        if (current >= 0) lists[static_cast<std::size_t>(current)].AddItemByString(pending);
        pending.clear();
    };

    std::size_t pos = 0;
    while (pos < text.size()) {
        // Lines end at LF (CR LF as written; LF alone from other editors).
        std::size_t end = text.find(L'\n', pos);
        std::size_t next = end == std::wstring_view::npos ? text.size() : end + 1;
        std::wstring_view line = text.substr(pos, (end == std::wstring_view::npos ? text.size() : end) - pos);
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        pos = next;

        if (IsBlankLine(line) || line.front() == L';') continue;
        if (IsSectionHeader(line)) {
            flush();
            current = ListOfHeader(line);
            continue;
        }
        if (current >= 0) {
            pending += line;
            pending += kCrLf;
            continue;
        }
        std::size_t eq = line.find(L'=');
        if (eq == std::wstring_view::npos) continue;
        ApplyOptionLine(options, line.substr(0, eq + 1), line.substr(eq + 1), traits);
    }
    flush();
    FinishOptionsLoad(options);
}

std::wstring FormatSettingsText(const ItemLists& lists, const Options& options) {
    std::size_t estimate = 2048;
    for (const clsItems& list : lists) estimate += static_cast<std::size_t>(list.Count()) * 160;
    std::wstring out;
    out.reserve(estimate);
    out += SettingsCommentLine();
    out += L"\r\n\r\n\r\n";
    for (int l = 0; l < kListCount; ++l) {
        const clsItems& list = lists[static_cast<std::size_t>(l)];
        const bool clip = l == kClipboardList || l == kClipboard2List;
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            out += FormatItemText(list.At(i), SectionNameOf(l), clip);
            out += kCrLf;
        }
        out += kCrLf;
    }
    out += kSettingsHeader;
    out += L"\r\n\r\n";
    out += FormatOptionLines(options);
    out += kCrLf;
    return out;
}
