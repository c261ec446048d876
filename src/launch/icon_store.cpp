#include "launch/icon_store.h"

#include <shellapi.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/dib_file.h"
#include "core/icon_field.h"
#include "launch/path_rules_win.h"
#include "win/clsBmpDC.h"
#include "win/dib_file_win.h"
#include "win/scaled_picture.h"
#include "win/win_file_system.h"
#include "win/win_handles.h"

namespace {

constexpr wchar_t kNoIconStored[] = L"**003";
// Far above a 32 x 16 or 32 x 32 picture; anything larger is no icon file and is not read.
constexpr std::uint64_t kMaxIconFileBytes = 1u << 20;
// The numbered names tried before the folder is taken as unwritable.
constexpr int kMaxNumberedNames = 10000;

struct FindTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Free(Type h) { FindClose(h); }
};
using UniqueFind = UniqueHandle<FindTraits>;

class WinIconNameSystem final : public IconNameSystem {
public:
    bool OnRemovableDrive(const std::wstring& path) override {
        const std::wstring drive = DriveLetterOf(path);
        return !drive.empty() && DriveTypeOf(drive + L":\\") == DRIVE_REMOVABLE;
    }
    // Asked with the document's folder, not through the current folder: the document is a
    // full path here, and the process's current folder stays as it is.
    std::wstring ProgramFor(const std::wstring& document) override {
        const std::wstring folder = GetParentFolderOnSystem(document);
        if (document.size() >= MAX_PATH || folder.size() >= MAX_PATH) return {};
        wchar_t result[MAX_PATH] = {};
        const auto code = reinterpret_cast<INT_PTR>(
            FindExecutableW(document.c_str(), folder.empty() ? nullptr : folder.c_str(), result));
        // On failure the buffer's contents are not defined.
        if (code <= 32) return {};
        return TrimNul(std::wstring(result, MAX_PATH));
    }
};

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names of the folder's "*.bmp" files, sorted, so the first identical one found does not
// depend on the order the file system lists them in.
std::vector<std::wstring> IconFileNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    UniqueFind find(FindFirstFileW((folder + L"\\*.bmp").c_str(), &found));
    if (!find) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileW(find.get(), &found));
    std::sort(names.begin(), names.end());
    return names;
}

// The picture of an icon file; nothing for a file that is no 32 x 16 picture as written.
std::optional<IconPicture> ReadIconFile(const std::wstring& path) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes, kMaxIconFileBytes)) return std::nullopt;
    const auto pixels = DecodeDibFile(bytes, kIconFileWidth, kIconFileHeight);
    if (!pixels) return std::nullopt;
    return IconPictureFromFilePixels(*pixels);
}

// Writes the bytes beside target under a name of their own and renames them into place, so
// that nobody ever sees half a file under target. Without replace an existing target stays
// as it is and the call fails with ERROR_ALREADY_EXISTS or ERROR_FILE_EXISTS.
bool PlaceFile(const std::wstring& folder, const std::wstring& target, std::string_view bytes, bool replace) {
    wchar_t temp[MAX_PATH + 1] = {};
    if (folder.size() > MAX_PATH - 14 || !GetTempFileNameW(folder.c_str(), L"ico", 0, temp)) return false;
    WinFileSystem files;
    DWORD error = 0;
    if (files.WriteDurably(temp, bytes) &&
        MoveFileExW(temp, target.c_str(), MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0)))
        return true;
    error = GetLastError();
    DeleteFileW(temp);
    SetLastError(error);
    return false;
}

bool WriteCompanion(const std::wstring& folder, const std::wstring& iconFile, const ArgbPicture& large) {
    const std::string bytes = EncodeArgbDibFile(large);
    return !bytes.empty() && PlaceFile(folder, folder + L'\\' + IconCompanionName(iconFile), bytes, true);
}

// The picture of an icon (its colours over white, transparent where less than half covered) at
// 16 pixels, and its large picture with alpha at 32.
IconPicture PictureOfIcons(HICON small, HICON large) {
    IconPicture picture;
    const auto drawAt = [](HICON icon, int size) {
        return ReadDrawnArgb(size, [&](HDC dc) { return DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL) != 0; });
    };
    const ArgbPicture drawn = drawAt(small ? small : large, kIconSize);
    if (drawn.pixels.size() != static_cast<std::size_t>(kIconSize) * kIconSize) return {};
    for (const std::uint32_t p : drawn.pixels) {
        const std::uint32_t alpha = p >> 24;
        const auto over = [&](int shift) { return std::min<std::uint32_t>(255, ((p >> shift) & 0xFF) + 255 - alpha) << shift; };
        picture.colours.push_back(over(16) | over(8) | over(0));
        picture.transparent.push_back(alpha < 128);
    }
    if (large) picture.large = drawAt(large, kIconCompanionSize);
    return picture;
}

}  // namespace

