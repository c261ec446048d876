#include "launch/path_rules_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "win/message_box.h"
#include "win/clsBmpDC.h"
#include "core/lists.h"
#include "win/registry.h"
#include "win/win_file_system.h"
#include "win/win_handles.h"
#include "win/shell_links.h"
#include "core/texts.h"
#include "win/system_library.h"
#include "win/scaled_picture.h"

namespace {

// FindFirstFileW reports failure as INVALID_HANDLE_VALUE, not null, and its handle must go to
// FindClose rather than CloseHandle.
struct FindTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Free(Type h) { FindClose(h); }
};
using UniqueFind = UniqueHandle<FindTraits>;

std::wstring CurrentFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (n == 0) return {};
        // On success n leaves out the terminator, otherwise it is the size needed with it. A
        // folder of 300 characters first gives 301, the buffer grows to 301, and the next call
        // gives 300, which is below 301. It is a loop because the folder may change between two
        // calls.
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(n);
    }
}

std::wstring ShellFindExecutable(const std::wstring& file, const std::wstring& folder) {
    // The shell takes a path of at most MAX_PATH characters here and has faulted on longer ones;
    // such a name cannot be a file, so it has no program either.
    if (file.size() >= MAX_PATH || folder.size() >= MAX_PATH) return {};
    wchar_t result[MAX_PATH] = {};
    const auto code = reinterpret_cast<INT_PTR>(
        FindExecutableW(file.c_str(), folder.empty() ? nullptr : folder.c_str(), result));
    // On failure the buffer's contents are not defined.
    if (code <= 32) return {};
    return TrimNul(std::wstring(result, MAX_PATH));
}

// The flag chooses the language of the prefix only; SystemErrorText is not given it.
void ShowFileError(DWORD error, bool english) {
    const std::wstring prefix(Text(TextId::ErrorPrefix, english));
    ShowMessage(nullptr, prefix + SystemErrorText(error), MB_ICONEXCLAMATION);
}

}  // namespace

bool WinPathSystem::Exists(const std::wstring& path) {
    // Folders count as existing too. A path whose attributes cannot be read counts as missing,
    // whatever the reason.
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WinPathSystem::IsFolder(const std::wstring& path) {
    // The leading :: is needed: without it the name would find this member, which would call
    // itself without end.
    return ::IsFolder(path);
}

std::wstring WinPathSystem::Environment(const std::wstring& name) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            GetEnvironmentVariableW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        // An unset variable and one with an empty value both end here, so callers cannot tell them
        // apart.
        if (n == 0) return {};
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(n);  // n is the size the value needs
    }
}

std::wstring WinPathSystem::ProgramFor(const std::wstring& file, const std::wstring& folder) {
    return FindExecutableFor(file, folder, m_programFolder).program;
}

// Asks the directory for the last part of the path as it is stored, so differences in case or a
// short name are resolved: C:\PROGRA~1 may give "Program Files". Empty when nothing matches.
std::wstring WinPathSystem::StoredFileName(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW(path.c_str(), &data));
    if (!find) return {};
    return data.cFileName;
}

std::wstring ExpandVariablesOnSystem(std::wstring_view text, const std::wstring& programFolder) {
    WinPathSystem sys(programFolder);
    return ExpandVariables(text, programFolder, sys);
}

bool FileExistsOnSystem(const std::wstring& path, const std::wstring& folder) {
    WinPathSystem sys;
    return FileExists(path, folder, sys);
}

bool IsRunnableOnSystem(const std::wstring& path, const std::wstring& folder,
                        const std::wstring& programFolder) {
    WinPathSystem sys(programFolder);
    return IsRunnable(path, folder, sys);
}

bool SplitCommandLineOnSystem(std::wstring& commandLine, std::wstring& workingFolder, std::wstring& file,
                              std::wstring& arguments, const std::wstring& programFolder) {
    WinPathSystem sys(programFolder);
    return SplitCommandLine(commandLine, workingFolder, file, arguments, programFolder, sys);
}

std::wstring GetParentFolderOnSystem(const std::wstring& path) {
    WinPathSystem sys;
    return GetParentFolder(path, sys);
}

