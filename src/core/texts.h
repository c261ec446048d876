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
    ProgramNotFound,
    NoLinkForFileType,
    ErrorExecuting,
    SettingsKeptAside,
    SettingsNotKeptAside,
    StartsWithEmptyLists,
    // Follows the path of the read-only settings file.
    SettingsReadOnly,
    // Followed by the names the other program's versions are kept under, one a line.
    SettingsChangedOutsideKept,
    // The item lists' names, in list order (core/lists.h).
    ButtonsListName,
    MainMenuListName,
    AutostartListName,
    AutocloseListName,
    ClipboardListName,
    Clipboard2ListName,
    // Follows a list's name in the name of one of its items ("Main Menu Item").
    ListItemSuffix,
    // Follows a quoted /ini= value that names no usable file.
    IniValueInvalid,
    // Stands before the system's text for a failed file operation.
    ErrorPrefix,
    // The main menu's fixed entries, without their depth prefixes, and the button menu.
    MenuExecute,
    MenuClipboard,
    MenuClipboard2,
    MenuConfigure,
    MenuBarLists,
    MenuMainMenuList,
    MenuAutostartList,
    MenuAutocloseList,
    MenuClipboardList,
    MenuClipboard2List,
    MenuOptions,
    MenuExportSettings,
    MenuImportSettings,
    MenuHelp,
    MenuHelpIndex,
    MenuInfo,
    MenuExit,
    MenuAddButton,
    MenuEditButton,
    MenuRemoveButton,
    // The entry that brings back the button the last removal took off the bar; "%1" stands for
    // its description.
    MenuRestoreButton,
    // A configuration command chosen while "/noconfig" locks them.
    FunctionRestricted,
    // Follows the name of a file chosen for import that holds no settings.
    ImportNotSettings,
    // Stands before the system's reason when the help cannot be opened.
    HelpNotOpened,
    // Stands before the owner of a hotkey.
    HotkeyUsedBy,
    // Stands before the main menu list's name as the owner of its hotkey.
    HotkeyOpenMainMenuOwner,
    // The whole conflict text for a hotkey that Windows or another program holds.
    HotkeyHeldElsewhere,
    // Around the title of a window that does not take simulated input ...
    InputBlockedBefore,
    // ... ending with where the text went.
    InputBlockedAfter,
    // The options dialog: a look that needs more colours, or a later system.
    OnlyHiAndTrueColor,
    OnlyWindows2000,
    // Stands before the system's reason when a file chosen for import cannot be read.
    ImportNotRead,
    // Stands before the clipboard entries (list and description, a line each) whose texts the
    // takeover of the older configuration cut to what a clipboard item holds.
    ClipboardTextsCut,
    // The clipboard item editor's OK with a text longer than an entry holds.
    ClipboardTextTooLong,
    // The list editor: texts of entries that do not fit the list, or none at all, and nothing
    // selected to save (English in both languages, as they always were).
    ListInvalidData,
    ListNoValidData,
    ListNothingToSave,
    // OK on a menu list whose structure is broken.
    ListFirstItemNotTop,
    ListSkippedLevel,
    // Stand before the system's reason when a file of entries cannot be read or written.
    ListFileNotRead,
    ListFileNotWritten,
    // The tool tips of the list editor's tool bar, blanks included.
    ListCutTip,
    ListCopyTip,
    ListPasteTip,
    ListReadTip,
    ListSaveTip,
    // What an empty bar says about adding buttons: the balloon's title at the first start, and
    // the lines shown in it and under the main-menu slot's tooltip.
    FirstUseHintTitle,
    FirstUseHint,
    // A button whose start failed: around its name before the reason, and what to do after it.
    ButtonNotStartedBefore,
    ButtonNotStartedAfter,
    ButtonCheckCommandLine,
    Count
};

// The text in English or in German.
std::wstring_view Text(TextId id, bool english);
// The program file filter; ";*.cmd" is dropped outside the Windows NT family.
std::wstring ProgramFileFilter(bool english, bool isNT);
