#include "menus/menu_icons.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "core/dib_file.h"
#include "core/icon_field.h"
#include "core/settings_store.h"
#include "launch/icon_store.h"
#include "menus/main_menu_model.h"
#include "menus/menu_layout.h"
#include "win/builtin_strips.h"
#include "win/clsBmpDC.h"
#include "win/dib_file_win.h"
#include "win/picture_file.h"
#include "win/scaled_picture.h"
#include "win/win_handles.h"

namespace {

// The built-in small-icon strip: 16 icons in a row.
constexpr int kSmallIconCount = kMenuSmallIconCount;
// A cache row: the icons' images above, their masks below.
constexpr int kCacheRowHeight = 2 * kMenuIconSize;
// The file header's field holding where the pixel rows start.
constexpr std::size_t kDibOffBits = 10;

std::optional<std::int64_t> LastWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

// A read-only view of a whole file. The file is open for reading only, shared with readers
// only, while the view lives, so nobody can cut it short under the view.
struct ViewTraits {
    using Type = const void*;
    static Type Empty() { return nullptr; }
    static void Free(Type view) { UnmapViewOfFile(view); }
};

class MappedFile {
public:
    // False for a missing, empty, locked or absurdly large file.
    bool Open(const std::wstring& path) {
        m_file.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER size{};
        if (!m_file || !GetFileSizeEx(m_file.get(), &size) || size.QuadPart <= 0 ||
            size.QuadPart > kMaxCacheBytes)
            return false;
        m_mapping.reset(CreateFileMappingW(m_file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!m_mapping) return false;
        m_view.reset(MapViewOfFile(m_mapping.get(), FILE_MAP_READ, 0, 0, 0));
        if (!m_view) return false;
        m_bytes = {static_cast<const char*>(m_view.get()), static_cast<std::size_t>(size.QuadPart)};
        return true;
    }
    std::string_view Bytes() const { return m_bytes; }

private:
    // Far above any icon strip; a larger file is not looked at.
    static constexpr LONGLONG kMaxCacheBytes = 64LL << 20;
    UniqueFile m_file;
    UniqueKernelHandle m_mapping;
    UniqueHandle<ViewTraits> m_view;
    std::string_view m_bytes;
};

// The cache image belongs to these icons only when it was written together with the settings
// file and holds exactly as many rows and columns as they fill; anything else would put icons
// on the wrong entries.
bool OpenMenuCache(const std::wstring& settingsPath, std::int32_t expectedIcons, MappedFile& file,
                   MenuCacheSize& size) {
    if (expectedIcons <= 0) return false;
    const std::wstring path = MenuCachePathOf(settingsPath);
    const auto settingsTime = LastWriteTime(settingsPath);
    const auto imageTime = LastWriteTime(path);
    if (!settingsTime || !imageTime || !CacheTimeMatches(*settingsTime, *imageTime)) return false;
    size = MenuCacheSizeFor(expectedIcons);
    return file.Open(path) && CheckDibFile(file.Bytes(), size.width, size.height) == DibFault::Fine;
}

// The menu icon surfaces' width: a row of icons.
constexpr int kSurfaceWidth = kMenuIconsPerRow * kMenuIconSize;

// Where the pixel rows of a file that passed CheckDibFile start.
std::size_t DibPixelOffset(std::string_view bytes) {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < 4; ++i)
        offset |= static_cast<std::size_t>(static_cast<unsigned char>(bytes[kDibOffBits + i])) << (8 * i);
    return offset;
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