std::wstring MakeDescriptionOnSystem(const std::wstring& commandLine, const std::wstring& programFolder) {
    WinPathSystem sys(programFolder);
    return MakeDescription(commandLine, sys);
}

std::wstring FindIconSourceOnSystem(const std::wstring& path, const std::wstring& folder,
                                    const std::wstring& programFolder) {
    WinPathSystem sys(programFolder);
    return FindIconSource(path, folder, sys);
}

ProgramLookup FindExecutableFor(const std::wstring& file, const std::wstring& folder,
                                const std::wstring& programFolder) {
    ProgramLookup found;
    // Only the test ignores blanks; the searches below get the name as it was passed.
    if (TrimBlanks(file).empty()) return found;
    // Bare names of the system's own tools resolve against the Windows folder.
    CurrentFolderChange change;
    const bool changed = change.To(GetWindowsFolder());
    found.program = ShellFindExecutable(file, folder);
    // Must come before the second search, which relies on the earlier current folder. When To
    // failed, the current folder was not changed and there is nothing to undo.
    if (changed) change.Back();
    // Relative names may also mean the folder that was current before.
    if (found.program.empty()) found.program = ShellFindExecutable(file, L"");
    if (!found.program.empty()) return found;

    if (ToUpperText(GetExtension(file)) != L"LNK") return found;
    WinPathSystem sys(programFolder);
    std::wstring link = file;
    // A link found as given, which for a relative name means in the current folder, wins over one
    // in the item's folder. If neither exists the name stays as it is and the read below decides.
    if (!sys.Exists(link) && !folder.empty() && sys.Exists(WithBackslash(folder) + file))
        link = WithBackslash(folder) + file;
    ShortcutFields fields;
    auto expand = [&](std::wstring_view text) { return ExpandVariables(text, programFolder, sys); };
    // A shortcut can be readable and still name no target file; the result then stays empty, with
    // fromShortcut false.
    if (!ReadShortcutExpanded(link, fields, expand) || fields.target.empty()) return found;
    found.program = fields.target;
    found.fromShortcut = true;
    found.target = fields.target;
    found.workingFolder = fields.workingFolder;
    found.showCommand = fields.showCommand;
    return found;
}

bool GetUrlDefaultIcon(std::wstring_view text, IconLocation& icon) {
    const std::wstring cls = UrlIconClass(text);
    if (cls.empty()) return false;
    const std::wstring value = TrimNul(ReadClassesRegText(cls + L"\\DefaultIcon", L""));
    if (value.empty()) return false;
    // Written only on success: on both false returns the caller's icon keeps its old value.
    icon = ParseIconLocation(value);
    return true;
}

bool IsFolder(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The first test guards the second: INVALID_FILE_ATTRIBUTES has all bits set, so a missing
    // path would otherwise pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

UINT DriveTypeOf(const std::wstring& path) {
    const std::wstring trimmed = TrimBlanks(path);
    // Only two or three characters pass: "C:" and "C:\" do, "C:\x" with four does not.
    if (trimmed.size() >= 4 || trimmed.size() < 2 || trimmed[1] != L':') return 0;
    // GetDriveTypeW wants the root with its trailing backslash, so "C:" is asked as "C:\".
    const UINT type = GetDriveTypeW(WithBackslash(trimmed).c_str());
    return type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR ? 0 : type;
}

std::wstring GetShortPath(const std::wstring& path) {
    if (path.empty()) return {};
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetShortPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(n);
    }
}

