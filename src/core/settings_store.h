#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "core/lists.h"
#include "core/options.h"
#include "core/save_policy.h"
#include "core/settings_format.h"
#include "core/text_codec.h"

// A file that a save writes under a passing name and then moves into place.
class StagedFile {
public:
    virtual ~StagedFile() = default;
    // FileSystem::Rewrite for the staged file; called once.
    virtual bool Write(std::string_view bytes) = 0;
    // FileSystem::Replace from the staged file's name.
    virtual bool MoveTo(const std::wstring& to) = 0;
};

// The file operations the settings store needs, handed in by the platform.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Replace(spare, name), then the file under name to be written and moved. A platform whose
    // open file can be renamed keeps it open from here on, so that name is looked up once; what
    // is destroyed without a move stays under name.
    virtual std::unique_ptr<StagedFile> Stage(const std::wstring& spare, const std::wstring& name);
    virtual bool ReadAll(const std::wstring& path, std::string& bytes) = 0;
    // Makes bytes the file's whole content and flushes it to the disk. A file that exists under
    // this one name is written over in place, so a content of about the same size needs no
    // storage freed or found; a file that also has another name is left to that name, and a new
    // one is made.
    virtual bool Rewrite(const std::wstring& path, std::string_view bytes) = 0;
    // Makes to hold from's current content and leaves from in place (a hard link
    // where the file system has them, else a copy); an existing to is replaced.
    virtual bool Copy(const std::wstring& from, const std::wstring& to) = 0;
    // Moves from over to in one step, replacing to when it exists.
    virtual bool Replace(const std::wstring& from, const std::wstring& to) = 0;
    virtual bool Remove(const std::wstring& path) = 0;
    virtual bool Exists(const std::wstring& path) = 0;
    // The file's write time and size; a platform that cannot tell says it does not exist.
    virtual FileStamp StampOf(const std::wstring& path);
};

// The path without its extension (from the last "." on); a path without "." stays whole.
std::wstring SettingsBase(std::wstring_view path);
std::wstring BackupPathOf(std::wstring_view path);
std::wstring TempPathOf(std::wstring_view path);
std::wstring BarCachePathOf(std::wstring_view path);
std::wstring MenuCachePathOf(std::wstring_view path);

// The files a save of a settings file writes beside it; an empty name is not written.
struct SettingsFileNames {
    std::wstring backup;     // the previous content
    std::wstring temp;       // the new content until it is complete
    std::wstring barCache;   // the drawn bar
    std::wstring menuCache;  // the menu icons
};
// The active settings file's: its base (SettingsBase) followed by "-bak.ini", ".bmp" and "M.bmp";
// the temporary file its full name followed by ".new".
SettingsFileNames ActiveFileNames(std::wstring_view path);
// An exported file's, which must never reach the active file's: its full name followed by
// "-bak.ini" and ".new" ("qiko.txt-bak.ini" for "qiko.txt"), so that two files with one base keep
// apart; the cache images as the active file's (its base followed by ".bmp" and "M.bmp"), since a
// start on the exported file reads them there. A backup or cache image that would still be the active file or one of
// its names (compared as Windows compares names) is left out; the active file itself has its own names; the temporary file, which the save
// needs, takes "~" after its name until it is none of them.
SettingsFileNames ExportFileNames(std::wstring_view path, std::wstring_view activePath);

// The buffers of loads and saves, kept by a caller that loads and saves again and again (the
// running program), so that each one after the first reuses them instead of new ones.
// (The items a load replaces lend their storage to the new ones anyway: see SettingsReader.)
struct SettingsScratch {
    std::string read;     // the file's bytes
    std::string written;  // the new content
};

enum class SettingsLoad {
    Read,         // a settings file with at least one known section or option
    Empty,        // read, but empty, blank or comments only: an empty configuration
    NotOpened,    // missing or not readable: the lists are empty, the options untouched
    NotSettings,  // read, but nothing in it was recognised: the lists are empty
};

// Clears the lists and reads the file into them and the options.
SettingsLoad LoadSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                              ItemLists& lists, Options& options, const SystemTraits& traits);
SettingsLoad LoadSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                              ItemLists& lists, Options& options, const SystemTraits& traits,
                              SettingsScratch& scratch);
// What LoadSettingsFile would say, without touching any lists or options (for a
// file the user picks, before it replaces the current settings).
SettingsLoad ProbeSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path);

// A name beside the settings file for an unreadable one, which no save ever
// writes: base-unreadable-YYYYMMDD-HHMMSS.ini, with "-2", "-3" … from the second
// attempt on (when that name is taken).
std::wstring KeptAsidePathOf(std::wstring_view path, int year, int month, int day, int hour, int minute,
                             int second, int attempt);

// A name beside the settings file for a version another program wrote while this one had changes
// of its own: base-outside-YYYYMMDD-HHMMSS.ini, with "-2", "-3" … when that name is taken.
std::wstring OutsideKeptPathOf(std::wstring_view path, int year, int month, int day, int hour, int minute,
                               int second, int attempt);

// Writes the file so that an interruption at any point leaves it with its previous
// or its new content in full; the previous content becomes the backup. False when
// the new content cannot be written: the file is unchanged, and the backup holds it.
bool SaveSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                      const ItemLists& lists, const Options& options);
bool SaveSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                      const ItemLists& lists, const Options& options, SettingsScratch& scratch);
// The same with the given backup and temporary file (the active file's are ActiveFileNames);
// without a backup name the previous content is not kept.
bool SaveSettingsFile(FileSystem& fs, const AnsiCodec& ansi, const std::wstring& path,
                      const SettingsFileNames& names, const ItemLists& lists, const Options& options,
                      SettingsScratch& scratch);
// The same for content formatted already (FormatSettingsBytesInto). written, when given, receives
// the new file's stamp as this save made it, before it took the file's name: a write by another
// program after that is not taken for this one.
bool SaveSettingsBytes(FileSystem& fs, const std::wstring& path, const SettingsFileNames& names,
                       std::string_view bytes, FileStamp* written = nullptr);
