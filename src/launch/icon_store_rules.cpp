#include "launch/icon_store_rules.h"

#include <algorithm>
#include <array>

#include "core/icon_field.h"
#include "core/text_rules.h"
#include "launch/path_rules.h"

namespace {

constexpr std::size_t kIconPixels = static_cast<std::size_t>(kIconSize) * kIconSize;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::wstring_view kBmp = L".bmp";

// Names Windows gives its devices in every folder; "con.bmp" opens the console, not a file.
constexpr std::array<std::wstring_view, 30> kDeviceNames = {
    L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6",
    L"COM7", L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7",
    L"LPT8", L"LPT9", L"COM\u00B9", L"COM\u00B2", L"COM\u00B3", L"LPT\u00B9", L"LPT\u00B2",
    L"LPT\u00B3", L"CONIN$", L"CONOUT$",
};

bool ForbiddenInName(wchar_t c) {
    return c < 0x20 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'/' || c == L'\\' ||
           c == L'|' || c == L'?' || c == L'*';
}

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// A stem no device answers to; a name ending in a blank or dot would lose it on disk.
std::wstring SafeStem(std::wstring stem) {
    while (!stem.empty() && (IsBlank(stem.back()) || stem.back() == L'.')) stem.pop_back();
    if (stem.empty()) return L"icon";
    const std::wstring upper = ToUpperText(stem);
    if (std::find(kDeviceNames.begin(), kDeviceNames.end(), upper) != kDeviceNames.end()) stem += L'_';
    return stem;
}

std::wstring StemOf(const std::wstring& name) {
    if (name.size() >= kBmp.size() && ToLowerText(std::wstring_view(name).substr(name.size() - kBmp.size())) == kBmp)
        return name.substr(0, name.size() - kBmp.size());
    return name;
}

}  // namespace

bool IconPicture::operator==(const IconPicture& other) const {
    return SameSmallIcon(*this, other) && SameArgbPicture(large, other.large);
}

bool IsWholeIconPicture(const IconPicture& picture) {
    return picture.colours.size() == kIconPixels && picture.transparent.size() == kIconPixels;
}

DibPixels IconFilePixels(const IconPicture& picture) {
    if (!IsWholeIconPicture(picture)) return {};
    DibPixels out{kIconFileWidth, kIconFileHeight, {}};
    out.pixels.reserve(static_cast<std::size_t>(kIconFileWidth) * kIconFileHeight);
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kIconSize + x;
            out.pixels.push_back(picture.transparent[i] ? kWhite : picture.colours[i] & kWhite);
        }
        for (int x = 0; x < kIconSize; ++x)
            out.pixels.push_back(picture.transparent[static_cast<std::size_t>(y) * kIconSize + x] ? kWhite : 0);
    }
    return out;
}

std::optional<IconPicture> IconPictureFromFilePixels(const DibPixels& pixels) {
    if (pixels.width != kIconFileWidth || pixels.height != kIconFileHeight ||
        pixels.pixels.size() != static_cast<std::size_t>(kIconFileWidth) * kIconFileHeight)
        return std::nullopt;
    IconPicture picture;
    picture.colours.reserve(kIconPixels);
    picture.transparent.reserve(kIconPixels);
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const std::size_t row = static_cast<std::size_t>(y) * kIconFileWidth;
            picture.colours.push_back(pixels.pixels[row + x] & kWhite);
            picture.transparent.push_back((pixels.pixels[row + kIconSize + x] & kWhite) == kWhite);
        }
    return picture;
}

bool SameSmallIcon(const IconPicture& a, const IconPicture& b) {
    if (a.Empty() || b.Empty()) return a.Empty() && b.Empty();
    if (!IsWholeIconPicture(a) || !IsWholeIconPicture(b)) return false;
    for (std::size_t i = 0; i < kIconPixels; ++i) {
        if (a.transparent[i] != b.transparent[i]) return false;
        if (!a.transparent[i] && (a.colours[i] & kWhite) != (b.colours[i] & kWhite)) return false;
    }
    return true;
}

bool SameArgbPicture(const ArgbPicture& a, const ArgbPicture& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

std::wstring IconFileNameFor(const std::wstring& path, IconNameSystem& sys) {
    std::wstring named = path;
    if (!TrimBlanks(path).empty() && !sys.OnRemovableDrive(path) && !IsProgramFile(path)) {
        const std::wstring program = sys.ProgramFor(path);
        if (!program.empty()) named = program;
    }
    return IconFileNameFromText(named);
}

std::wstring IconFileNameFromText(std::wstring_view text) {
    std::wstring name = GetFileName(text);
    if (name.empty()) {
        // A drive or a folder's path ending in "\": the whole text, made a name.
        name = std::wstring(text);
        for (wchar_t& c : name)
            if (c == L':' || c == L'\\' || c == L'/' || c == L'*' || c == L'?' || c == L'\'') c = L'$';
    }
    const auto start = std::find_if(name.begin(), name.end(), [](wchar_t c) { return c != L'.' && !IsBlank(c); });
    std::wstring stem(start, std::find(start, name.end(), L'.'));
    for (wchar_t& c : stem)
        if (ForbiddenInName(c)) c = L'$';
    if (stem.size() > kIconNameStemLimit) {
        stem.resize(kIconNameStemLimit);
        // Half a character pair is no character.
        if (stem.back() >= 0xD800 && stem.back() <= 0xDBFF) stem.pop_back();
    }
    return SafeStem(std::move(stem)) + std::wstring(kBmp);
}

std::wstring IndexedIconFileName(const std::wstring& name, int index) {
    if (index <= 0) return name;
    return SafeStem(StemOf(name) + L'_' + std::to_wstring(index)) + std::wstring(kBmp);
}

std::wstring NumberedIconFileName(const std::wstring& name, int number) {
    if (number <= 0) return name;
    std::wstring stem = StemOf(name);
    if (!stem.empty() && stem.back() >= L'0' && stem.back() <= L'9') stem += L'-';
    // "com" and 1 would be the device COM1.
    return SafeStem(stem + std::to_wstring(number)) + std::wstring(kBmp);
}

std::wstring IconCompanionName(const std::wstring& iconFile) {
    return iconFile + L".icon32";
}