std::wstring GetWindowsFolder() {
    wchar_t buffer[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
    // A value of MAX_PATH or more is the size needed, not a length, and the buffer holds no usable
    // path. The empty result makes CurrentFolderChange::To refuse, so FindExecutableFor then
    // searches without changing folders.
    if (n == 0 || n >= MAX_PATH) return {};
    return TrimNul(std::wstring(buffer, n));
}

bool CurrentFolderChange::To(const std::wstring& folder) {
    const std::wstring target = TrimBlanks(folder);
    if (target.empty()) return false;
    // Each call replaces the remembered folder, so after two calls in a row Back returns to the
    // first call's target. A blank folder returns earlier and leaves the memory alone. There is no
    // destructor that goes back; the caller has to call Back.
    m_remembered = CurrentFolder();
    // SetCurrentDirectoryW takes the drive from a full path itself.
    return !m_remembered.empty() && SetCurrentDirectoryW(target.c_str()) != 0;
}

bool CurrentFolderChange::Back() const {
    return !m_remembered.empty() && SetCurrentDirectoryW(m_remembered.c_str()) != 0;
}

bool ReadTextFileQuiet(const std::wstring& path, std::wstring& text, DWORD& error) {
    std::string bytes;
    // Cleared before the read, so after a failure the caller holds an empty text rather than its
    // old one.
    text.clear();
    if (!ReadFileBytes(path, bytes, UINT64_MAX, &error)) return false;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text = FromUtf8(std::string_view(bytes).substr(3));
    } else if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) {
        // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 characters, from bytes 2 to 5.
        const std::size_t count = (bytes.size() - 2) / 2;
        text.resize(count);
        // Low byte first: 41 00 becomes 0x0041. The casts to unsigned char keep a byte of 0x80 or
        // more from being sign-extended over the high byte.
        for (std::size_t i = 0; i < count; ++i)
            text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                           (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
    } else {
        // Anything without one of the two marks lands here, including UTF-8 saved without a mark.
        WinAnsiCodec().DecodeInto(bytes, text);
    }
    return true;
}

bool WriteTextFileQuiet(const std::wstring& text, const std::wstring& path, DWORD& error) {
    // The line end is added even if the text already has one, so reading a file and writing it
    // back makes it longer by one CR LF each time.
    const std::wstring content = text + L"\r\n";
    std::string bytes;
    // A text the code page cannot hold is written so that nothing of it is lost.
    if (!WinAnsiCodec().Encode(content, bytes)) bytes = "\xEF\xBB\xBF" + ToUtf8(content);
    // CREATE_ALWAYS empties an existing file at once, so the bytes are made ready first. A write
    // that fails later leaves a partial file; the old contents are gone.
    UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = GetLastError();
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        // WriteFile counts in a DWORD, so the data goes out in pieces of at most 1,048,576 bytes:
        // 2,500,000 bytes take two full pieces and one of 402,848.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        // A write that succeeds with nothing written counts as failure, or the loop would not end.
        if (!WriteFile(file.get(), bytes.data() + done, want, &wrote, nullptr) || wrote == 0) {
            error = GetLastError();
            return false;
        }
        done += wrote;
    }
    return true;
}

std::wstring ReadTextFile(const std::wstring& path, bool english) {
    std::wstring text;
    DWORD error = 0;
    if (!ReadTextFileQuiet(path, text, error)) ShowFileError(error, english);
    return text;
}

bool WriteTextFile(const std::wstring& text, const std::wstring& path, bool english) {
    DWORD error = 0;
    if (WriteTextFileQuiet(text, path, error)) return true;
    ShowFileError(error, english);
    return false;
}

