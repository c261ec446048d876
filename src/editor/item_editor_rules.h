#pragma once
// The item editor's rules that need no window: what the form shows for an item, how its fields
// are completed at OK, where the result goes, and the working folder after a program is chosen.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/clsItems.h"
#include "core/item.h"

// Descriptions are cut to this many characters at OK.
inline constexpr std::size_t kMaxDescLength = 40;

// Who opened the editor, and whether for a new item or an existing one.
struct ItemEditorRequest {
    enum class Mode { Add, Edit };
    // The bar's buttons list, or a list editor's working copy of one of its lists.
    enum class Target { Bar, WorkingList };
    Mode mode = Mode::Edit;
    Target target = Target::Bar;
    std::int32_t listNumber = 0;
    // The list as the opener holds it (the bar's buttons, or the list editor's working copy);
    // only read.
    const clsItems* list = nullptr;
    // Edit: the edited item. Add: the clicked button (the new one goes after it) or the list
    // editor's current line (the new one goes there).
    std::int32_t index = 0;
    // The entry opens a submenu: the dialog shows only what such an entry uses.
    bool submenuEntry = false;
};

// What the form's controls show or hold; styleIndex -1 when no window state is selected.
struct ItemEditorFields {
    std::wstring desc;
    std::wstring path;
    std::wstring wrkDir;
    std::wstring title;
    int styleIndex = 1;
    bool forceWindowState = false;
    bool activate = false;
    std::int32_t hotkey = 0;
};

// The leading "--->" repetitions of a description.
std::wstring DepthPrefixOf(std::wstring_view desc);
// What the form shows for an item being edited: its description without the depth prefix,
// Activate 2 as on, a forced style as its state with the force box on, states beyond 3 as 3.
ItemEditorFields FieldsForItem(const Item& item);

// OK's completion of the fields, in place as the dialog writes them back: blanks trimmed; with
// the command line shown and both it and the description empty, a separator; an empty
// description made from the command line (its first 40 characters when that gives none); the
// description cut to 40 characters.
// makeDescription is the default description for a command line (empty when it gives none).
using DescriptionRule = std::function<std::wstring(const std::wstring& commandLine)>;
void CompleteFields(ItemEditorFields& fields, bool pathVisible, const DescriptionRule& makeDescription);

// The item's Style for a window state (1 when none is selected), plus 100 when forced.
std::int32_t StyleFromFields(int styleIndex, bool force);

// What the opener does with the confirmed item.
struct ItemEditorOutcome {
    Item item;
    enum class Placement { InsertAt, ReplaceAt };
    Placement placement = Placement::ReplaceAt;
    // Where: for the bar the slot after the clicked one or the edited one; for a list editor
    // its current line.
    std::int32_t index = 0;
    // The list editor's line for the item: its description without any "&".
    std::wstring listLine;
};
// The item from the completed fields and the icon reference, placed as the request says. For a
// list editor the description's own "--->" are replaced by the depth the dialog was filled with;
// for the bar the description is kept as typed.
ItemEditorOutcome FinishItem(const ItemEditorRequest& request, const std::wstring& depthPrefix,
                             const ItemEditorFields& fields, const std::wstring& icon);

// The index whose own hotkey the conflict label passes over: the edited item; none for a new one,
// which is not in the list yet.
std::int32_t ConflictSkipIndex(const ItemEditorRequest& request);

// What the system says about the working folder field before a program is chosen.
struct WorkingFolderFacts {
    // The field without a trailing "\" is what GetParentFolder gives for it expanded: a folder
    // written without its trailing "\" (or a file's folder) counts as the old program's folder.
    bool namesItsOwnParent = false;
    // The field is an existing folder.
    bool isFolder = false;
};
// The working folder after a program file was chosen to replace the command line: empty for a
// shortcut (it brings its own); the chosen file's folder when the field named the old program's
// folder or no existing folder; otherwise the field as it was.
std::wstring WorkingFolderAfterBrowse(const std::wstring& chosenName, const std::wstring& chosenFolder,
                                      const std::wstring& wrkDir, const WorkingFolderFacts& facts);

// The program icon is drawn this long after typing in the command line or working folder:
// longer for a network path, whose icon may take long to come.
inline constexpr unsigned kDrawDelayMs = 300;
inline constexpr unsigned kNetworkDrawDelayMs = 2000;
bool IsNetworkCommandLine(std::wstring_view commandLine);
unsigned DrawDelayFor(std::wstring_view commandLine);
