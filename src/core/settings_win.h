#pragma once
#include <string>

#include "core/options.h"
#include "core/settings_store.h"

// What the option reader needs to know about this machine and screen.
SystemTraits CurrentSystemTraits();

// Clears the lists and reads the file into them and the options.
SettingsLoad LoadINI(const std::wstring& path);
// Writes the settings file with its backup; false when it could not be written.
bool WriteSettingsFile(const std::wstring& path);
// WriteSettingsFile, the cache files, and the message when saving failed.
// Refused (false) while another save runs.
bool SaveINI(const std::wstring& path);
// Writes the active file unless it is read-only or a save already runs; what could not be
// written stays pending. Says so once per failure streak, and once per run for a read-only file.
void SaveActiveINI();
// A save is running, perhaps waiting in its message box.
bool SettingsSaveRunning();
// Reads the settings file; one that is no settings file is first moved to a name no
// save writes (the user is told where, once the start is done), so that no save
// can destroy it.
void LoadSettingsAtStart();

// Marks the settings as changed; the position timer writes them a second later.
void RequestSave();

// Hooks for the bar, which owns the save timer and the cached images.
using SaveTimerHook = void (*)();
using CacheWriterHook = void (*)(const std::wstring& barCachePath, const std::wstring& menuCachePath);
void SetSaveTimerHook(SaveTimerHook hook);
void SetCacheWriterHook(CacheWriterHook hook);
// The window that owns the settings messages (the bar, once it exists).
void SetSettingsOwnerWindow(void* hwnd);
