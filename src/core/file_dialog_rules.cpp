#include "core/file_dialog_rules.h"

#include "core/text_rules.h"
#include "core/texts.h"

std::wstring DialogFilter(std::wstring_view bars) {
    std::wstring filter(bars);
    // "Lists|*.ini" becomes "Lists", NUL, "*.ini" and the two closing NULs.
    for (wchar_t& c : filter)
        if (c == L'|') c = L'\0';
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    return filter;
}

std::wstring IniFilter(bool english) {
    return std::wstring(Text(TextId::IniFilesFilterName, english)) + L" (*.ini)|*.ini";
}

std::wstring WithIniExtension(std::wstring_view path) {
    const std::size_t nameStart = path.find_last_of(L"\\/:");
    // Only the part after the last separator is searched: "a.b\list" gets ".ini", "list." gets
    // "ini", "list.txt" stays.
    const std::wstring_view name = nameStart == std::wstring_view::npos ? path : path.substr(nameStart + 1);
    const std::size_t dot = name.rfind(L'.');
    std::wstring out(path);
    if (dot == std::wstring_view::npos)
        out += L".ini";
    else if (dot + 1 == name.size())
        out += L"ini";
    return out;
}

bool SameFilePath(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    const auto fold = [](wchar_t c) { return c == L'/' ? L'\\' : LowerChar(c); };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}
