#pragma once
// The list editor without its window: the working copy of one item list, the list box's lines
// with their selection and current line, and every rule the dialog applies to them. The dialog
// shows what this model holds; each operation says which lines it changed, so that the list box
// is touched only there. Every operation is linear in the number of lines.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/clsItems.h"

// The lists that hold submenus (depth prefixes): the main menu and the two clipboard lists.
bool IsNestedList(int list);
// The deepest an entry may be made with the depth buttons.
inline constexpr int kMaxEditorDepth = 9;

// Which of the dialog's buttons can act now.
struct ListButtonStates {
    bool edit = false;
    bool remove = false;
    bool cut = false;  // and copy
    bool paste = false;
    bool operator==(const ListButtonStates&) const = default;
};

// Lines [first, first + removed) of the list box before an operation became lines
// [first, first + inserted) after it; nothing changed when both are 0.
struct LineChange {
    int first = 0;
    int removed = 0;
    int inserted = 0;
    bool Any() const noexcept { return removed != 0 || inserted != 0; }
    bool operator==(const LineChange&) const = default;
};

// What a text of entries (from the clipboard or a file) gave.
enum class EntriesText {
    Added,
    InvalidData,  // it holds entries of the other kind of list ("Invalid data")
    NoValidData,  // it holds no entry at all ("No valid data")
};

// What ValidateDepths found.
enum class DepthCheck { Ok, FirstNotTop, SkippedLevel };

class ListEditorModel {
public:
    // The editor of list number list (0 … 5), working on its own copy of items; line 0 is current
    // and selected.
    ListEditorModel(const clsItems& items, int list);

    int List() const noexcept { return m_list; }
    bool Nested() const noexcept { return IsNestedList(m_list); }
    int EntryCount() const noexcept { return static_cast<int>(m_items.size()); }
    // The entry lines and the empty last line, which stands for the place after the last entry.
    int LineCount() const noexcept { return EntryCount() + 1; }
    int LastLine() const noexcept { return EntryCount(); }
    const Item& Entry(int i) const { return m_items[static_cast<std::size_t>(i)]; }
    // What line i shows: the entry's description without "&"; empty for the last line.
    std::wstring LineText(int line) const;
    // The edited list, with the working list's names; the model is empty afterwards.
    clsItems TakeList();
    // A copy of the working list as it stands.
    clsItems CopyList() const;

    bool Selected(int line) const { return m_selected[static_cast<std::size_t>(line)] != 0; }
    int SelectedCount() const noexcept { return m_selectedCount; }
    // The selected lines in rising order.
    std::vector<int> SelectedLines() const;
    // -1 when there is none.
    int Current() const noexcept { return m_current; }
    // Takes the list box's selection (lines in any order; those out of range are ignored) and
    // current line.
    void SetSelection(std::span<const int> lines, int current);
    // Every line deselected, line selected and current.
    void SelectOnly(int line);

    ListButtonStates ButtonStates() const;

    // The depth prefix ("--->" repeated) of entry i's description; empty for the last line.
    std::wstring PrefixOf(int line) const;
    // The entry a new one goes in front of (the current line, the top when there is none) and the
    // depth prefix the new entry gets there.
    int AddIndex() const noexcept { return m_current < 0 ? 0 : m_current; }
    // The entry an editor edits: the current line when it is an entry line, else -1.
    int EditIndex() const noexcept { return m_current >= 0 && m_current < EntryCount() ? m_current : -1; }
    // The entry after i is deeper: i opens a submenu (the entry after the last counts as depth 0).
    bool OpensSubmenu(int i) const;

    // An entry from the item editor inserted at the current line (ListInsertAtSelection): its
    // description loses any depth prefix it brings and gets the one of the entry it goes in front of.
    LineChange AddEntry(Item item);
    // Entry i replaced; its description keeps i's depth, whatever prefix the new one brings.
    LineChange ReplaceEntry(int i, Item item);
    // A separator at the current line (the top when none) at the depth of the entry there, made
    // current and the only selected line.
    LineChange AddSeparator();
    // The selected entries removed; the line at the lowest removed index becomes current and the
    // only selected line. The removed lines, in the order they went (highest first).
    std::vector<int> DeleteSelected();
    // The selected lines one place up or down, as a block; nothing when the first (up) or the last
    // entry (down) or the empty last line is selected. The lines whose texts changed.
    LineChange MoveUp();
    LineChange MoveDown();
    // The selected entries one level deeper (deeper true) or one level up, when the rules allow it
    // (a refused change does nothing); the lines whose texts changed.
    LineChange ItemDepthChange(bool deeper);
    // The structure of a nested list: the first entry at depth 0, no level skipped. At a skip,
    // the offending line becomes current and the only selected line; line is set to it.
    DepthCheck ValidateDepths(int* line = nullptr);

    // The selected entries in text form, each followed by an empty line, their depths reduced by
    // the shallowest selected entry above them.
    std::wstring GetSelItemsAsString() const;
    // Inserts the entries of a text at the current line (the top when none), at the depth of the
    // line there; the first inserted line becomes current and selected. Nothing changes unless
    // the result is Added; change receives the inserted lines.
    EntriesText AddItemsByString(std::wstring_view text, LineChange* change = nullptr);

private:
    void InsertLines(int at, std::vector<Item>&& items);
    void Select(int line, bool on);

    int m_list = 0;
    std::wstring m_listName, m_itemName, m_sectionName;
    std::vector<Item> m_items;
    std::vector<char> m_selected;  // one per line, the last line included
    int m_selectedCount = 0;
    int m_current = -1;
};

// The entries of a text of the list editor's clipboard form, for a list of the given number, in
// order: the headers of the same kind of list are read, those of the other kind make the text
// invalid. Line ends may be CR LF, LF, CR or CR CR LF.
struct ParsedEntries {
    EntriesText result = EntriesText::NoValidData;
    std::vector<Item> items;
};
ParsedEntries ParseEntriesText(std::wstring_view text, int list);
