#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The fields of a shortcut file that the program uses; description, hot key and item id list
// are left alone.
struct ShortcutFields {
    std::wstring target;
    std::wstring workingFolder;
    std::wstring arguments;
    std::wstring iconFile;
    int iconIndex = 0;
    int showCommand = SW_SHOWNORMAL;
};

// The system's special folders the program asks for (CSIDL values).
inline constexpr int kUserStartupFolder = 0x0007;    // CSIDL_STARTUP
inline constexpr int kCommonStartupFolder = 0x0018;  // CSIDL_COMMON_STARTUP

// Expands %NAME% references in a text; the shortcut reader is handed the program's own rule.
using TextExpander = std::function<std::wstring(std::wstring_view)>;

// The shortcut's fields as stored; nothing when the file is missing or is no shortcut.
std::optional<ShortcutFields> ReadShortcut(const std::wstring& linkFile);
// Reads the shortcut into fields (left as passed in when it cannot be read), then trims all four
// texts and expands target and working folder with expand (the system environment when null).
// True when the shortcut was read.
bool ReadShortcutExpanded(const std::wstring& linkFile, ShortcutFields& fields,
                          const TextExpander& expand = {});
// Writes a shortcut file; false, and nothing written, without a link file or a target.
bool CreateShortcut(std::wstring_view description, const std::wstring& linkFile,
                    const ShortcutFields& fields);
// Creates the shortcut as the temporary qiko.lnk and moves it to destination (a full file path),
// replacing a file of that name without a question; true when the shortcut arrived there.
bool InstallShortcut(std::wstring_view description, const std::wstring& destination,
                     const ShortcutFields& fields);
// The shell's delete (no recycle bin, no questions, no error boxes); true when the file is gone.
bool DeleteFileSilently(const std::wstring& path);
// The shell's move (also a rename; replaces without a question); true when it succeeded.
bool MoveFileSilently(const std::wstring& source, const std::wstring& destination);
// The path of a special folder; nothing when the system has no such folder.
std::optional<std::wstring> GetSpecialFolder(int folderId);
// True when the special folder holds a shortcut to target (letter case ignored); with remove
// set, every such shortcut is deleted. Unreadable shortcuts and shortcuts elsewhere stay.
bool FindShortcutTo(std::wstring_view target, int folderId, bool remove);
// The temporary shortcut file InstallShortcut writes first.
std::wstring TemporaryShortcutPath();
