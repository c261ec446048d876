#include "core/settings_store.h"

#include "core/settings_format.h"

std::wstring SettingsBase(std::wstring_view path) {
    std::size_t dot = path.rfind(L'.');
    return std::wstring(dot == std::wstring_view::npos ? path : path.substr(0, dot));
}

std::wstring BackupPathOf(std::wstring_view path) { return SettingsBase(path) + L"-bak.ini"; }
std::wstring TempPathOf(std::wstring_view path) { return std::wstring(path) + L".new"; }
std::wstring BarCachePathOf(std::wstring_view path) { return SettingsBase(path) + L".bmp"; }
std::wstring MenuCachePathOf(std::wstring_view path) { return SettingsBase(path) + L"M.bmp"; }

bool LoadSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                      ItemLists& lists, Options& options, const SystemTraits& traits) {
    for (clsItems& list : lists) list.Clear();
    std::string bytes;
    if (!fs.ReadAll(path, bytes)) return false;
    ParseSettingsBytes(bytes, ansi, lists, options, traits);
    return true;
}

bool SaveSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                      const ItemLists& lists, const Options& options) {
    const std::string bytes = FormatSettingsBytes(lists, options, ansi);
    // The new content is complete on disk before the old file is touched.
    const std::wstring temp = TempPathOf(path);
    if (!fs.WriteDurably(temp, bytes)) {
        fs.Remove(temp);
        return false;
    }
    // The old file stays in place while its copy becomes the backup; a failed
    // backup must not stop the save.
    if (fs.Exists(path)) {
        const std::wstring backup = BackupPathOf(path);
        fs.Remove(backup);
        fs.Copy(path, backup);
    }
    if (!fs.Replace(temp, path)) {
        fs.Remove(temp);
        return false;
    }
    return true;
}