IconPicture IconPictureFromStrip(HDC strip) {
    const auto pixels = ReadDcPixels(strip, 0, 0, kIconFileWidth, kIconFileHeight);
    if (!pixels) return {};
    return IconPictureFromFilePixels(*pixels).value_or(IconPicture{});
}

bool DrawIconPicture(HDC strip, const IconPicture& picture) {
    const DibPixels pixels = IconFilePixels(picture);
    if (!strip || pixels.pixels.empty()) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // 0x00RRGGBB is the memory order B, G, R, 0 of a 32-bit DIB.
    return SetDIBitsToDevice(strip, 0, 0, static_cast<DWORD>(pixels.width), static_cast<DWORD>(pixels.height), 0,
                             0, 0, static_cast<UINT>(pixels.height), pixels.pixels.data(), &info,
                             DIB_RGB_COLORS) == pixels.height;
}

std::optional<IconPicture> ReadFileIcon(const std::wstring& path, const std::wstring& folder,
                                        const std::wstring& programFolder) {
    HDC strip = nullptr;
    const bool drawn = DrawFileIconStrip(strip, path, folder, programFolder, kIconSize);
    const SurfaceHandle owner(BmpDCs, strip);
    if (!drawn) return std::nullopt;
    IconPicture picture = IconPictureFromStrip(strip);
    if (picture.Empty()) return std::nullopt;
    picture.large = ReadFileIconArgb(path, folder, programFolder, kIconCompanionSize);
    return picture;
}

IconPicture IconPictureFromIcons(HICON small, HICON large) {
    if (!small && !large) return {};
    return PictureOfIcons(small, large);
}

std::optional<IconPicture> ReadFileIconAt(const std::wstring& path, int index) {
    HICON large = nullptr, small = nullptr;
    if (ExtractIconExW(path.c_str(), index, &large, &small, 1) == 0 && !large && !small) return std::nullopt;
    const UniqueIcon largeOwner(large), smallOwner(small);
    if (!large && !small) return std::nullopt;
    IconPicture picture = PictureOfIcons(small, large);
    if (picture.Empty()) return std::nullopt;
    return picture;
}

ArgbPicture ReadItemShellIcon(const std::wstring& commandLine, const std::wstring& workingFolder,
                              const std::wstring& appPath, int size) {
    if (size <= 0) return {};
    if (IsUrl(commandLine)) {
        IconLocation location;
        if (!GetUrlDefaultIcon(commandLine, location) || !IsRunnableOnSystem(location.file, L"", appPath))
            return {};
        if (location.index == 0) return ReadFileIconArgb(location.file, L"", appPath, size);
        HICON large = nullptr, small = nullptr;
        ExtractIconExW(location.file.c_str(), location.index, &large, &small, 1);
        const UniqueIcon largeOwner(large), smallOwner(small);
        // The icon drawn at its own size, so that resampling to the cell's size stays smooth.
        HICON icon = (size <= kIconSize && small) || !large ? small : large;
        const int drawnSize = icon == small ? kIconSize : kIconCompanionSize;
        if (!icon) return {};
        const ArgbPicture drawn = ReadDrawnArgb(drawnSize, [&](HDC dc) {
            return DrawIconEx(dc, 0, 0, icon, drawnSize, drawnSize, 0, nullptr, DI_NORMAL) != 0;
        });
        return drawnSize == size || drawn.pixels.empty() ? drawn : ResampleArgb(drawn, size, size);
    }
    std::wstring line = commandLine, folder = workingFolder, file, arguments;
    if (!SplitCommandLineOnSystem(line, folder, file, arguments, appPath)) return {};
    return ReadFileIconArgb(file, folder, appPath, size);
}

// The program folder only matters for shortcuts' targets, and shortcuts are named after themselves.
std::wstring IconFileNameFor(const std::wstring& path, const std::wstring& /*programFolder*/) {
    WinIconNameSystem sys;
    return IconFileNameFor(path, static_cast<IconNameSystem&>(sys));
}

