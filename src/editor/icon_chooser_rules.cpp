#include "editor/icon_chooser_rules.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/text_rules.h"

namespace {

constexpr std::size_t kIconPixels = static_cast<std::size_t>(kIconSize) * kIconSize;

bool LessIgnoringCase(const std::wstring& a, const std::wstring& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t x = LowerChar(a[i]), y = LowerChar(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i])) return false;
    return true;
}

// The picture at the size of the other, for laying one over the other.
ArgbPicture AtSize(const ArgbPicture& picture, int width, int height) {
    if (picture.width == width && picture.height == height) return picture;
    return ResampleArgb(picture, width, height);
}

}  // namespace

void SortIconFileNames(std::vector<std::wstring>& names) {
    std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
}

IconNames::IconNames(std::vector<std::wstring> files) : m_files(std::move(files)) {}

std::wstring IconNames::Reference(std::int32_t number) const {
    if (number >= 1 && number <= kBuiltInIconCount) return BuiltInReference(number);
    if (number > kBuiltInIconCount && number <= IconMax())
        return m_files[static_cast<std::size_t>(number - kBuiltInIconCount - 1)];
    return {};
}

std::int32_t IconNames::Add(std::wstring file) {
    m_files.push_back(std::move(file));
    return IconMax();
}

std::int32_t IconNames::FindExact(std::wstring_view reference) const {
    for (std::size_t k = 0; k < m_files.size(); ++k)
        if (m_files[k] == reference) return kBuiltInIconCount + 1 + static_cast<std::int32_t>(k);
    return kNoIcon;
}

std::int32_t IconNames::NumberForField(std::wstring_view field) const {
    std::int32_t number = IconMax() + 1;
    if (field.starts_with(L"**")) {
        number = LeadingInt(field.substr(2));
    } else {
        for (std::size_t k = 0; k < m_files.size(); ++k) {
            if (EqualIgnoringCase(m_files[k], field)) {
                number = kBuiltInIconCount + 1 + static_cast<std::int32_t>(k);
                break;
            }
        }
    }
    return number > IconMax() || number < 0 ? kNoIcon : number;
}

std::wstring BuiltInReference(std::int32_t number) {
    std::wstring digits = std::to_wstring(number);
    if (digits.size() < 2) digits.insert(0, 1, L'0');
    return L"**" + digits;
}

int CellsShown(int stripWidth) { return static_cast<int>(std::floor(stripWidth / static_cast<double>(kCellWidth) + 0.5)); }

std::int32_t ScrollMaximum(std::int32_t iconMax, int stripWidth) {
    return std::max<std::int32_t>(0, iconMax - (stripWidth - 2) / kCellWidth);
}

int FrameLeft(std::int32_t number, std::int32_t scroll) { return kCellWidth * (number - scroll - 1) + 1; }

std::int32_t IconAtStripX(int x, std::int32_t scroll, std::int32_t iconMax) {
    if (x < 0) return kNoIcon;
    const std::int32_t number = x / kCellWidth + scroll + 1;
    return number > iconMax ? kNoIcon : number;
}

std::int32_t ScrollForSelect(std::int32_t number, std::int32_t scroll, std::int32_t scrollMax) {
    const std::int32_t d = number - 6;
    if (d <= 0) return scroll;
    if (d > scrollMax) return scrollMax;
    if (scroll - d > 5 || scroll - d < -6) return d;
    return scroll;
}

IconSource IconSourceOf(std::int32_t number, std::int32_t iconMax) {
    if (number < 1 || number > iconMax) return {};
    if (number > kBuiltInIconCount) {
        const int k = number - kBuiltInIconCount - 1;
        return {IconSource::Sheet::Files, k % kIconsPerRow, k / kIconsPerRow};
    }
    return {IconSource::Sheet::BuiltIn, (number - 1) % kIconsPerRow, (number - 1) / kIconsPerRow};
}

int FileSheetRows(std::int32_t fileCount) { return std::max<std::int32_t>(fileCount, 0) / kIconsPerRow + 2; }

std::int32_t IconAfterKey(StripKey key, std::int32_t current, std::int32_t iconMax, int cells) {
    if (iconMax < 1) return kNoIcon;
    const std::int32_t from = current < 1 ? 0 : current;
    std::int32_t next = from;
    switch (key) {
        case StripKey::Left:
            next = from - 1;
            break;
        case StripKey::Right:
            next = from + 1;
            break;
        case StripKey::Home:
            next = 1;
            break;
        case StripKey::End:
            next = iconMax;
            break;
        case StripKey::PageUp:
            next = from - cells;
            break;
        case StripKey::PageDown:
            next = from + cells;
            break;
    }
    return std::clamp<std::int32_t>(next, 1, iconMax);
}

std::int32_t ScrollToShow(std::int32_t number, std::int32_t scroll, std::int32_t scrollMax, int cells) {
    if (number < 1) return scroll;
    std::int32_t next = scroll;
    if (number - 1 < scroll) next = number - 1;
    else if (number > scroll + cells) next = number - cells;
    return std::clamp<std::int32_t>(next, 0, std::max<std::int32_t>(scrollMax, 0));
}

PreviewIcon ReplacedPreview(const PreviewIcon& icon) { return icon; }

PreviewIcon ComposedPreview(const PreviewIcon& preview, const PreviewIcon& icon) {
    if (icon.Empty()) return preview;
    if (preview.Empty() || preview.colours.size() < kIconPixels) return icon;
    PreviewIcon out = preview;
    out.transparent.resize(kIconPixels, false);
    for (std::size_t i = 0; i < kIconPixels && i < icon.colours.size(); ++i) {
        const bool clear = i < icon.transparent.size() && icon.transparent[i];
        if (clear) continue;
        out.colours[i] = icon.colours[i];
        out.transparent[i] = false;
    }
    // The larger pictures: the icon's over the preview's, at the larger of their sizes.
    ArgbPicture base = preview.large, top = icon.large;
    if (base.pixels.empty() && top.pixels.empty()) return out;
    const int size = std::max(base.width, top.width);
    if (base.pixels.empty()) base = MaskedToArgb(kIconSize, kIconSize, preview.colours, preview.transparent);
    if (top.pixels.empty()) top = MaskedToArgb(kIconSize, kIconSize, icon.colours, icon.transparent);
    base = AtSize(base, size, size);
    top = AtSize(top, size, size);
    if (base.pixels.empty() || top.pixels.empty()) return out;
    out.large = base;
    for (std::size_t i = 0; i < out.large.pixels.size(); ++i) {
        const std::uint32_t t = top.pixels[i], b = base.pixels[i];
        const std::uint32_t keep = 255 - (t >> 24);
        std::uint32_t result = 0;
        for (int shift = 0; shift <= 24; shift += 8) {
            const std::uint32_t channel = ((t >> shift) & 0xFF) + (((b >> shift) & 0xFF) * keep + 127) / 255;
            result |= std::min<std::uint32_t>(channel, 255) << shift;
        }
        out.large.pixels[i] = result;
    }
    return out;
}
