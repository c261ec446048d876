#include "win/process_match.h"

#include <algorithm>

#include "core/text_rules.h"

namespace {

wchar_t AsciiUpper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// The fixed names compared here are ASCII, so ASCII folding is exact for them.
bool EndsWithNoCase(std::wstring_view text, std::wstring_view upperSuffix) {
    // Without this check the subtraction below would wrap around and remove_prefix would go past
    // the end.
    if (text.size() < upperSuffix.size()) return false;
    text.remove_prefix(text.size() - upperSuffix.size());
    // Only text is folded, so the suffix must already be in upper case: "ntvdm.exe" matches
    // "NTVDM.EXE", but a suffix with a lower-case ASCII letter never matches.
    return std::equal(text.begin(), text.end(), upperSuffix.begin(),
                      [](wchar_t a, wchar_t b) { return AsciiUpper(a) == b; });
}

}  // namespace

std::vector<std::uintptr_t> MatchProgramWindows(const std::vector<ProcessKey>& processes,
                                                const std::vector<ProcessWindow>& windows,
                                                std::wstring_view programKey, std::wstring_view title,
                                                std::size_t capacity,
                                                const std::function<std::wstring(std::uintptr_t)>& textOf) {
    std::vector<std::uintptr_t> found;
    if (programKey.empty()) return found;
    std::vector<std::uint32_t> seenIds;
    for (const ProcessKey& p : processes) {
        if (found.size() >= capacity) break;
        if (p.key.empty() || p.key != programKey) continue;
        // A process listed twice must not give its windows twice.
        if (std::find(seenIds.begin(), seenIds.end(), p.id) != seenIds.end()) continue;
        seenIds.push_back(p.id);
        for (const ProcessWindow& w : windows) {
            if (found.size() >= capacity) break;
            if (w.processId != p.id) continue;
            // The empty title is tested first, so without a title textOf is not called at all.
            if (!title.empty() && !BeginsOrEndsWith(textOf(w.window), title)) continue;
            found.push_back(w.window);
        }
    }
    return found;
}

bool IsVdmHostName(std::wstring_view programName) {
    return EndsWithNoCase(programName, L"NTVDM.EXE");
}

std::wstring PickVdmTaskFile(const std::vector<std::wstring>& taskFiles) {
    std::wstring picked;
    for (const std::wstring& file : taskFiles)
        if (!EndsWithNoCase(file, L"WOWEXEC.EXE")) picked = file;
    return picked;
}
