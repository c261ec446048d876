#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Icons are 16 x 16, on strips of 100 a row, the built-in ones numbered from 1.
inline constexpr std::int32_t kIconSize = 16;
inline constexpr std::int32_t kIconsPerRow = 100;
inline constexpr std::int32_t kBuiltInIconCount = 200;

// What an item's icon field asks for.
struct IconRef {
    enum class Kind { None, BuiltIn, File };
    Kind kind = Kind::None;
    std::int32_t number = 0;  // BuiltIn: the 1-based icon number
    std::wstring file;        // File: the name inside the icon folder
    bool operator==(const IconRef&) const = default;
};
// "" and "**" followed by anything but a decimal number ask for nothing; "**N" for built-in
// icon N; anything else names a file.
IconRef ParseIconField(std::wstring_view field);
// The field that asks for built-in icon N: "**N".
std::wstring BuiltInIconField(std::int32_t number);

// The folder beside the program that holds the icon files items name: "<appPath>\Icons".
std::wstring IconFolderOf(std::wstring_view appPath);
// An icon file's path inside that folder.
std::wstring IconFilePath(std::wstring_view appPath, std::wstring_view file);

// The top-left of built-in icon N (1 ... 200) in the icon strip: two rows of 100, of cells
// `cell` pixels square (the larger strips hold the same icons at the same places).
struct CellPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const CellPos&) const = default;
};
std::optional<CellPos> BuiltInIconCell(std::int32_t number, std::int32_t cell = kIconSize);

// A cached image belongs to the settings file written with it: both written within 10 seconds.
// Times in 100 ns units.
bool CacheTimeMatches(std::int64_t settingsTime, std::int64_t imageTime);
