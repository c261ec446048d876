#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "core/options.h"
#include "core/settings_store.h"

// What a save is handed by its caller: the window its messages belong to and the writer of the
// cached images beside the file (none: no images are written). The writer decides itself
// whether its pictures are fit to be cached now.
struct SaveContext {
    HWND owner = nullptr;
    std::function<void(const std::wstring& barCachePath, const std::wstring& menuCachePath)> writeCacheImages;
};

// What the option reader needs to know about this machine and screen.
SystemTraits CurrentSystemTraits();

// Clears the lists and reads the file into them and the options.
SettingsLoad LoadINI(const std::wstring& path);
// Writes the settings file with its backup; false when it could not be written.
bool WriteSettingsFile(const std::wstring& path);
// WriteSettingsFile, the cache files, and the message when saving failed.
// Refused (false) while another save runs.
bool SaveINI(const std::wstring& path, const SaveContext& context = {});
// Writes the active file unless it is read-only or a save already runs; what could not be
// written stays pending. Says so once per failure streak, and once per run for a read-only file.
void SaveActiveINI(const SaveContext& context = {});
// A save is running, perhaps waiting in its message box.
bool SettingsSaveRunning();
// Reads the settings file; one that is no settings file is first moved to a name no
// save writes (the user is told where, once the start is done), so that no save
// can destroy it.
void LoadSettingsAtStart(HWND owner = nullptr);
