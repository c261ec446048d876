#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text_rules.h"

// What the command-line and path rules need to ask of the file system and the shell. The Win32
// side answers from the real system; tests answer from a table.
class PathSystem {
public:
    virtual ~PathSystem() = default;
    // The attribute query succeeds for the path (file or folder).
    virtual bool Exists(const std::wstring& path) = 0;
    // The path exists and is a folder.
    virtual bool IsFolder(const std::wstring& path) = 0;
    // The variable's value; empty when it is undefined or empty.
    virtual std::wstring Environment(const std::wstring& name) = 0;
    // The program the shell would open the file with (`FindExecutableFor`); empty when none.
    virtual std::wstring ProgramFor(const std::wstring& file, const std::wstring& folder) = 0;
    // The file's name (no folder) as stored on disk; empty when it is not found.
    virtual std::wstring StoredFileName(const std::wstring& path) = 0;
};

// ---- path text rules (no file system)

// Text after the last "."; empty when there is none.
std::wstring GetExtension(std::wstring_view path);
// Text before the last "."; the whole path when there is none.
std::wstring RemoveExtension(std::wstring_view path);
// Text after the last "\" (at most 255 characters), cut before its first "/".
std::wstring GetFileName(std::wstring_view path);
// Appends "\" unless the folder is empty or already ends with one.
void AddBackslash(std::wstring& folder);
std::wstring WithBackslash(std::wstring folder);
// Drops one trailing "\" unless the path ends with ":\".
std::wstring RemoveBackslash(std::wstring_view path);
// The first character when ":" is the second (after TrimNul), else empty.
std::wstring DriveLetterOf(std::wstring_view path);
// Ends in "." and one of pif, exe, com, bat, lnk, cmd (any case).
bool IsProgramFile(std::wstring_view path);
// Extension CMD, BAT or PIF (any case).
bool IsBatchFile(std::wstring_view path);
// An address the shell opens itself (mailto:, ftp., ftp://, www., nntp://, https://, http://).
// Not trimmed: a leading blank makes it no address.
bool IsUrl(std::wstring_view text);
// "mailto" for a mail address, "http" for any other address, empty for no address.
std::wstring UrlIconClass(std::wstring_view text);

// An icon location as the registry writes it: "file,index".
struct IconLocation {
    std::wstring file;
    std::int32_t index = 0;
    bool operator==(const IconLocation&) const = default;
};
// Without "," the whole text is the file and the index 0; else the text before the first ","
// and the leading number after it, rounded.
IconLocation ParseIconLocation(std::wstring_view value);

// ---- rules that ask the system

// How deep values may nest inside values, and how long an expanded text may become: a variable
// that refers to itself, directly or through others, still ends. The length is the longest
// environment value and command line the system takes.
inline constexpr int kExpansionDepth = 16;
inline constexpr std::size_t kExpandedLengthLimit = 32767;
// Replaces %NAME% references: QIKO by the program folder, QIKOROOT by its drive and ":\", other
// names by their environment value; unknown or empty names stay as written. An inserted value is
// searched again from its second character on, so values may refer to further variables, up to
// kExpansionDepth levels deep; a reference deeper than that, or one whose value would make the
// text longer than kExpandedLengthLimit, stays as written.
std::wstring ExpandVariables(std::wstring_view text, const std::wstring& appPath, PathSystem& sys);
// The trimmed path is not empty and exists as given or inside the folder.
bool FileExists(const std::wstring& path, const std::wstring& folder, PathSystem& sys);
// FileExists, or the shell knows a program for it.
bool IsRunnable(const std::wstring& path, const std::wstring& folder, PathSystem& sys);

// Splits a command line into the file to open and its arguments. The command line comes back
// trimmed and expanded, the working folder expanded and ending in "\" when not empty. True when
// the file was found; otherwise the file is empty.
bool SplitCommandLine(std::wstring& commandLine, std::wstring& workingFolder, std::wstring& file,
                      std::wstring& arguments, const std::wstring& appPath, PathSystem& sys);

// The path when it is a folder; else its folder (with "\" when that is how it exists); empty
// when nothing exists.
std::wstring GetParentFolder(const std::wstring& path, PathSystem& sys);
// Default description for a new item: the program's own name when the disk spells it in mixed
// case, else the typed file name with a capital letter; no extension.
std::wstring MakeDescription(const std::wstring& commandLine, PathSystem& sys);
// The file whose icon shows the item; empty for a folder or when nothing is found.
std::wstring FindIconSource(const std::wstring& path, const std::wstring& folder, PathSystem& sys);
// The file whose small icon DrawFileIconStrip asks the shell for.
std::wstring IconStripSource(const std::wstring& path, const std::wstring& folder, PathSystem& sys);
// Where the program file dialog opens for a command line: the folder of its program (the whole
// text when it does not split), a bare name first looked for as the shell would with the folder;
// empty when nothing there exists.
std::wstring BrowseStartFolder(const std::wstring& commandLine, const std::wstring& folder,
                               const std::wstring& appPath, PathSystem& sys);
