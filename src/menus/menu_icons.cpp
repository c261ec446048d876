#include "menus/menu_icons.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/dib_file.h"
#include "core/icon_field.h"
#include "core/settings_store.h"
#include "menus/main_menu_model.h"
#include "menus/menu_layout.h"
#include "win/clsBmpDC.h"
#include "win/dib_file_win.h"
#include "win/picture_file.h"
#include "win/win_handles.h"

namespace {

// The built-in small-icon strip: 16 icons in a row.
constexpr int kSmallIconCount = 16;
// A cache row: the icons' images above, their masks below.
constexpr int kCacheRowHeight = 2 * kMenuIconSize;

std::optional<std::int64_t> LastWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

// The cache image belongs to these icons only when it was written together with the settings
// file and holds exactly as many rows and columns as they fill; anything else would put icons
// on the wrong entries.
UniqueBitmap LoadMenuCache(const std::wstring& settingsPath, std::int32_t expectedIcons, MenuCacheSize& size) {
    if (expectedIcons <= 0) return {};
    const std::wstring path = MenuCachePathOf(settingsPath);
    const auto settingsTime = LastWriteTime(settingsPath);
    const auto imageTime = LastWriteTime(path);
    if (!settingsTime || !imageTime || !CacheTimeMatches(*settingsTime, *imageTime)) return {};
    size = MenuCacheSizeFor(expectedIcons);
    return LoadCachedBitmap(path, size.width, size.height);
}

class IconSlots {
public:
    IconSlots(HDC image, HDC mask, std::int32_t rows) : m_image(image), m_mask(mask), m_rows(rows) {}

    bool Holds(std::int32_t index) const { return index >= 0 && index < m_rows * kMenuIconsPerRow; }

    void CopyBuiltinIcon(std::int32_t index, std::int32_t number, const IconStrips& strips) const {
        const auto cell = BuiltInIconCell(number);
        if (!cell || !Holds(index) || !strips.intIcons || !strips.intMasks) return;
        const MenuIconPlace to = MenuIconPosition(index);
        BitBlt(m_image, to.x, to.y, kMenuIconSize, kMenuIconSize, strips.intIcons, cell->x, cell->y, SRCCOPY);
        BitBlt(m_mask, to.x, to.y, kMenuIconSize, kMenuIconSize, strips.intMasks, cell->x, cell->y, SRCCOPY);
    }

    // The picture's left square is the icon; a picture twice as wide carries its mask on the
    // right, any other is drawn opaque.
    void CopyFileIcon(std::int32_t index, const std::wstring& path) const {
        if (!Holds(index)) return;
        const auto picture = PictureDc::Load(path);
        if (!picture) return;
        const MenuIconPlace to = MenuIconPosition(index);
        const int width = std::min(picture->width(), kMenuIconSize);
        const int height = std::min(picture->height(), kMenuIconSize);
        BitBlt(m_image, to.x, to.y, width, height, picture->dc(), 0, 0, SRCCOPY);
        if (picture->width() == 2 * kMenuIconSize)
            BitBlt(m_mask, to.x, to.y, kMenuIconSize, height, picture->dc(), kMenuIconSize, 0, SRCCOPY);
        else
            PatBlt(m_mask, to.x, to.y, kMenuIconSize, kMenuIconSize, BLACKNESS);
    }

    // Cache row r holds the icons of surface row r + 1.
    bool CopyFromCache(HBITMAP cache, const MenuCacheSize& size) const {
        const int cacheRows = size.height / kCacheRowHeight;
        if (cacheRows + 1 > m_rows) return false;
        WindowDc screen(nullptr);
        UniqueMemDc dc(CreateCompatibleDC(screen.get()));
        if (!dc) return false;
        SelectGuard keep(dc.get(), cache);
        for (int r = 0; r < cacheRows; ++r) {
            const int y = (r + 1) * kMenuIconSize;
            if (!BitBlt(m_image, 0, y, size.width, kMenuIconSize, dc.get(), 0, r * kCacheRowHeight, SRCCOPY) ||
                !BitBlt(m_mask, 0, y, size.width, kMenuIconSize, dc.get(), 0, r * kCacheRowHeight + kMenuIconSize,
                        SRCCOPY))
                return false;
        }
        return true;
    }

    void CopySmallIcons(const IconStrips& strips) const {
        const int width = kSmallIconCount * kMenuIconSize;
        if (strips.smallIcons) BitBlt(m_image, 0, 0, width, kMenuIconSize, strips.smallIcons, 0, 0, SRCCOPY);
        if (strips.smallMasks) BitBlt(m_mask, 0, 0, width, kMenuIconSize, strips.smallMasks, 0, 0, SRCCOPY);
    }

private:
    HDC m_image;
    HDC m_mask;
    std::int32_t m_rows;
};

}  // namespace

