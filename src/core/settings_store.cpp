#include "core/settings_store.h"

#include "core/file_dialog_rules.h"
#include "core/settings_format.h"

namespace {

// The file's steps by its name.
class NamedStagedFile final : public StagedFile {
public:
    NamedStagedFile(FileSystem& fs, std::wstring name) : m_fs(fs), m_name(std::move(name)) {}
    bool Write(std::string_view bytes) override { return m_fs.Rewrite(m_name, bytes); }
    bool MoveTo(const std::wstring& to) override { return m_fs.Replace(m_name, to); }

private:
    FileSystem& m_fs;
    std::wstring m_name;
};

}  // namespace

std::unique_ptr<StagedFile> FileSystem::Stage(const std::wstring& spare, const std::wstring& name) {
    Replace(spare, name);
    return std::make_unique<NamedStagedFile>(*this, name);
}

FileStamp FileSystem::StampOf(const std::wstring&) { return {}; }

std::wstring SettingsBase(std::wstring_view path) {
    std::size_t dot = path.rfind(L'.');
    return std::wstring(dot == std::wstring_view::npos ? path : path.substr(0, dot));
}

std::wstring BackupPathOf(std::wstring_view path) { return SettingsBase(path) + L"-bak.ini"; }
std::wstring TempPathOf(std::wstring_view path) { return std::wstring(path) + L".new"; }
std::wstring BarCachePathOf(std::wstring_view path) { return SettingsBase(path) + L".bmp"; }
std::wstring MenuCachePathOf(std::wstring_view path) { return SettingsBase(path) + L"M.bmp"; }

SettingsFileNames ActiveFileNames(std::wstring_view path) {
    return {BackupPathOf(path), TempPathOf(path), BarCachePathOf(path), MenuCachePathOf(path)};
}

SettingsFileNames ExportFileNames(std::wstring_view path, std::wstring_view activePath) {
    const SettingsFileNames active = ActiveFileNames(activePath);
    // Written to the active file itself, an export is a save of it.
    if (SameFilePath(path, activePath)) return active;
    const auto taken = [&](std::wstring_view name) {
        for (std::wstring_view activeName :
             {activePath, std::wstring_view(active.backup), std::wstring_view(active.temp),
              std::wstring_view(active.barCache), std::wstring_view(active.menuCache)})
            if (SameFilePath(name, activeName)) return true;
        return false;
    };
    const auto unlessTaken = [&](std::wstring name) { return taken(name) ? std::wstring() : name; };
    const std::wstring whole(path);
    // The images under the names a start on the exported file reads them by.
    SettingsFileNames names{unlessTaken(whole + L"-bak.ini"), whole + L".new", unlessTaken(BarCachePathOf(path)),
                            unlessTaken(MenuCachePathOf(path))};
    while (taken(names.temp)) names.temp += L'~';
    return names;
}

SettingsLoad LoadSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                              ItemLists& lists, Options& options, const SystemTraits& traits) {
    SettingsScratch scratch;
    return LoadSettingsFile(fs, ansi, path, lists, options, traits, scratch);
}

SettingsLoad LoadSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                              ItemLists& lists, Options& options, const SystemTraits& traits,
                              SettingsScratch& scratch) {
    std::string& bytes = scratch.read;
    if (!fs.ReadAll(path, bytes)) {
        for (clsItems& list : lists) list.Clear();
        return SettingsLoad::NotOpened;
    }
    bool holdsSettings = false;
    if (!ParseSettingsBytes(bytes, ansi, lists, options, traits, &holdsSettings)) return SettingsLoad::NotSettings;
    return holdsSettings ? SettingsLoad::Read : SettingsLoad::Empty;
}

SettingsLoad ProbeSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path) {
    ItemLists lists;
    NameLists(lists, true);
    Options options;
    return LoadSettingsFile(fs, ansi, path, lists, options, SystemTraits{});
}

namespace {

// base-<what>-YYYYMMDD-HHMMSS[-attempt].ini
std::wstring DatedPathOf(std::wstring_view path, std::wstring_view what, int year, int month, int day, int hour,
                         int minute, int second, int attempt) {
    auto two = [](int v) {
        std::wstring s = std::to_wstring(v);
        return s.size() < 2 ? L"0" + s : s;
    };
    std::wstring out = SettingsBase(path) + L"-" + std::wstring(what) + L"-" + std::to_wstring(year) + two(month) +
                       two(day) + L"-" + two(hour) + two(minute) + two(second);
    if (attempt > 1) out += L"-" + std::to_wstring(attempt);
    return out + L".ini";
}

}  // namespace

std::wstring KeptAsidePathOf(std::wstring_view path, int year, int month, int day, int hour, int minute,
                             int second, int attempt) {
    return DatedPathOf(path, L"unreadable", year, month, day, hour, minute, second, attempt);
}

std::wstring OutsideKeptPathOf(std::wstring_view path, int year, int month, int day, int hour, int minute,
                               int second, int attempt) {
    return DatedPathOf(path, L"outside", year, month, day, hour, minute, second, attempt);
}

bool SaveSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                      const ItemLists& lists, const Options& options) {
    SettingsScratch scratch;
    return SaveSettingsFile(fs, ansi, path, lists, options, scratch);
}

bool SaveSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                      const ItemLists& lists, const Options& options, SettingsScratch& scratch) {
    return SaveSettingsFile(fs, ansi, path, ActiveFileNames(path), lists, options, scratch);
}

bool SaveSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                      const SettingsFileNames& names, const ItemLists& lists, const Options& options,
                      SettingsScratch& scratch) {
    FormatSettingsBytesInto(lists, options, ansi, scratch.written);
    return SaveSettingsBytes(fs, path, names, scratch.written);
}

bool SaveSettingsBytes(FileSystem& fs, const std::wstring& path, const SettingsFileNames& names,
                       std::string_view bytes, FileStamp* written) {
    const std::wstring& temp = names.temp;
    const std::wstring& backup = names.backup;
    // The backup before last becomes the temporary file and takes the new content in place:
    // about as long as the new one, it needs no storage freed or found, which costs more than
    // writing the bytes. Missing on a first save; then the temporary file is new.
    std::unique_ptr<StagedFile> staged =
        backup.empty() ? std::make_unique<NamedStagedFile>(fs, temp) : fs.Stage(backup, temp);
    // The new content is complete on disk before the file is touched.
    if (!staged->Write(bytes)) {
        staged.reset();
        fs.Remove(temp);
        if (!backup.empty()) fs.Copy(path, backup);
        return false;
    }
    // The file stays in place while a second name for it becomes the backup; a failed backup
    // (or none, on a first save) must not stop the save. The backup is then the file's storage
    // and the temporary file's never is, so the next save's rewrite cannot reach the file.
    if (!backup.empty()) fs.Copy(path, backup);
    if (written) *written = fs.StampOf(temp);
    if (!staged->MoveTo(path)) {
        staged.reset();
        fs.Remove(temp);
        return false;
    }
    return true;
}