bool EnsureFileExists(const std::wstring& path) {
    if (FileExistsOnSystem(path, L"")) return true;
    UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

bool CopyFileChecked(const std::wstring& source, const std::wstring& target) {
    // FALSE lets the copy overwrite an existing target.
    return CopyFileW(source.c_str(), target.c_str(), FALSE) != 0;
}

bool DeleteFileChecked(const std::wstring& path) {
    return DeleteFileW(path.c_str()) != 0;
}

bool FilesEqual(const std::wstring& a, const std::wstring& b) {
    if (!FileExistsOnSystem(a, L"") || !FileExistsOnSystem(b, L"")) return false;
    std::string first, second;
    DWORD error = 0;
    if (!ReadFileBytes(a, first, UINT64_MAX, &error) || !ReadFileBytes(b, second, UINT64_MAX, &error))
        return false;
    return first == second;
}

std::uint64_t FreeDiskSpaceKB(const std::wstring& rootFolder) {
    ULARGE_INTEGER freeForCaller{}, total{}, totalFree{};
    if (!GetDiskFreeSpaceExW(rootFolder.c_str(), &freeForCaller, &total, &totalFree)) return 0;
    // The caller's figure can be lower than the drive's free space where quotas apply. The
    // division rounds down, so less than 1024 bytes gives 0, the same as a failed query.
    return freeForCaller.QuadPart / 1024;
}

namespace {

using ShellImageListFn = HRESULT(WINAPI*)(int, REFIID, void**);
using ImageListDrawFn = decltype(&ImageList_Draw);

// The shell's image lists, smallest icons first: SHIL_SMALL, SHIL_LARGE, SHIL_EXTRALARGE,
// SHIL_JUMBO. They share the index SHGetFileInfoW gives for the small list.
constexpr int kShellImageLists[] = {1, 0, 2, 4};

// IID_IImageList, spelt out so no further header or library is needed for one GUID.
constexpr GUID kImageListId = {0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};

// A null list with size 0 means that no usable list was found.
struct ShellList {
    HIMAGELIST list = nullptr;
    int size = 0;
};

// The shell's list whose icons are the smallest at least `size` pixels, or the largest there
// is: an icon the file carries at that size is taken as drawn for it, not enlarged. The lists
// belong to the shell and are never freed here.
ShellList ShellListFor(int size) {
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    auto getList = GetProc<ShellImageListFn>(shell, "SHGetImageList");
    // Second try by ordinal, for a shell32 that does not export the function by name.
    if (!getList) getList = GetProc<ShellImageListFn>(shell, MAKEINTRESOURCEA(727));
    auto iconSize =
        GetProc<decltype(&ImageList_GetIconSize)>(CommonControlsLibrary(), "ImageList_GetIconSize");
    ShellList best;
    if (!getList || !iconSize) return best;
    for (const int kind : kShellImageLists) {
        void* list = nullptr;
        if (FAILED(getList(kind, kImageListId, &list)) || !list) continue;
        int cx = 0, cy = 0;
        // The interface is documented to pass for the list's handle.
        if (!iconSize(static_cast<HIMAGELIST>(list), &cx, &cy) || cx <= 0 || cx != cy) continue;
        // With lists of 16, 32, 48 and 256 pixels, a size of 24 takes 16, then 32, and stops; a
        // size of 300 runs through and keeps 256. Only a strictly larger list replaces the best,
        // so of two equal ones the first stays.
        if (cx > best.size) best = {static_cast<HIMAGELIST>(list), cx};
        if (cx >= size) break;
    }
    return best;
}

// The icon at `index` of list (size x size) resampled into picture as icon on white at the left
// and mask at the right, each `cell` pixels square.
bool DrawResampledIcon(HDC picture, int cell, ShellList list, int index, ImageListDrawFn draw) {
    HDC drawn = BmpDCs.CreateDibBDC(2 * list.size, list.size);
    if (!drawn) return false;
    PatBlt(drawn, 0, 0, 2 * list.size, list.size, WHITENESS);
    const bool ok = draw(list.list, index, drawn, 0, 0, ILD_TRANSPARENT) != 0 &&
                    draw(list.list, index, drawn, list.size, 0, ILD_MASK) != 0;
    // An empty picture stands for a failed draw, so the scratch surface is freed below on success
    // and failure alike.
    const ArgbPicture icon =
        ok ? ResampleArgb(ReadMaskedPicture(drawn, 0, 0, list.size, list.size, drawn, list.size, 0), cell,
                          cell)
           : ArgbPicture{};
    BmpDCs.DeleteBDC(drawn);
    unsigned char* bits = BmpDCs.DibBits(picture);
    const std::size_t lineBytes = BmpDCs.DibLineBytes(picture);
    if (icon.pixels.empty() || !bits) return false;
    // GDI batches its calls; the caller's white fill must have reached the bitmap before its bits
    // are written directly.
    GdiFlush();
    for (int y = 0; y < cell; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(bits + static_cast<std::size_t>(y) * lineBytes);
        for (int x = 0; x < cell; ++x) {
            const std::uint32_t p = icon.At(x, y);
            const std::uint32_t alpha = p >> 24;
            // Premultiplied, so the picture over white adds white's share of what is not covered.
            const auto over = [&](int shift) {
                // A half covered red pixel with alpha 128 and red 128 gives red 128 + 127 = 255
                // and green and blue 0 + 127 = 127, a light red. The limit of 255 keeps a sum that
                // is too large from spilling into the next channel.
                return std::min<std::uint32_t>(255, ((p >> shift) & 0xFF) + (255 - alpha)) << shift;
            };
            line[x] = over(16) | over(8) | over(0);
            // The stored mask is one bit: a pixel at least half covered is the icon's.
            line[cell + x] = alpha >= 128 ? 0x000000 : 0xFFFFFF;
        }
    }
    return true;
}

// Where the shell keeps a file's icon: its index in the shell's lists and the small list, which
// belongs to the shell and is never destroyed here.
struct ShellIcon {
    HIMAGELIST smallList = nullptr;
    int smallSize = 0;
    int index = 0;
    ImageListDrawFn draw = nullptr;
    explicit operator bool() const { return smallList && draw && smallSize > 0; }
};

ShellIcon ShellIconOf(const std::wstring& path, const std::wstring& folder, const std::wstring& programFolder) {
    WinPathSystem sys(programFolder);
    const std::wstring source = IconStripSource(path, folder, sys);
    SHFILEINFOW info{};
    const auto list = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(
        source.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_SHELLICONSIZE));
    auto draw = GetProc<ImageListDrawFn>(CommonControlsLibrary(), "ImageList_Draw");
    auto iconSize =
        GetProc<decltype(&ImageList_GetIconSize)>(CommonControlsLibrary(), "ImageList_GetIconSize");
    int width = 0, height = 0;
    if (!list || !draw || !iconSize || !iconSize(list, &width, &height) || width <= 0 || width != height)
        return {};
    return {list, width, info.iIcon, draw};
}

}  // namespace

