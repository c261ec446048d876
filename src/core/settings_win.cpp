/*
 * Ties the settings store to the program's globals: each load or save passes Lists and Opt with a
 * file system and ANSI codec made for that call. A change goes through RequestSave, which sets
 * SavePending and calls the timer hook; SaveActiveINI writes the file at IniPath and clears the
 * flag. Both hooks may stay null and are then skipped.
 */
#include "core/settings_win.h"

#include <windows.h>

#include "app/message_box.h"
#include "core/lists.h"
#include "core/program_state.h"
#include "core/settings_store.h"
#include "core/texts.h"
#include "core/win_file_system.h"

namespace {

SaveTimerHook g_saveTimerHook = nullptr;
CacheWriterHook g_cacheWriterHook = nullptr;
HWND g_owner = nullptr;

}  // namespace

void SetSaveTimerHook(SaveTimerHook hook) { g_saveTimerHook = hook; }
void SetCacheWriterHook(CacheWriterHook hook) { g_cacheWriterHook = hook; }
void SetSettingsOwnerWindow(void* hwnd) { g_owner = static_cast<HWND>(hwnd); }

SystemTraits CurrentSystemTraits() {
    SystemTraits traits;
    traits.IsWin2000 = IsWin2000;
    traits.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    return traits;
}

void LoadINI(const std::wstring& path) {
    WinFileSystem fs;
    WinAnsiCodec ansi;
    LoadSettingsFile(fs, ansi, path, Lists, Opt, CurrentSystemTraits());
}

bool WriteSettingsFile(const std::wstring& path) {
    WinFileSystem fs;
    WinAnsiCodec ansi;
    return SaveSettingsFile(fs, ansi, path, Lists, Opt);
}

bool SaveINI(const std::wstring& path) {
    if (!WriteSettingsFile(path)) {
        ShowMessage(g_owner, Text(TextId::ErrorSavingIni), MB_ICONEXCLAMATION | MB_OK);
        return false;
    }
    // Reached only once the settings are written. For a path of D:\\x\\set.ini the two names are
    // D:\\x\\set.bmp and D:\\x\\setM.bmp.
    const std::wstring bar = BarCachePathOf(path);
    const std::wstring menu = MenuCachePathOf(path);
    if (LowColorSeen) {
        // Images drawn at 4 bits per pixel would spoil the next start.
        DeleteFileW(bar.c_str());
        DeleteFileW(menu.c_str());
    } else if (g_cacheWriterHook && !Exiting && PressedIndex == -1) {
        g_cacheWriterHook(bar, menu);
    }
    return true;
}

void SaveActiveINI() {
    SaveINI(IniPath);
    // Cleared even after a failure, so the message is not repeated every second.
    SavePending = false;
}

// The flag is set before the hook runs; without a hook it alone records the request.
void RequestSave() {
    SavePending = true;
    if (g_saveTimerHook) g_saveTimerHook();
}

void LoadSettingsAtStart() {
    WinFileSystem fs;
    if (fs.Exists(IniPath)) {
        LoadINI(IniPath);
    } else {
        // A settings file named by the command line starts from the default one.
        const std::wstring fallback = AppPath + L"\\qiko.ini";
        // With no default file either, the save requested next covers the values already in
        // memory.
        if (fs.Exists(fallback)) LoadINI(fallback);
        RequestSave();
    }
    // Must follow the load, which can change ProcessPrio.
    if (Opt.ProcessPrio == 2) SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
}
