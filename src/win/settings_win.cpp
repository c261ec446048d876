#include "win/settings_win.h"

#include <windows.h>

#include "win/callback_guard.h"
#include "win/message_box.h"
#include "core/legacy_import.h"
#include "core/lists.h"
#include "core/program_state.h"
#include "core/save_policy.h"
#include "core/settings_format.h"
#include "core/settings_store.h"
#include "core/texts.h"
#include "win/legacy_registry.h"
#include "win/win_file_system.h"

namespace {

// A read-only settings file is the user's lock on the configuration; the attribute is read
// before every save, so clearing it while the bar runs lets the saves go on.
bool IsReadOnlyFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

// Moves the file to a new name (a copy where it cannot be moved) and returns that
// name; empty when neither works. Then the file stays where it is, and no save is
// asked for: a save needs the same folder and file and most likely fails alike.
std::wstring KeepAside(const std::wstring& path) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    for (int attempt = 1; attempt <= 99; ++attempt) {
        const std::wstring kept = KeptAsidePathOf(path, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                                                  now.wSecond, attempt);
        // Neither call replaces an existing file.
        if (MoveFileExW(path.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH)) return kept;
        if (CopyFileW(path.c_str(), kept.c_str(), TRUE)) return kept;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
    }
    return {};
}

// Dates a cache image like the settings file it was drawn for, so that a start takes it.
void SetWriteTime(const std::wstring& path, std::uint64_t writeTime) {
    UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    const FILETIME time{static_cast<DWORD>(writeTime), static_cast<DWORD>(writeTime >> 32)};
    if (file) SetFileTime(file.get(), nullptr, nullptr, &time);
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

bool SettingsFile::WriteWithCacheFiles(const std::wstring& path, const SettingsFileNames& names,
                                       const SaveContext& context) {
    WinFileSystem fs;
    WinAnsiCodec ansi;
    if (!SaveSettingsFile(fs, ansi, path, names, m_state.Lists, m_state.Opt, m_scratch)) return false;
    WriteCacheFiles(names, context);
    return true;
}

void SettingsFile::WriteCacheFiles(const SettingsFileNames& names, const SaveContext& context) {
    const std::wstring& bar = names.barCache;
    const std::wstring& menu = names.menuCache;
    if (m_state.LowColorSeen) {
        // Images drawn at 4 bits per pixel would spoil the next start.
        if (!bar.empty()) DeleteFileW(bar.c_str());
        if (!menu.empty()) DeleteFileW(menu.c_str());
    } else if (context.writeCacheImages && !m_state.Exiting && !bar.empty() && !menu.empty()) {
        // The two are read together; one without the other is not written.
        context.writeCacheImages(bar, menu);
    }
}

SystemTraits CurrentSystemTraits(const SystemFlags& sys) {
    SystemTraits traits;
    traits.IsWin2000 = sys.IsWin2000;
    traits.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    return traits;
}

SettingsFile::~SettingsFile() {
    if (m_noticeOwner) KillTimer(m_noticeOwner, reinterpret_cast<UINT_PTR>(this));
    if (m_watch.owner) KillTimer(m_watch.owner, reinterpret_cast<UINT_PTR>(&m_watch));
}

SettingsLoad SettingsFile::Load(const std::wstring& path) {
    WinFileSystem fs;
    WinAnsiCodec ansi;
    return LoadSettingsFile(fs, ansi, path, m_state.Lists, m_state.Opt, CurrentSystemTraits(m_state.Sys),
                            m_scratch);
}

SettingsLoad SettingsFile::Probe(const std::wstring& path, unsigned long* error) {
    WinFileSystem fs;
    WinAnsiCodec ansi;
    const SettingsLoad load = ProbeSettingsFile(fs, ansi, path);
    if (error) *error = load == SettingsLoad::NotOpened ? fs.LastReadError() : 0;
    return load;
}

SettingsLoad SettingsFile::Import(const std::wstring& path) {
    WinFileSystem fs;
    WinAnsiCodec ansi;
    // Read beside the current state: the lists keep their names, the options not in the file
    // keep their values.
    ItemLists lists = m_state.Lists;
    Options options = m_state.Opt;
    const SettingsLoad load = LoadSettingsFile(fs, ansi, path, lists, options, CurrentSystemTraits(m_state.Sys));
    if (load == SettingsLoad::Read) {
        m_state.Lists = std::move(lists);
        m_state.Opt = options;
    }
    return load;
}

bool SettingsFile::Write(const std::wstring& path) {
    WinFileSystem fs;
    WinAnsiCodec ansi;
    return SaveSettingsFile(fs, ansi, path, m_state.Lists, m_state.Opt, m_scratch);
}

bool SettingsFile::Save(const std::wstring& path, const SaveContext& context) {
    return SaveAs(path, ActiveFileNames(path), context);
}

bool SettingsFile::Export(const std::wstring& path, const SaveContext& context) {
    // The active file reached under another spelling of its name is saved as itself.
    if (SameFile(path, m_state.IniPath)) return SaveAs(path, ActiveFileNames(path), context);
    return SaveAs(path, ExportFileNames(path, m_state.IniPath), context);
}

bool SettingsFile::SaveAs(const std::wstring& path, const SettingsFileNames& names, const SaveContext& context) {
    SaveTurn turn(m_gate);
    if (!turn) return false;
    if (WriteWithCacheFiles(path, names, context)) {
        // The active file under another spelling: this write is the program's own.
        if (SameFile(path, m_state.IniPath)) Synced(WinFileSystem().StampOf(m_state.IniPath));
        return true;
    }
    ShowMessage(context.owner, Text(TextId::ErrorSavingIni, m_state.IsEnglish), MB_ICONEXCLAMATION | MB_OK);
    return false;
}

void SettingsFile::Synced(const FileStamp& stamp) {
    m_syncedPath = m_state.IniPath;
    m_known = stamp;
    WinAnsiCodec ansi;
    FormatSettingsBytesInto(m_state.Lists, m_state.Opt, ansi, m_synced);
    m_syncedValid = true;
}

bool SettingsFile::OwnChangePending() {
    // Every change asks for a save; a save asked for only by pictures to cache changes no byte.
    if (!m_state.SavePending) return false;
    WinAnsiCodec ansi;
    FormatSettingsBytesInto(m_state.Lists, m_state.Opt, ansi, m_scratch.written);
    return !m_syncedValid || m_syncedPath != m_state.IniPath || m_scratch.written != m_synced;
}

SettingsLoad SettingsFile::ReadOutside(const FileStamp& now) {
    WinFileSystem fs;
    WinAnsiCodec ansi;
    // Read beside the current settings, as an import: a file caught half written by its
    // program, emptied or unreadable replaces nothing, and the next change notice tries again.
    ItemLists lists = m_state.Lists;
    Options options = m_state.Opt;
    const SettingsLoad load =
        LoadSettingsFile(fs, ansi, m_state.IniPath, lists, options, CurrentSystemTraits(m_state.Sys), m_scratch);
    if (load != SettingsLoad::Read) return load;
    m_state.Lists = std::move(lists);
    m_state.Opt = options;
    // The stamp from before the read: a write during it shows as a change.
    Synced(now);
    m_state.SavePending = false;
    if (m_watch.replaced) m_watch.replaced();
    return load;
}

std::wstring SettingsFile::KeepOutsideVersion(const std::wstring& from, const std::wstring& ini) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    for (int attempt = 1; attempt <= 99; ++attempt) {
        const std::wstring kept = OutsideKeptPathOf(ini, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                                                    now.wSecond, attempt);
        // A copy, dated like its source; never over an existing file.
        if (CopyFileW(from.c_str(), kept.c_str(), TRUE)) return kept;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
    }
    return {};
}