    // Cache row r holds the icons of surface row r + 1. The file's lines are 24-bit, bottom-up,
    // as the surfaces' own, so each goes from the mapped file into the surface's pixels as it
    // stands: no conversion, no decoded copy, no system call between. Only the rows up to the
    // last icon are copied: those after it hold no slot an entry draws from. The rows copied; 0
    // when the surfaces cannot take them.
    int CopyFromCache(std::string_view file, const MenuCacheSize& size, std::int32_t icons) const {
        const int cacheRows = size.height / kCacheRowHeight;
        const int rows = std::min(cacheRows, (icons + kMenuIconsPerRow - 1) / kMenuIconsPerRow);
        unsigned char* const images = BmpDCs.DibBits(m_image);
        unsigned char* const masks = BmpDCs.DibBits(m_mask);
        const std::size_t lineBytes = BmpDCs.DibLineBytes(m_image);
        const std::size_t stride = DibStride(size.width);
        const std::size_t copied = static_cast<std::size_t>(size.width) * 3;
        if (cacheRows + 1 > m_rows || !images || !masks || BmpDCs.DibLineBytes(m_mask) != lineBytes ||
            copied > lineBytes)
            return 0;
        // Nothing may still be drawing on the surfaces while their pixels are written.
        GdiFlush();
        const char* pixels = file.data() + DibPixelOffset(file);
        // The stored line of picture line y, counted from the file's first (the picture's last).
        const auto storedLine = [&](int y) {
            return pixels + static_cast<std::size_t>(size.height - 1 - y) * stride;
        };
        const auto surfaceLine = [lineBytes](unsigned char* surface, int y) {
            return surface + static_cast<std::size_t>(y) * lineBytes;
        };
        for (int r = 0; r < rows; ++r) {
            for (int line = 0; line < kMenuIconSize; ++line) {
                const int y = (r + 1) * kMenuIconSize + line;
                std::memcpy(surfaceLine(images, y), storedLine(r * kCacheRowHeight + line), copied);
                std::memcpy(surfaceLine(masks, y), storedLine(r * kCacheRowHeight + kMenuIconSize + line),
                            copied);
            }
        }
        return rows;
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

// A built-in strip and its mask at the stored size for cells of `cell` pixels, read as one
// picture; empty when either is missing or the two differ in size.
struct StoredArtwork {
    ArgbPicture sheet;
    int cell = 0;
    IconArtwork View() const { return {sheet.pixels.empty() ? nullptr : &sheet, cell}; }
};

StoredArtwork ReadArtwork(const wchar_t* image, const wchar_t* mask, int cell, HMODULE module) {
    const BuiltInStrip icons = LoadBuiltInStrip(image, cell, module);
    const BuiltInStrip masks = LoadBuiltInStrip(mask, cell, module);
    if (!icons || !masks || icons.cell != masks.cell || icons.picture->width() != masks.picture->width() ||
        icons.picture->height() != masks.picture->height())
        return {};
    StoredArtwork art;
    art.sheet = ReadMaskedPicture(icons.picture->dc(), 0, 0, icons.picture->width(), icons.picture->height(),
                                  masks.picture->dc(), 0, 0);
    art.cell = icons.cell;
    return art;
}

}  // namespace

MenuIcons::~MenuIcons() {
    Free();
}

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
    m_builtIn.clear();
    m_files.clear();
    m_appPath = appPath;
    m_artwork = strips.artwork;
    const std::int32_t rows = MenuIconRows(lists, showAItems);
    const int width = kSurfaceWidth;
    const int height = rows * kMenuIconSize;
    // 24-bit DIB sections: quick to make, in the cache image's own pixel layout so that it is
    // copied in as it stands, and the icons keep their colours on a screen of few colours until
    // they are drawn. Fresh pixel memory costs on its first touch, so the fewer bytes the better:
    // 24 bits hold every colour a surface is drawn with.
    m_image = BmpDCs.CreateDibBDC(width, height, clsBmpDC::DibFormat::Bgr24);
    m_mask = BmpDCs.CreateDibBDC(width, height, clsBmpDC::DibFormat::Bgr24);
    if (!m_image || !m_mask) {
        Free();
        return false;
    }
    m_rows = rows;

