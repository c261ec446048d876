#pragma once
#include <string_view>

// User-visible texts shared across the program; each exists in both languages.
enum class TextId {
    ProgramFileFilter,
    AddItemTitle,
    EditItemTitle,
    MenuWord,
    ForWord,
    AcceptWord,
    AnywayWord,
    HotkeyConflict,
    ErrorSavingIni,
    SaveFileTitle,
    IniFilesFilterName,
    ActiveIniCannotImport,
    ImportReplacesAll,
    HelpFileName,
    ProgramNotFound,
    NoLinkForFileType,
    ErrorExecuting,
    SettingsKeptAside,
    SettingsNotKeptAside,
    StartsWithEmptyLists,
    SettingsReadOnly,
    Count
};

std::wstring_view Text(TextId id, bool english);
// The text in the language chosen at start.
std::wstring_view Text(TextId id);
// The program file filter; ";*.cmd" is dropped outside the Windows NT family.
std::wstring ProgramFileFilter(bool english, bool isNT);
