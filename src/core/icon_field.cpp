#include "core/icon_field.h"

#include <algorithm>

IconRef ParseIconField(std::wstring_view field) {
    IconRef ref;
    if (field.empty()) return ref;
    if (!field.starts_with(L"**")) {
        ref.kind = IconRef::Kind::File;
        ref.file = std::wstring(field);
        return ref;
    }
    const std::wstring_view digits = field.substr(2);
    // At most nine digits, so the number built below cannot overflow 32 bits; a longer one asks
    // for no icon.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return ref;
    std::int32_t n = 0;
    for (wchar_t c : digits) n = n * 10 + (c - L'0');
    ref.kind = IconRef::Kind::BuiltIn;
    ref.number = n;
    return ref;
}

std::wstring BuiltInIconField(std::int32_t number) {
    return L"**" + std::to_wstring(number);
}

std::wstring IconFolderOf(std::wstring_view appPath) {
    std::wstring folder(appPath);
    folder += L"\\Icons";
    return folder;
}

std::wstring IconFilePath(std::wstring_view appPath, std::wstring_view file) {
    std::wstring path = IconFolderOf(appPath);
    path += L'\\';
    path += file;
    return path;
}

std::optional<CellPos> BuiltInIconCell(std::int32_t number, std::int32_t cell) {
    if (number < 1 || number > kBuiltInIconCount || cell < 1) return std::nullopt;
    // Icon 101 has place 100, so with cells of 16 it lies at x 0, y 16.
    const std::int32_t place = number - 1;
    return CellPos{cell * (place % kIconsPerRow), cell * (place / kIconsPerRow)};
}

bool CacheTimeMatches(std::int64_t settingsTime, std::int64_t imageTime) {
    constexpr std::int64_t kTenSeconds = 10LL * 10'000'000;
    // Either time may be the later one; a gap of exactly ten seconds no longer matches.
    const std::int64_t diff = settingsTime > imageTime ? settingsTime - imageTime : imageTime - settingsTime;
    return diff < kTenSeconds;
}