void SettingsFile::WriteCacheOnly(const SaveContext& context) {
    WinFileSystem fs;
    const SettingsFileNames names = ActiveFileNames(m_state.IniPath);
    const FileStamp barBefore = fs.StampOf(names.barCache), menuBefore = fs.StampOf(names.menuCache);
    WriteCacheFiles(names, context);
    if (!m_known || !m_known->exists) return;
    // Drawn for the file as it is, which was not written now: dated like it. An image that
    // could not be written keeps its own date, which tells a start it is stale.
    for (const auto& [path, before] : {std::pair{names.barCache, barBefore}, std::pair{names.menuCache, menuBefore}}) {
        const FileStamp after = fs.StampOf(path);
        if (after.exists && after != before) SetWriteTime(path, m_known->writeTime);
    }
}

void SettingsFile::SaveActive(const SaveContext& context) {
    SaveTurn turn(m_gate);
    // Called again from a timer inside the running save's message box: that save decides.
    if (!turn) return;
    const std::wstring& ini = m_state.IniPath;
    SaveOutcome outcome = SaveOutcome::Locked;
    std::vector<std::wstring> kept;
    if (!IsReadOnlyFile(ini)) {
        WinFileSystem fs;
        const FileStamp before = fs.StampOf(ini);
        const bool known = m_syncedPath == ini;
        const std::optional<FileStamp> knownStamp = known ? m_known : std::nullopt;
        const bool outside = ChangedOutside(knownStamp, before);
        // A file gone (or a folder in its place) is written anew, with or without a change.
        const bool own = OwnChangePending() || !before.exists;
        OutsideStep step = DecideOutsideStep(own, outside, true);
        // The other program wrote what this one would (another start of the bar recording the
        // same screen): nothing of it is lost by the save.
        if (step == OutsideStep::KeepAndSave && fs.ReadAll(ini, m_scratch.read) && m_scratch.read == m_scratch.written)
            step = OutsideStep::Save;
        if (step == OutsideStep::Read) {
            m_state.SavePending = false;
            // The program rebuilds from it and asks for its pictures to be cached.
            ReadOutside(before);
            return;
        }
        if (step == OutsideStep::CacheOnly || step == OutsideStep::None) {
            m_state.SavePending = false;
            WriteCacheOnly(context);
            return;
        }
        FileStamp keptStamp;
        if (step == OutsideStep::KeepAndSave) {
            const std::wstring name = KeepOutsideVersion(ini, ini);
            // The other version must be kept before the save may replace it; held open by its
            // writer, it is tried again with the next save, quietly.
            if (name.empty()) return;
            kept.push_back(name);
            keptStamp = fs.StampOf(name);
        }
        const SettingsFileNames names = ActiveFileNames(ini);
        FileStamp written;
        const bool saved = SaveSettingsBytes(fs, ini, names, m_scratch.written, &written);
        outcome = saved ? SaveOutcome::Written : SaveOutcome::Failed;
        if (saved) {
            m_syncedPath = ini;
            m_known = written;
            m_synced.assign(m_scratch.written);
            m_syncedValid = true;
            // The version this save replaced is the backup now: one another program wrote while
            // the save ran is kept as well.
            const FileStamp replaced = fs.StampOf(names.backup);
            if (ChangedOutside(knownStamp, replaced) && (kept.empty() || replaced != keptStamp)) {
                const std::wstring name = KeepOutsideVersion(names.backup, ini);
                if (!name.empty()) kept.push_back(name);
            }
            WriteCacheFiles(names, context);
        }
    }
    // A change that could not be written stays pending, so a later save tries again.
    m_state.SavePending = StaysPending(outcome);
    switch (m_gate.NoticeFor(outcome)) {
        case SaveNotice::None:
            break;
        case SaveNotice::SaveFailed:
            ShowMessage(context.owner, Text(TextId::ErrorSavingIni, m_state.IsEnglish), MB_ICONEXCLAMATION | MB_OK);
            break;
        case SaveNotice::ChangesNotKept:
            // Named with its path: the file in use may not be the one beside the program (/ini=).
            ShowMessage(context.owner,
                        m_state.IniPath + std::wstring(Text(TextId::SettingsReadOnly, m_state.IsEnglish)),
                        MB_ICONEXCLAMATION | MB_OK);
            break;
    }
    // At the end of the program a message would hold up its end (and a newer bar taking over);
    // the kept files speak for themselves.
    if (!kept.empty() && !m_state.Exiting) {
        std::wstring text(Text(TextId::SettingsChangedOutsideKept, m_state.IsEnglish));
        for (const std::wstring& name : kept) text += L"\n" + name;
        ShowMessage(context.owner, text, MB_ICONEXCLAMATION | MB_OK);
    }
}

