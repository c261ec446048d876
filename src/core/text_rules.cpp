#include "core/text_rules.h"

#include <cwctype>

// Latin-1 is mapped here so that German names behave the same in the native tests and on Windows.
wchar_t UpperChar(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 32);
    if (c < 0x80) return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 32);
    if (c == 0xFF) return 0x178;
    if (c < 0x100) return c;
    return static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
}

wchar_t LowerChar(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + 32);
    if (c < 0x80) return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<wchar_t>(c + 32);
    if (c == 0x178) return 0xFF;
    if (c < 0x100) return c;
    return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
}

std::wstring TrimBlanks(std::wstring_view text) {
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) return {};
    const auto last = text.find_last_not_of(L' ');
    return std::wstring(text.substr(first, last - first + 1));
}

// Cutting first means blanks in front of the NUL go too; buffers filled by the system often
// carry them.
std::wstring TrimNul(std::wstring_view text) {
    const auto nul = text.find(L'\0');
    return TrimBlanks(nul == std::wstring_view::npos ? text : text.substr(0, nul));
}

std::wstring ToUpperText(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) c = UpperChar(c);
    return out;
}

std::wstring ToLowerText(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) c = LowerChar(c);
    return out;
}

std::size_t FindLast(std::wstring_view text, std::wstring_view part) {
    if (part.empty()) return 0;
    const auto pos = text.rfind(part);
    return pos == std::wstring_view::npos ? 0 : pos + 1;
}

bool BeginsOrEndsWith(std::wstring_view text, std::wstring_view part) {
    return text.starts_with(part) || text.ends_with(part);
}

void ReplaceAll(std::wstring& text, std::wstring_view find, std::wstring_view replacement) {
    if (find.empty()) return;
    std::size_t pos = 0;
    while ((pos = text.find(find, pos)) != std::wstring::npos) {
        text.replace(pos, find.size(), replacement);
        pos += replacement.size();
    }
}

bool IsMixedCase(std::wstring_view text) {
    bool lower = false, upper = false;
    for (wchar_t c : text) {
        if (UpperChar(c) != c) lower = true;
        if (LowerChar(c) != c) upper = true;
    }
    return lower && upper;
}

void RemoveAmpersands(std::wstring& text) {
    std::erase(text, L'&');
}

std::wstring RepeatText(std::wstring_view text, int count) {
    std::wstring out;
    if (count <= 0) return out;
    out.reserve(text.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

std::wstring NextToken(std::size_t& position, std::wstring_view text, std::wstring_view delimiter) {
    if (position == 0) return {};
    if (position > text.size()) {
        // An empty text ends the walk too, so that a loop over the tokens cannot run forever.
        position = 0;
        return {};
    }
    const std::size_t start = position - 1;
    const auto end = delimiter.empty() ? std::wstring_view::npos : text.find(delimiter, start);
    if (end == std::wstring_view::npos) {
        position = text.size() + 1;
        return TrimBlanks(text.substr(start));
    }
    position = end + delimiter.size() + 1;
    return TrimBlanks(text.substr(start, end - start));
}

bool TextToBool(std::wstring_view text) {
    return text != L"0";
}

bool ContainsText(std::wstring_view text, std::wstring_view part) {
    return ToUpperText(text).find(ToUpperText(part)) != std::wstring::npos;
}

std::wstring NumberToText(std::int16_t number) {
    const int value = number < 0 ? -static_cast<int>(number) : number;
    return std::to_wstring(value);
}

std::wstring NumberedName(std::wstring_view templ, int number) {
    const auto dot = templ.rfind(L'.');
    const std::wstring_view stem = dot == std::wstring_view::npos ? templ : templ.substr(0, dot);
    const std::wstring_view extension =
        dot == std::wstring_view::npos ? std::wstring_view() : templ.substr(dot + 1);
    std::wstring name(stem);
    name += std::to_wstring(number);
    name += L'.';
    name += extension;
    return name;
}

void NumberedNames::SetTemplate(std::wstring_view templ) {
    m_template.assign(templ);
    m_counter = 0;
}

std::wstring NumberedNames::Next() {
    return NumberedName(m_template, ++m_counter);
}
