#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/legacy_import.h"
#include "core/options.h"
#include "core/program_state.h"
#include "core/save_policy.h"
#include "core/settings_store.h"
#include "win/win_handles.h"

// What a save is handed by its caller: the window its messages belong to and the writer of the
// cached images beside the file (none: no images are written). The writer decides itself
// whether its pictures are fit to be cached now.
struct SaveContext {
    HWND owner = nullptr;
    std::function<void(const std::wstring& barCachePath, const std::wstring& menuCachePath)> writeCacheImages;
};

// What the option reader needs to know about this machine and screen.
SystemTraits CurrentSystemTraits(const SystemFlags& sys);

// The settings file of a running program: reads it into the state's lists and options and writes
// them back, one save at a time.
class SettingsFile {
public:
    explicit SettingsFile(ProgramState& state) noexcept : m_state(state) {}
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Clears the lists and reads the file into them and the options.
    SettingsLoad Load(const std::wstring& path);
    // What Load would make of the file, without touching the state. error, when given, receives
    // the system's reason when the file could not be read.
    SettingsLoad Probe(const std::wstring& path, unsigned long* error = nullptr);
    // Reads another settings file in place of the current lists and options; they stay as they
    // were unless the file was read as settings.
    SettingsLoad Import(const std::wstring& path);
    // Writes the settings file with its backup; false when it could not be written.
    bool Write(const std::wstring& path);
    // Write, the cache files, and the message when saving failed. Refused (false) while
    // another save runs.
    bool Save(const std::wstring& path, const SaveContext& context = {});
    // Save to another file than the active one, with a backup and cache images of its own
    // (ExportFileNames), so that the active file's are never touched.
    bool Export(const std::wstring& path, const SaveContext& context = {});
    // Writes the active file unless it is read-only or a save already runs; what could not be
    // written stays pending. Says so once per failure streak, and once per run for a read-only file.
    void SaveActive(const SaveContext& context = {});
    // A save is running, perhaps waiting in its message box.
    bool SaveRunning() const { return m_gate.Running(); }
    // Reads the active settings file; one that is no settings file is first moved to a name no
    // save writes, so that no save can destroy it. The user is told where from the owner's
    // message loop, once the start is done; without an owner nothing is shown.
    void LoadAtStart(HWND owner = nullptr);
    // What the start has to tell about an unreadable file, or about the older configuration's
    // clipboard texts it cut, in the state's language; empty when there is nothing to tell.
    std::wstring StartNotice() const;
    // The start found no settings file and read the older registry configuration instead.
    bool ImportedLegacy() const { return m_importedLegacy; }
    // Watches the active file's folder from a timer of the owner window, so that another
    // program's change of the file is taken over within a few seconds while the program has no
    // change of its own (a change of its own is saved with the other version kept beside).
    // canRead says whether the settings may be replaced now (no menu, editor or press is under
    // way); replaced follows a read, for the program to rebuild what depends on the settings.
    void WatchForOutsideChanges(HWND owner, std::function<bool()> canRead, std::function<void()> replaced);

private:
    struct Watch {
        SettingsFile* file = nullptr;
        HWND owner = nullptr;  // the window whose timer polls, null while none runs
        UniqueChangeNotification folder;
        bool folderChanged = false;  // seen, but not handled yet
        std::function<bool()> canRead;
        std::function<void()> replaced;
    };
    static void CALLBACK WatchTick(HWND owner, UINT, UINT_PTR watch, DWORD) noexcept;
    void CheckOutside();
    // The active file's settings differ from what the file held at its last read or write here.
    // Formats them into the scratch buffer, which a save then writes.
    bool OwnChangePending();
    // Reads the active file changed by another program in place of the settings; now is its
    // stamp before the read. Only a file read as settings replaces them.
    SettingsLoad ReadOutside(const FileStamp& now);
    // What this program last read from or wrote to the active file.
    void Synced(const FileStamp& stamp);
    // Copies the file to a new outside name beside it; the name, or empty.
    static std::wstring KeepOutsideVersion(const std::wstring& from, const std::wstring& ini);
    void WriteCacheOnly(const SaveContext& context);
    static void CALLBACK ShowStartNotice(HWND owner, UINT, UINT_PTR self, DWORD) noexcept;
    bool WriteWithCacheFiles(const std::wstring& path, const SettingsFileNames& names, const SaveContext& context);
    void WriteCacheFiles(const SettingsFileNames& names, const SaveContext& context);
    bool SaveAs(const std::wstring& path, const SettingsFileNames& names, const SaveContext& context);
    void ShowStartNoticeLater(HWND owner);

    ProgramState& m_state;
    // The buffers of the loads and saves of this file, kept for the next one.
    SettingsScratch m_scratch;
    // One save at a time: its message box pumps the bar's timers and the close request.
    SaveGate m_gate;
    // The unreadable settings file met at start and where it went (empty: nowhere).
    std::wstring m_unreadablePath;
    std::wstring m_keptPath;
    // The older configuration's clipboard texts that the start cut.
    std::vector<CutLegacyText> m_cutTexts;
    HWND m_noticeOwner = nullptr;  // the window whose timer shows the notice, null when none runs
    bool m_importedLegacy = false;
    // The active file as this program last read or wrote it: its path, stamp and settings.
    std::wstring m_syncedPath;
    std::optional<FileStamp> m_known;
    std::string m_synced;
    bool m_syncedValid = false;
    Watch m_watch;
};