void SettingsFile::WatchForOutsideChanges(HWND owner, std::function<bool()> canRead, std::function<void()> replaced) {
    if (m_watch.owner) KillTimer(m_watch.owner, reinterpret_cast<UINT_PTR>(&m_watch));
    m_watch.owner = nullptr;
    m_watch.file = this;
    m_watch.canRead = std::move(canRead);
    m_watch.replaced = std::move(replaced);
    m_watch.folder.reset(FindFirstChangeNotificationW(
        FolderOf(m_state.IniPath).c_str(), FALSE,
        FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_FILE_NAME));
    m_watch.folderChanged = false;
    if (owner && SetTimer(owner, reinterpret_cast<UINT_PTR>(&m_watch), 1000, &WatchTick)) m_watch.owner = owner;
}

void CALLBACK SettingsFile::WatchTick(HWND, UINT, UINT_PTR watch, DWORD) noexcept {
    Guarded([&] { reinterpret_cast<Watch*>(watch)->file->CheckOutside(); });
}

void SettingsFile::CheckOutside() {
    Watch& watch = m_watch;
    if (watch.folder && WaitForSingleObject(watch.folder.get(), 0) == WAIT_OBJECT_0) {
        watch.folderChanged = true;
        if (!FindNextChangeNotification(watch.folder.get())) watch.folder.reset();
    }
    // Without a notice from the folder the file's stamp is looked at on every tick.
    if (!watch.folder) watch.folderChanged = true;
    // A change seen while a save runs or the bar is busy waits for the next tick.
    if (!watch.folderChanged || m_gate.Running() || (watch.canRead && !watch.canRead())) return;
    watch.folderChanged = false;
    const std::wstring& ini = m_state.IniPath;
    if (m_syncedPath != ini || IsReadOnlyFile(ini)) return;
    const FileStamp now = WinFileSystem().StampOf(ini);
    if (DecideOutsideStep(OwnChangePending(), ChangedOutside(m_known, now), false) != OutsideStep::Read) return;
    // Held open by its writer: tried again on the next tick.
    if (ReadOutside(now) == SettingsLoad::NotOpened) watch.folderChanged = true;
}

