#include "win/settings_win.h"

#include <windows.h>

#include "win/callback_guard.h"
#include "win/message_box.h"
#include "core/legacy_import.h"
#include "core/lists.h"
#include "core/program_state.h"
#include "core/save_policy.h"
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

}  // namespace

bool SettingsFile::WriteWithCacheFiles(const std::wstring& path, const SettingsFileNames& names,
                                       const SaveContext& context) {
    WinFileSystem fs;
    WinAnsiCodec ansi;
    if (!SaveSettingsFile(fs, ansi, path, names, m_state.Lists, m_state.Opt, m_scratch)) return false;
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
    return true;
}

SystemTraits CurrentSystemTraits(const SystemFlags& sys) {
    SystemTraits traits;
    traits.IsWin2000 = sys.IsWin2000;
    traits.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    return traits;
}

SettingsFile::~SettingsFile() {
    if (m_noticeOwner) KillTimer(m_noticeOwner, reinterpret_cast<UINT_PTR>(this));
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
    if (WriteWithCacheFiles(path, names, context)) return true;
    ShowMessage(context.owner, Text(TextId::ErrorSavingIni, m_state.IsEnglish), MB_ICONEXCLAMATION | MB_OK);
    return false;
}

void SettingsFile::SaveActive(const SaveContext& context) {
    SaveTurn turn(m_gate);
    // Called again from a timer inside the running save's message box: that save decides.
    if (!turn) return;
    SaveOutcome outcome = SaveOutcome::Locked;
    if (!IsReadOnlyFile(m_state.IniPath))
        outcome = WriteWithCacheFiles(m_state.IniPath, ActiveFileNames(m_state.IniPath), context)
                      ? SaveOutcome::Written
                      : SaveOutcome::Failed;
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
        if (Load(ini) == SettingsLoad::NotSettings) {
            m_unreadablePath = ini;
            m_keptPath = KeepAside(ini);
            ShowStartNoticeLater(owner);
            // The empty configuration takes the file's place at once.
            if (!m_keptPath.empty()) m_state.SavePending = true;  // written by the bar's first save
        }
    } else {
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
