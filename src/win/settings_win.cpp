#include "win/settings_win.h"

#include <windows.h>

#include "win/callback_guard.h"
#include "win/message_box.h"
#include "core/lists.h"
#include "core/program_state.h"
#include "core/save_policy.h"
#include "core/settings_store.h"
#include "core/texts.h"
#include "win/win_file_system.h"

namespace {

// The window the start's message belongs to, kept until the message loop shows it.
HWND g_startOwner = nullptr;
// One save at a time: its message box pumps the bar's timers and the close request.
SaveGate g_saveGate;

// A read-only settings file is the user's lock on the configuration; the attribute is read
// before every save, so clearing it while the bar runs lets the saves go on.
bool IsReadOnlyFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

bool WriteWithCacheFiles(const std::wstring& path, const SaveContext& context) {
    if (!WriteSettingsFile(path)) return false;
    const std::wstring bar = BarCachePathOf(path);
    const std::wstring menu = MenuCachePathOf(path);
    if (LowColorSeen) {
        // Images drawn at 4 bits per pixel would spoil the next start.
        DeleteFileW(bar.c_str());
        DeleteFileW(menu.c_str());
    } else if (context.writeCacheImages && !Exiting) {
        context.writeCacheImages(bar, menu);
    }
    return true;
}

}  // namespace

SystemTraits CurrentSystemTraits() {
    SystemTraits traits;
    traits.IsWin2000 = IsWin2000;
    traits.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    return traits;
}

SettingsLoad LoadINI(const std::wstring& path) {
    WinFileSystem fs;
    WinAnsiCodec ansi;
    return LoadSettingsFile(fs, ansi, path, Lists, Opt, CurrentSystemTraits());
}

bool WriteSettingsFile(const std::wstring& path) {
    WinFileSystem fs;
    WinAnsiCodec ansi;
    return SaveSettingsFile(fs, ansi, path, Lists, Opt);
}

bool SaveINI(const std::wstring& path, const SaveContext& context) {
    SaveTurn turn(g_saveGate);
    if (!turn) return false;
    if (WriteWithCacheFiles(path, context)) return true;
    ShowMessage(context.owner, Text(TextId::ErrorSavingIni), MB_ICONEXCLAMATION | MB_OK);
    return false;
}

void SaveActiveINI(const SaveContext& context) {
    SaveTurn turn(g_saveGate);
    // Called again from a timer inside the running save's message box: that save decides.
    if (!turn) return;
    SaveOutcome outcome = SaveOutcome::Locked;
    if (!IsReadOnlyFile(IniPath))
        outcome = WriteWithCacheFiles(IniPath, context) ? SaveOutcome::Written : SaveOutcome::Failed;
    // A change that could not be written stays pending, so a later save tries again.
    SavePending = StaysPending(outcome);
    switch (g_saveGate.NoticeFor(outcome)) {
        case SaveNotice::None:
            break;
        case SaveNotice::SaveFailed:
            ShowMessage(context.owner, Text(TextId::ErrorSavingIni), MB_ICONEXCLAMATION | MB_OK);
            break;
        case SaveNotice::ChangesNotKept:
            ShowMessage(context.owner, Text(TextId::SettingsReadOnly), MB_ICONEXCLAMATION | MB_OK);
            break;
    }
}

bool SettingsSaveRunning() { return g_saveGate.Running(); }

namespace {

// The unreadable settings file met at start and where it went (empty: nowhere).
std::wstring g_unreadablePath;
std::wstring g_keptPath;
UINT_PTR g_startMessageTimer = 0;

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

// Shown from the message loop, so the start sequence (bar, autostart) is not held
// up, and in the language chosen after the settings were read.
void CALLBACK ShowStartMessage(HWND, UINT, UINT_PTR, DWORD) noexcept {
    KillTimer(nullptr, g_startMessageTimer);
    g_startMessageTimer = 0;
    Guarded([] {
        const bool kept = !g_keptPath.empty();
        const std::wstring text =
            std::wstring(Text(kept ? TextId::SettingsKeptAside : TextId::SettingsNotKeptAside)) + L"\n" +
            (kept ? g_keptPath : g_unreadablePath) + L"\n\n" + std::wstring(Text(TextId::StartsWithEmptyLists));
        ShowMessage(g_startOwner, text, MB_ICONEXCLAMATION | MB_OK);
    });
}

}  // namespace

void LoadSettingsAtStart(HWND owner) {
    g_startOwner = owner;
    WinFileSystem fs;
    if (fs.Exists(IniPath)) {
        if (LoadINI(IniPath) == SettingsLoad::NotSettings) {
            g_unreadablePath = IniPath;
            g_keptPath = KeepAside(IniPath);
            g_startMessageTimer = SetTimer(nullptr, 0, 500, &ShowStartMessage);
            // The empty configuration takes the file's place at once.
            if (!g_keptPath.empty()) SavePending = true;  // written by the bar's first save
        }
    } else {
        // A settings file named by the command line starts from the default one.
        const std::wstring fallback = AppPath + L"\\qiko.ini";
        if (fs.Exists(fallback)) LoadINI(fallback);
        SavePending = true;  // written by the bar's first save
    }
    if (Opt.ProcessPrio == 2) SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
}
