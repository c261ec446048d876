#include "app/program_switches.h"

#include <algorithm>
#include <cstdint>

#include "core/text_rules.h"

namespace {

std::size_t FindNoCase(std::wstring_view text, std::wstring_view what) {
    if (what.size() > text.size()) return std::wstring_view::npos;
    for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < what.size() && LowerChar(text[i + k]) == LowerChar(what[k])) ++k;
        if (k == what.size()) return i;
    }
    return std::wstring_view::npos;
}

}  // namespace

std::wstring_view ArgumentsOf(std::wstring_view commandLine) {
    std::size_t i = 0;
    while (i < commandLine.size() && commandLine[i] == L' ') ++i;
    // A quoted program name may hold blanks, so its end is the closing quote. If that is missing,
    // the whole line counts as the name and no arguments remain.
    if (i < commandLine.size() && commandLine[i] == L'"') {
        std::size_t close = commandLine.find(L'"', i + 1);
        i = close == std::wstring_view::npos ? commandLine.size() : close + 1;
    }
    while (i < commandLine.size() && commandLine[i] != L' ' && commandLine[i] != L'\t') ++i;
    while (i < commandLine.size() && (commandLine[i] == L' ' || commandLine[i] == L'\t')) ++i;
    return commandLine.substr(i);
}

CommandLineSwitches ParseCommandLine(std::wstring_view arguments) {
    CommandLineSwitches result;
    constexpr std::wstring_view kIni = L"/ini=";
    if (std::size_t at = FindNoCase(arguments, kIni); at != std::wstring_view::npos) {
        std::wstring_view rest = arguments.substr(at + kIni.size());
        result.hasIni = true;
        // For /ini=a.ini /noconfig the value is "a.ini " with its blank, as only the slash ends
        // it. For "/ini=my cfg.ini" /noconfig the quote at 10 comes before the slash at 12, which
        // leaves my cfg.ini.
        std::size_t end = rest.find(L'/');
        // A shell or a shortcut quotes the whole argument when the name holds a blank.
        if (at > 0 && arguments[at - 1] == L'"') end = std::min(end, rest.find(L'"'));
        result.iniValue = rest.substr(0, end);
    }
    result.noConfig = FindNoCase(arguments, L"/noconfig") != std::wstring_view::npos;
    result.noAutostart = FindNoCase(arguments, L"noa") != std::wstring_view::npos;
    return result;
}

bool IsAbsoluteIniValue(std::wstring_view value) {
    return value.substr(0, 2) == L"\\\\" || value.substr(1, 2) == L":\\";
}

std::wstring IniFileName(std::wstring_view value) {
    const std::wstring trimmed = TrimBlanks(value);
    if (trimmed.size() >= 2 && trimmed.front() == L'"' && trimmed.back() == L'"')
        return std::wstring(trimmed.substr(1, trimmed.size() - 2));
    return std::wstring(value);
}

std::wstring StartLockName(std::wstring_view foldedPath) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
    for (wchar_t c : foldedPath) {
        // The product is meant to wrap at 64 bits. Two paths with the same hash would merely wait
        // for each other's start.
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    std::wstring name = L"Local\\QikoStart-";
    // Shifts from 60 down to 0 give 16 digits, highest first, with leading zeros kept.
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 0xF];
    return name;
}