MenuIcons::~MenuIcons() { Free(); }

void MenuIcons::Free() noexcept {
    if (m_image) BmpDCs.DeleteBDC(m_image);
    if (m_mask) BmpDCs.DeleteBDC(m_mask);
    m_image = nullptr;
    m_mask = nullptr;
    m_rows = 0;
}

bool MenuIcons::Rebuild(const ItemLists& lists, bool showAItems, const std::wstring& appPath,
                        const IconStrips& strips, const std::wstring& settingsPath, bool useCache) {
    Free();
    m_itemIcons = 0;
    const std::int32_t rows = MenuIconRows(lists, showAItems);
    const int width = kMenuIconsPerRow * kMenuIconSize;
    const int height = rows * kMenuIconSize;
    m_image = BmpDCs.CreateBDC(width, height);
    m_mask = BmpDCs.CreateBDC(width, height);
    if (!m_image || !m_mask) {
        Free();
        return false;
    }
    m_rows = rows;
    // An empty slot draws nothing: black image, white (transparent) mask.
    PatBlt(m_image, 0, 0, width, height, BLACKNESS);
    PatBlt(m_mask, 0, 0, width, height, WHITENESS);

    const IconSlots slots(m_image, m_mask, m_rows);
    const std::vector<MenuIconSource> sources = MenuIconSources(lists, showAItems);
    const auto expected = static_cast<std::int32_t>(sources.size());
    bool fromCache = false;
    if (useCache) {
        MenuCacheSize size;
        if (UniqueBitmap cache = LoadMenuCache(settingsPath, expected, size)) {
            fromCache = slots.CopyFromCache(cache.get(), size);
            if (fromCache) {
                m_itemIcons = MenuCacheIconCount(size.width, size.height);
            } else {
                // Half copied rows are not kept.
                PatBlt(m_image, 0, kMenuIconSize, width, height - kMenuIconSize, BLACKNESS);
                PatBlt(m_mask, 0, kMenuIconSize, width, height - kMenuIconSize, WHITENESS);
            }
        }
    }
    if (!fromCache) {
        const std::wstring folder = appPath + L"\\Icons\\";
        for (const MenuIconSource& source : sources) {
            if (source.builtIn > 0)
                slots.CopyBuiltinIcon(source.index, source.builtIn, strips);
            else
                slots.CopyFileIcon(source.index, folder + source.file);
        }
        m_itemIcons = expected;
    }
    slots.CopySmallIcons(strips);
    // Without item icons there is nothing to cache, so nothing new waits to be saved.
    return !fromCache && m_itemIcons > 0;
}

void MenuIcons::WriteCache(const std::wstring& menuCachePath) const {
    const MenuCacheSize size = MenuCacheSizeFor(m_itemIcons);
    const int cacheRows = size.height / kCacheRowHeight;
    // No icons, or surfaces too small for them: an old cache image must not pass for current.
    if (m_itemIcons <= 0 || !m_image || !m_mask || cacheRows + 1 > m_rows) {
        DeleteFileW(menuCachePath.c_str());
        return;
    }
    const auto images = ReadDcPixels(m_image, 0, kMenuIconSize, size.width, cacheRows * kMenuIconSize);
    const auto masks = ReadDcPixels(m_mask, 0, kMenuIconSize, size.width, cacheRows * kMenuIconSize);
    if (!images || !masks) {
        DeleteFileW(menuCachePath.c_str());
        return;
    }
    DibPixels picture{size.width, size.height, {}};
    picture.pixels.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    const auto rowBytes = static_cast<std::ptrdiff_t>(size.width);
    for (int r = 0; r < cacheRows; ++r) {
        for (int line = 0; line < kMenuIconSize; ++line) {
            const auto from = static_cast<std::ptrdiff_t>(r * kMenuIconSize + line) * rowBytes;
            const auto imageTo = static_cast<std::ptrdiff_t>(r * kCacheRowHeight + line) * rowBytes;
            const auto maskTo = imageTo + static_cast<std::ptrdiff_t>(kMenuIconSize) * rowBytes;
            std::copy_n(images->pixels.begin() + from, size.width, picture.pixels.begin() + imageTo);
            std::copy_n(masks->pixels.begin() + from, size.width, picture.pixels.begin() + maskTo);
        }
    }
    WriteCachedBitmap(menuCachePath, picture);
}
