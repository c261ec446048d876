#include "input/clipboard_item_rules.h"

#include "core/text_rules.h"
#include "input/paste_rules.h"

namespace {

bool IsHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// The first count characters, one fewer when the cut would part a surrogate pair.
std::wstring_view FirstCharacters(std::wstring_view text, std::size_t count) {
    if (text.size() <= count) return text;
    if (count > 0 && IsHighSurrogate(text[count - 1])) --count;
    return text.substr(0, count);
}

// A menu entry is one line: each line break (CR LF as one) becomes a blank.
std::wstring OnOneLine(std::wstring_view text) {
    std::wstring line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            line += L' ';
        } else if (c == L'\t') {
            line += L' ';
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace

DepthSplit SplitDepthPrefix(std::wstring_view desc) {
    const std::size_t length = static_cast<std::size_t>(MenuDepth(desc)) * kDepthPrefix.size();
    return {std::wstring(desc.substr(0, length)), std::wstring(desc.substr(length))};
}

ClipboardFields FieldsOfClipboardItem(const Item& item) {
    ClipboardFields fields;
    fields.desc = SplitDepthPrefix(item.Desc).rest;
    fields.text = item.Path;
    fields.hotkey = item.Hotkey;
    const PasteMode mode = PasteModeOf(item.Activate);
    fields.autoPaste = mode != PasteMode::ClipboardOnly;
    fields.viaClipboard = mode == PasteMode::ViaClipboard;
    return fields;
}

std::uint8_t PasteModeOfFields(bool autoPaste, bool viaClipboard) {
    if (!autoPaste) return static_cast<std::uint8_t>(PasteMode::ClipboardOnly);
    return static_cast<std::uint8_t>(viaClipboard ? PasteMode::ViaClipboard : PasteMode::Keystrokes);
}

std::wstring CompleteClipboardDesc(std::wstring_view desc, std::wstring_view text) {
    std::wstring complete;
    if (TrimBlanks(desc).empty()) {
        // The line breaks go first, so that the characters counted are the ones the menu shows.
        complete = TrimBlanks(FirstCharacters(TrimBlanks(OnOneLine(text)), kDescFromTextLength));
    } else {
        complete = desc;
    }
    complete = std::wstring(FirstCharacters(complete, kClipboardDescLength));
    return std::wstring(MenuCaption(complete));
}

Item ClipboardItemOfFields(const ClipboardFields& fields, std::wstring_view depthPrefix) {
    Item item;
    item.Desc = std::wstring(depthPrefix) + CompleteClipboardDesc(fields.desc, fields.text);
    item.Path = fields.text;
    item.Activate = PasteModeOfFields(fields.autoPaste, fields.viaClipboard);
    item.Style = 1;
    item.Hotkey = fields.hotkey;
    return item;
}

std::wstring DepthPrefixAt(const clsItems& list, std::int32_t index) {
    if (index < 0 || index >= list.Count()) return {};
    return SplitDepthPrefix(list.At(index).Desc).prefix;
}

ClipboardEnabling EnablingOf(bool autoPaste, bool viaClipboard) {
    return {autoPaste, autoPaste && !viaClipboard};
}

std::vector<std::wstring> SpecialKeyLines(const SpecialKeyTable& keys) {
    std::vector<std::wstring> lines;
    lines.reserve(keys.Entries().size());
    for (const SpecialKey& key : keys.Entries()) lines.push_back(L"{" + key.name + L"}");
    return lines;
}

HotkeyConflictQuery ClipboardConflictQuery(std::int32_t hotkey, std::int32_t listNumber, const clsItems& list,
                                           std::optional<std::int32_t> editedIndex) {
    HotkeyConflictQuery query;
    query.hotkey = hotkey;
    query.listNumber = listNumber;
    query.list = &list;
    // -1 would stand for the main menu's own field, whose hotkey is not counted; an index past
    // the list's end skips no entry and counts it.
    query.itemIndex = editedIndex.value_or(list.Count());
    return query;
}