bool DrawFileIconStrip(HDC& picture, const std::wstring& path, const std::wstring& folder,
                       const std::wstring& programFolder, int cell) {
    cell = std::max(cell, 1);
    if (picture && BmpDCs.Holds(picture)) BmpDCs.DeleteBDC(picture);
    picture = BmpDCs.CreateDibBDC(2 * cell, cell);
    if (!picture) return false;
    RECT all{0, 0, 2 * cell, cell};
    UniqueBrush white(CreateSolidBrush(RGB(255, 255, 255)));
    FillRect(picture, &all, white ? white.get() : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    const ShellIcon icon = ShellIconOf(path, folder, programFolder);
    if (!icon) return false;
    // The small list follows the system's DPI: drawn one to one only where it fits the cell.
    if (icon.smallSize != cell) {
        const ShellList larger = ShellListFor(cell);
        if (larger.list && larger.size > icon.smallSize)
            return DrawResampledIcon(picture, cell, larger, icon.index, icon.draw);
        return DrawResampledIcon(picture, cell, {icon.smallList, icon.smallSize}, icon.index, icon.draw);
    }
    const bool drawn = icon.draw(icon.smallList, icon.index, picture, 0, 0, ILD_TRANSPARENT) != 0;
    const bool mask = icon.draw(icon.smallList, icon.index, picture, cell, 0, ILD_MASK) != 0;
    GdiFlush();
    return drawn && mask;
}

ArgbPicture ReadFileIconArgb(const std::wstring& path, const std::wstring& folder,
                             const std::wstring& programFolder, int size) {
    if (size <= 0) return {};
    const ShellIcon icon = ShellIconOf(path, folder, programFolder);
    if (!icon) return {};
    ShellList list = ShellListFor(size);
    if (!list.list || list.size < icon.smallSize) list = {icon.smallList, icon.smallSize};
    const ArgbPicture drawn = ReadDrawnArgb(list.size, [&](HDC dc) {
        return icon.draw(list.list, icon.index, dc, 0, 0, ILD_TRANSPARENT) != 0;
    });
    return list.size == size ? drawn : ResampleArgb(drawn, size, size);
}
