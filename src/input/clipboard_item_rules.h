#pragma once
// The clipboard item editor's window-free half: what its fields show for an entry, which of
// them are enabled, the key list's lines, and the entry the fields make at OK.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clsItems.h"
#include "core/item.h"
#include "input/hotkey_rules.h"
#include "input/keystroke_script.h"

// A clipboard entry's description keeps this many characters; an empty one is made from this
// many of the text.
inline constexpr std::size_t kClipboardDescLength = 40;
inline constexpr std::size_t kDescFromTextLength = 15;

// The editor's fields as shown and as read back.
struct ClipboardFields {
    std::wstring desc;  // without the depth prefix
    std::wstring text;
    bool autoPaste = false;
    // The Ctrl+V option is selected; otherwise the keystroke option (a new entry's choice).
    bool viaClipboard = false;
    std::int32_t hotkey = 0;

    bool operator==(const ClipboardFields&) const = default;
};

// A description's leading "--->" repetitions and what follows them.
struct DepthSplit {
    std::wstring prefix;
    std::wstring rest;
    bool operator==(const DepthSplit&) const = default;
};
DepthSplit SplitDepthPrefix(std::wstring_view desc);

// The fields of a stored entry: its paste mode read as the paste reads it, so a value the paste
// takes for "clipboard only" shows the box off.
ClipboardFields FieldsOfClipboardItem(const Item& item);

// The paste mode of the box and the options: 0 with the box off, 1 for the Ctrl+V option, 2 for
// the keystroke option.
std::uint8_t PasteModeOfFields(bool autoPaste, bool viaClipboard);

// The description stored at OK (without a depth prefix): a blank one is made from the start of
// the text, on one line; it is cut to kClipboardDescLength and loses any "--->" typed in front,
// as the depth is not set here. Never cut between the halves of a character.
std::wstring CompleteClipboardDesc(std::wstring_view desc, std::wstring_view text);

// The entry the fields make at OK, at the depth given.
Item ClipboardItemOfFields(const ClipboardFields& fields, std::wstring_view depthPrefix);

// The depth a new entry takes: that of the line it is inserted in front of; none past the end.
std::wstring DepthPrefixAt(const clsItems& list, std::int32_t index);

struct ClipboardEnabling {
    bool pasteOptions = false;  // the two options
    bool keyList = false;       // the key list and its insert button
    bool operator==(const ClipboardEnabling&) const = default;
};
// The options follow the box; the key list is for keystrokes only.
ClipboardEnabling EnablingOf(bool autoPaste, bool viaClipboard);

// The key list's lines, one per special key in table order, in braces as the script writes them.
std::vector<std::wstring> SpecialKeyLines(const SpecialKeyTable& keys);

// The conflict label's question for the hotkey of an entry of list listNumber, whose working copy
// is list: an edited entry (editedIndex) is skipped; a new entry is none of the list's, so no
// entry is skipped, and the main menu's hotkey still counts.
HotkeyConflictQuery ClipboardConflictQuery(std::int32_t hotkey, std::int32_t listNumber, const clsItems& list,
                                           std::optional<std::int32_t> editedIndex);
