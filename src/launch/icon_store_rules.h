#pragma once
// The window-free rules of the icon files: how an icon picture is laid out in its 32 x 16 file,
// when two pictures are the same, and the names the files are given.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dib_file.h"
#include "core/dpi_scale.h"

// An icon picture as it is stored.
struct IconPicture {
    // 16 x 16 colours (0x00RRGGBB, rows top first) and mask (true: transparent); both empty for
    // no picture.
    std::vector<std::uint32_t> colours;
    std::vector<bool> transparent;
    // The 32 x 32 picture with its alpha (premultiplied); empty when the source gave none.
    ArgbPicture large;

    bool Empty() const noexcept { return colours.empty(); }
    // Both draw the same: the same mask, the same colours where it is opaque (what lies under
    // transparent pixels is never seen), and the same large picture.
    bool operator==(const IconPicture& other) const;
};

// The icon files' picture: 32 x 16, the icon in the left square, its mask in the right one.
inline constexpr int kIconFileWidth = 32;
inline constexpr int kIconFileHeight = 16;
// The companion's picture is this many pixels square.
inline constexpr int kIconCompanionSize = 32;

// A picture with 16 x 16 colours and mask (true: transparent), or none.
bool IsWholeIconPicture(const IconPicture& picture);
// The file's pixels: the colours at the left (white where transparent), the mask at the right,
// black where the icon is opaque and white where it is transparent. Empty for no whole picture.
DibPixels IconFilePixels(const IconPicture& picture);
// The picture of a 32 x 16 file's or strip's pixels (white in the mask: transparent, anything
// else opaque); nothing for other sizes.
std::optional<IconPicture> IconPictureFromFilePixels(const DibPixels& pixels);
// The 16-pixel pictures draw the same (the large ones are not compared).
bool SameSmallIcon(const IconPicture& a, const IconPicture& b);
bool SameArgbPicture(const ArgbPicture& a, const ArgbPicture& b);

// What naming an icon file asks of the system.
class IconNameSystem {
public:
    virtual ~IconNameSystem() = default;
    // The path lies on a removable drive (where asking the shell would wait for a disk).
    virtual bool OnRemovableDrive(const std::wstring& path) = 0;
    // The program the shell opens the document with; empty when there is none.
    virtual std::wstring ProgramFor(const std::wstring& document) = 0;
};

// The icon file's name for a file: named after the file itself when it is a program (or lies on
// a removable drive), else after the program that opens it when there is one.
std::wstring IconFileNameFor(const std::wstring& path, IconNameSystem& sys);
// The icon file's name made from a path or name: its file name up to the first "." (leading
// dots and blanks skipped) and ".bmp". Whatever the text, the name stays inside the icon folder
// and is a name Windows takes for a file: characters a name may not hold become "$", a device
// name (CON, COM1, ...) gets a "_", no blank or dot ends it, it is at most kIconNameStemLimit
// characters long before ".bmp", and "icon.bmp" stands for a text that leaves nothing.
std::wstring IconFileNameFromText(std::wstring_view text);
inline constexpr std::size_t kIconNameStemLimit = 100;
// The name of icon number `index` (> 0) of a file with several: "shell32.bmp" gives
// "shell32_12.bmp" for index 12; the name itself for index 0 (or below).
std::wstring IndexedIconFileName(const std::wstring& name, int index);
// The numbered names tried when the name is taken: 0 gives the name itself, 1 "notepad1.bmp",
// 2 "notepad2.bmp" ...; after a name ending in a digit a "-" comes first ("shell32-1.bmp"), so
// that no numbered name is another index's name.
std::wstring NumberedIconFileName(const std::wstring& name, int number);
// The companion's name for an icon file name: "notepad.bmp" gives "notepad.bmp.icon32". Neither
// the name nor its short 8.3 form (NOTEPA~1.ICO) matches "*.bmp", so no older version lists it
// among the icon files.
std::wstring IconCompanionName(const std::wstring& iconFile);