std::wstring SettingsFile::StartNotice() const {
    if (m_unreadablePath.empty()) return CutTextsNotice(m_cutTexts, m_state.IsEnglish);
    const bool english = m_state.IsEnglish;
    const bool kept = !m_keptPath.empty();
    return std::wstring(Text(kept ? TextId::SettingsKeptAside : TextId::SettingsNotKeptAside, english)) + L"\n" +
           (kept ? m_keptPath : m_unreadablePath) + L"\n\n" +
           std::wstring(Text(TextId::StartsWithEmptyLists, english));
}

// Shown from the message loop, so the start sequence (bar, autostart) is not held up, and in
// the language chosen after the settings were read. The timer's id is the settings file.
void CALLBACK SettingsFile::ShowStartNotice(HWND owner, UINT, UINT_PTR self, DWORD) noexcept {
    KillTimer(owner, self);
    auto* file = reinterpret_cast<SettingsFile*>(self);
    file->m_noticeOwner = nullptr;
    Guarded([&] { ShowMessage(owner, file->StartNotice(), MB_ICONEXCLAMATION | MB_OK); });
}

void SettingsFile::ShowStartNoticeLater(HWND owner) {
    if (owner && !m_noticeOwner && SetTimer(owner, reinterpret_cast<UINT_PTR>(this), 500, &ShowStartNotice))
        m_noticeOwner = owner;
}

void SettingsFile::LoadAtStart(HWND owner) {
    WinFileSystem fs;
    const std::wstring& ini = m_state.IniPath;
    if (fs.Exists(ini)) {
        const FileStamp stamp = fs.StampOf(ini);
        const SettingsLoad load = Load(ini);
        if (load == SettingsLoad::Read || load == SettingsLoad::Empty) Synced(stamp);
        if (load == SettingsLoad::NotSettings) {
            m_unreadablePath = ini;
            m_keptPath = KeepAside(ini);
            ShowStartNoticeLater(owner);
            // The empty configuration takes the file's place at once.
            if (!m_keptPath.empty()) {
                m_state.SavePending = true;  // written by the bar's first save
                m_syncedPath = ini;
                m_known = FileStamp{};
            }
        }
    } else {
        // None yet: one that another program makes before the first save is its version.
        m_syncedPath = ini;
        m_known = FileStamp{};
        // A settings file named by the command line starts from the default one.
        const std::wstring fallback = m_state.AppPath + L"\\qiko.ini";
        if (fs.Exists(fallback)) {
            Load(fallback);
        } else {
            // A first start after an older version: its configuration is read once, and from
            // then on the settings file is.
            LegacyRegistryReader reader;
            ImportOldOptions(reader, m_state.Opt);
            m_cutTexts = ImportOldLists(reader, m_state.Lists);
            m_importedLegacy = true;
            if (!m_cutTexts.empty()) ShowStartNoticeLater(owner);
        }
        m_state.SavePending = true;  // written by the bar's first save
    }
    if (m_state.Opt.ProcessPrio == 2) SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
}
