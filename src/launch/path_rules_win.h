#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/dpi_scale.h"
#include "launch/path_rules.h"

// The real file system, environment and shell behind the path rules, for the program in
// programFolder (which shortcut targets may name through its variables).
class WinPathSystem final : public PathSystem {
public:
    explicit WinPathSystem(std::wstring programFolder = {}) : m_programFolder(std::move(programFolder)) {}
    bool Exists(const std::wstring& path) override;
    bool IsFolder(const std::wstring& path) override;
    std::wstring Environment(const std::wstring& name) override;
    std::wstring ProgramFor(const std::wstring& file, const std::wstring& folder) override;
    std::wstring StoredFileName(const std::wstring& path) override;

private:
    std::wstring m_programFolder;
};

// The path rules on the real system, for the program in programFolder.
std::wstring ExpandVariablesOnSystem(std::wstring_view text, const std::wstring& programFolder);
bool FileExistsOnSystem(const std::wstring& path, const std::wstring& folder);
bool IsRunnableOnSystem(const std::wstring& path, const std::wstring& folder,
                        const std::wstring& programFolder);
bool SplitCommandLineOnSystem(std::wstring& commandLine, std::wstring& workingFolder, std::wstring& file,
                              std::wstring& arguments, const std::wstring& programFolder);
std::wstring GetParentFolderOnSystem(const std::wstring& path);
std::wstring MakeDescriptionOnSystem(const std::wstring& commandLine, const std::wstring& programFolder);
std::wstring FindIconSourceOnSystem(const std::wstring& path, const std::wstring& folder,
                                    const std::wstring& programFolder);

// What the search for a file's program found.
struct ProgramLookup {
    std::wstring program;  // empty when there is none
    // Set when the program is the target of a shortcut the shell knows no program for: the
    // shortcut's own target, working folder and show command, which replace the item's.
    bool fromShortcut = false;
    std::wstring target;
    std::wstring workingFolder;
    std::int32_t showCommand = 0;
};
// The program the shell would open the file with, first looked for with the Windows folder as
// the current folder; a shortcut the shell knows no program for gives its target.
ProgramLookup FindExecutableFor(const std::wstring& file, const std::wstring& folder,
                                const std::wstring& programFolder);

// The icon the registry gives addresses of this kind (http or mailto); false for no address or
// no registered icon.
bool GetUrlDefaultIcon(std::wstring_view text, IconLocation& icon);

// The path exists and is a folder.
bool IsFolder(const std::wstring& path);
// The drive type of a bare drive (C: or C:\); 0 for anything else and for unknown drives.
UINT DriveTypeOf(const std::wstring& path);
// The short (8.3) form of an existing path; empty when the system gives none.
std::wstring GetShortPath(const std::wstring& path);
std::wstring GetWindowsFolder();
// Makes a folder current for a while and goes back to the folder that was current before.
class CurrentFolderChange {
public:
    // Remembers the current folder, then makes the folder current; true when both worked.
    bool To(const std::wstring& folder);
    // Goes back to the remembered folder; false when none was remembered or it failed.
    bool Back() const;

private:
    std::wstring m_remembered;
};

// The whole file as text (UTF-8 or UTF-16 with their byte-order mark, else the ANSI code page);
// false, with the system's error code, when it cannot be read.
bool ReadTextFileQuiet(const std::wstring& path, std::wstring& text, DWORD& error);
// Replaces the file's contents by the text and CR LF: in the ANSI code page when every character
// survives it, else as UTF-8 with a byte-order mark. False with the system's error code.
bool WriteTextFileQuiet(const std::wstring& text, const std::wstring& path, DWORD& error);
// The same, telling the user "Error: " and the system's reason (in English or German) when it fails.
std::wstring ReadTextFile(const std::wstring& path, bool english);
bool WriteTextFile(const std::wstring& text, const std::wstring& path, bool english);
// True when the file exists or could be created empty.
bool EnsureFileExists(const std::wstring& path);
bool CopyFileChecked(const std::wstring& source, const std::wstring& target);
bool DeleteFileChecked(const std::wstring& path);
// Both files exist and hold the same bytes; false on any read failure.
bool FilesEqual(const std::wstring& a, const std::wstring& b);
// Free space for the caller on the drive of the root folder, in kilobytes; 0 when unknown.
std::uint64_t FreeDiskSpaceKB(const std::wstring& rootFolder);

// The shell's small icons are this many pixels square at 96 DPI.
inline constexpr int kSmallShellIcon = 16;

// Replaces picture (freed when it is a surface of BmpDCs) by a new 2 cell x cell surface holding
// the file's shell icon on white at the left and its mask at the right: the small icon as the
// shell draws it at 16 pixels; at other sizes the icon the file carries at the nearest size at
// least as large (the largest there is, else), resampled smoothly, its mask cut at half cover.
// False, with picture still a white surface (or null when none could be made), when the shell
// gives no icon.
bool DrawFileIconStrip(HDC& picture, const std::wstring& path, const std::wstring& folder,
                       const std::wstring& programFolder, int cell = kSmallShellIcon);
// The file's shell icon (the one DrawFileIconStrip draws) at size x size with its alpha: from the
// shell's list of the nearest size at least as large (the largest there is, else), resampled
// smoothly where the sizes differ. Empty when the shell gives none.
ArgbPicture ReadFileIconArgb(const std::wstring& path, const std::wstring& folder,
                             const std::wstring& programFolder, int size);