    const IconSlots slots(m_image, m_mask, m_rows);
    const std::vector<MenuIconSource> sources = MenuIconSources(lists, showAItems);
    const auto expected = static_cast<std::int32_t>(sources.size());
    for (const MenuIconSource& source : sources) {
        if (source.builtIn > 0)
            m_builtIn.push_back({source.index, source.builtIn});
        else
            m_files.push_back({source.index, source.file});
    }
    int cachedRows = 0;
    MenuCacheSize size;
    if (useCache) {
        MappedFile cache;
        if (OpenMenuCache(settingsPath, expected, cache, size))
            cachedRows = slots.CopyFromCache(cache.Bytes(), size, expected);
    }
    const bool fromCache = cachedRows > 0;
    // An empty slot draws nothing: black image, white (transparent) mask. What came from the cache
    // is left as it came; half copied rows are not kept.
    PatBlt(m_image, 0, 0, width, kMenuIconSize, BLACKNESS);
    PatBlt(m_mask, 0, 0, width, kMenuIconSize, WHITENESS);
    const int restTop = (cachedRows + 1) * kMenuIconSize;
    if (fromCache) {
        PatBlt(m_image, size.width, kMenuIconSize, width - size.width, restTop - kMenuIconSize, BLACKNESS);
        PatBlt(m_mask, size.width, kMenuIconSize, width - size.width, restTop - kMenuIconSize, WHITENESS);
    }
    PatBlt(m_image, 0, restTop, width, height - restTop, BLACKNESS);
    PatBlt(m_mask, 0, restTop, width, height - restTop, WHITENESS);
    if (fromCache) m_itemIcons = MenuCacheIconCount(size.width, size.height);
    if (!fromCache) {
        for (const MenuIconSource& source : sources) {
            if (source.builtIn > 0)
                slots.CopyBuiltinIcon(source.index, source.builtIn, strips);
            else
                slots.CopyFileIcon(source.index, IconFilePath(appPath, source.file));
        }
        m_itemIcons = expected;
    }
    slots.CopySmallIcons(strips);
    // Without item icons there is nothing to cache, so nothing new waits to be saved.
    return !fromCache && m_itemIcons > 0;
}

HDC MenuIcons::ScaledIcons(int size, int rows) const noexcept {
    if (!m_image || !m_mask || size <= 0) return nullptr;
    rows = std::clamp(rows, 1, m_rows);
    try {
        ArgbPicture icons =
            ReadMaskedPicture(m_image, 0, 0, kSurfaceWidth, rows * kMenuIconSize, m_mask, 0, 0);
        if (icons.pixels.empty()) return nullptr;
        const StoredArtwork small = ReadArtwork(L"SI", L"SM", size, m_artwork);
        const bool builtInShown =
            std::any_of(m_builtIn.begin(), m_builtIn.end(),
                        [&](const BuiltInIconSlot& slot) { return slot.index < rows * kMenuIconsPerRow; });
        const StoredArtwork items =
            builtInShown ? ReadArtwork(L"II", L"IM", size, m_artwork) : StoredArtwork{};
        // The companions of the icon files shown; one whose file is gone draws nothing, as the
        // file would.
        std::vector<ArgbPicture> companions;
        std::vector<std::int32_t> companionSlots;
        if (size > kMenuIconSize)
            for (const FileSlot& slot : m_files) {
                if (slot.index >= rows * kMenuIconsPerRow) continue;
                const std::wstring path = IconFilePath(m_appPath, slot.file);
                if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
                if (auto companion = ReadIconCompanionAt(path)) {
                    companions.push_back(std::move(*companion));
                    companionSlots.push_back(slot.index);
                }
            }
        std::vector<LargeIconSlot> large;
        for (std::size_t k = 0; k < companions.size(); ++k) large.push_back({companionSlots[k], &companions[k]});
        return CreateArgbSurface(
            ComposeMenuIcons(std::move(icons), size, small.View(), items.View(), m_builtIn, large));
    } catch (...) {
        return nullptr;  // out of memory: the entries go without icons
    }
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