std::wstring StoreIconFile(const IconPicture& picture, const std::wstring& commandLine, const std::wstring& appPath,
                           int iconIndex) {
    IconStoreSession session(appPath);
    return session.Store(picture, commandLine, iconIndex);
}

IconStoreSession::IconStoreSession(std::wstring appPath) : m_appPath(std::move(appPath)) {}

const std::optional<ArgbPicture>& IconStoreSession::CompanionOf(Stored& stored) {
    if (!stored.companionRead) {
        stored.companion = ReadIconCompanion(m_appPath, stored.name);
        stored.companionRead = true;
    }
    return stored.companion;
}

std::wstring IconStoreSession::Store(const IconPicture& picture, const std::wstring& commandLine, int iconIndex) {
    if (!IsWholeIconPicture(picture)) return kNoIconStored;
    const std::wstring folder = IconFolderOf(m_appPath);
    // An existing folder is what we want; whether it is there is asked next.
    CreateDirectoryW(folder.c_str(), nullptr);
    if (!IsFolder(folder)) return kNoIconStored;
    const bool withCompanion = !picture.large.pixels.empty();

    if (!m_read) {
        for (std::wstring& name : IconFileNames(folder)) {
            Stored stored;
            stored.picture = ReadIconFile(folder + L'\\' + name);
            stored.name = std::move(name);
            m_stored.push_back(std::move(stored));
        }
        m_read = true;
    }
    for (Stored& stored : m_stored) {
        if (!stored.picture || !SameSmallIcon(*stored.picture, picture)) continue;
        if (!withCompanion) return stored.name;
        // The same small icon with another large one (two programs alike at 16 pixels only) is
        // another picture.
        const std::optional<ArgbPicture>& companion = CompanionOf(stored);
        if (companion && !SameArgbPicture(*companion, picture.large)) continue;
        if (!companion && WriteCompanion(folder, stored.name, picture.large)) stored.companionRead = false;
        return stored.name;
    }

    std::wstring line = commandLine, workingFolder, file, arguments;
    SplitCommandLineOnSystem(line, workingFolder, file, arguments, m_appPath);
    // A command line naming nothing found (an address, a program not there yet) is named
    // after its own text.
    const std::wstring name = IndexedIconFileName(
        file.empty() ? IconFileNameFromText(line.empty() ? commandLine : line) : IconFileNameFor(file, m_appPath),
        iconIndex);
    const std::string bytes = EncodeDibFile(IconFilePixels(picture));
    if (bytes.empty()) return kNoIconStored;
    for (int number = 0; number < kMaxNumberedNames; ++number) {
        const std::wstring candidate = NumberedIconFileName(name, number);
        const std::wstring path = folder + L'\\' + candidate;
        if (Exists(path)) continue;
        if (!PlaceFile(folder, path, bytes, false)) {
            // Another bar took the name since it was looked at.
            const DWORD error = GetLastError();
            if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) continue;
            return kNoIconStored;
        }
        if (withCompanion) WriteCompanion(folder, candidate, picture.large);
        // A later picture of this session compares against what was written, read back as the
        // folder's other files were.
        Stored stored;
        stored.name = candidate;
        stored.picture = ReadIconFile(path);
        const auto at = std::lower_bound(m_stored.begin(), m_stored.end(), stored.name,
                                         [](const Stored& s, const std::wstring& n) { return s.name < n; });
        m_stored.insert(at, std::move(stored));
        return candidate;
    }
    return kNoIconStored;
}

std::optional<ArgbPicture> ReadIconCompanion(const std::wstring& appPath, const std::wstring& iconFile) {
    return ReadIconCompanionAt(IconFilePath(appPath, iconFile));
}

std::optional<ArgbPicture> ReadIconCompanionAt(const std::wstring& iconPath) {
    std::string bytes;
    if (iconPath.empty() || !ReadFileBytes(IconCompanionName(iconPath), bytes, kMaxIconFileBytes)) return std::nullopt;
    return DecodeArgbDibFile(bytes, kIconCompanionSize, kIconCompanionSize);
}

bool DrawIconCompanion(HDC target, int x, int y, int size, const std::wstring& iconPath) {
    if (!target || size <= kIconSize) return false;
    const auto companion = ReadIconCompanionAt(iconPath);
    if (!companion) return false;
    const SurfaceHandle surface(BmpDCs, CreateArgbSurface(ResampleArgb(*companion, size, size)));
    return surface && BlendArgb(target, x, y, size, size, surface.get(), 0, 0);
}
