#pragma once
// The icon files of items: pictures stored in the "Icons" folder beside the program, one
// 32 x 16 bitmap per icon (the icon at the left, its mask at the right, white = transparent),
// and beside each one taken from a program or file a larger companion with its alpha channel,
// which the bar and the menus draw from when their cells are larger than 16 pixels.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dpi_scale.h"
// IconPicture, the names of the icon files and their companions.
#include "launch/icon_store_rules.h"

// The picture of a 32 x 16 strip surface: the icon's square at (0, 0), its mask's at (16, 0).
IconPicture IconPictureFromStrip(HDC strip);
// Draws the picture's 16-pixel icon and mask into a 32 x 16 strip surface at (0, 0).
bool DrawIconPicture(HDC strip, const IconPicture& picture);

// The icon the shell shows for the file (program, document, folder, shortcut), at 16 pixels with
// its mask and at 32 with its alpha; nothing when the shell gives none.
std::optional<IconPicture> ReadFileIcon(const std::wstring& path, const std::wstring& folder,
                                        const std::wstring& programFolder);
// The picture of icons the caller holds (a shell item's, which has no file): the small one (the
// large one when there is none) at 16 pixels with its mask, the large one at 32 with its alpha.
// Empty when neither draws.
IconPicture IconPictureFromIcons(HICON small, HICON large);
// Icon number `index` of a file holding several (a program, a library, an .icl or .ico file).
std::optional<IconPicture> ReadFileIconAt(const std::wstring& path, int index);
// The icon the shell shows for what an item's command line opens, at size x size with its alpha:
// its program's, document's or folder's, for an address the icon registered for addresses of its
// kind. Empty when the line names nothing found or the shell gives no icon.
ArgbPicture ReadItemShellIcon(const std::wstring& commandLine, const std::wstring& workingFolder,
                              const std::wstring& appPath, int size);

// The file name (no folder, ending in ".bmp") under which the icon for the file the command line
// names is stored: the program's name, or the name of the program that opens a document.
std::wstring IconFileNameFor(const std::wstring& path, const std::wstring& programFolder);

// Stores the picture in the icon folder of appPath and gives the item's icon field for it: an
// identical icon file already there is reused, otherwise the picture gets the name for the
// command line's file (numbered when that name is taken by another picture: notepad1.bmp, ...),
// with its companion beside it when it has a large picture. "**003" when the picture is empty or
// cannot be stored. iconIndex tells apart the icons of one file with several (0: its first).
std::wstring StoreIconFile(const IconPicture& picture, const std::wstring& commandLine, const std::wstring& appPath,
                           int iconIndex = 0);

// Stores many pictures in the icon folder of appPath as StoreIconFile does one, with the same
// results, reading the folder's icon files (and their companions) once for the whole batch, not
// once per picture: for a drop of many files. The folder is read at the first Store; files other
// programs add to it afterwards are not reused by this session (their names are still not taken).
class IconStoreSession {
public:
    explicit IconStoreSession(std::wstring appPath);
    IconStoreSession(const IconStoreSession&) = delete;
    IconStoreSession& operator=(const IconStoreSession&) = delete;
    std::wstring Store(const IconPicture& picture, const std::wstring& commandLine, int iconIndex = 0);

private:
    struct Stored {
        std::wstring name;
        std::optional<IconPicture> picture;
        // Read the first time a picture matching the small icon asks for it.
        bool companionRead = false;
        std::optional<ArgbPicture> companion;
    };
    const std::optional<ArgbPicture>& CompanionOf(Stored& stored);

    std::wstring m_appPath;
    bool m_read = false;
    // Sorted by name, as the folder is searched.
    std::vector<Stored> m_stored;
};

// The companion's file name for an icon file name ("notepad.bmp" gives the larger picture's
// name), which no older version lists among the icon files.
std::wstring IconCompanionName(const std::wstring& iconFile);
// The larger picture stored beside an icon file; nothing when there is none or it is damaged.
std::optional<ArgbPicture> ReadIconCompanion(const std::wstring& appPath, const std::wstring& iconFile);
// The same for the icon file at iconPath (its companion is iconPath + ".icon32").
std::optional<ArgbPicture> ReadIconCompanionAt(const std::wstring& iconPath);
// Draws the icon file at iconPath into a size x size square at (x, y) of target for a cell larger
// than 16 pixels: from its companion, resampled smoothly, when there is one. False when there is
// none (the caller then draws the 16-pixel file), the size is not above 16 or drawing failed.
bool DrawIconCompanion(HDC target, int x, int y, int size, const std::wstring& iconPath);
