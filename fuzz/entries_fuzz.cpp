// Feeds arbitrary bytes, read as a file of entries is read, to the list editor's reader of its
// clipboard and file text, for an ordinary and a clipboard list: what it reads is well formed,
// a refused text changes nothing, and entries copied out read back as themselves.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/lists.h"
#include "core/text_codec.h"
#include "editor/list_editor_rules.h"
#include "fuzz_check.h"

namespace {

void CheckList(const std::wstring& text, int list) {
    ItemLists lists;
    NameLists(lists, true);
    clsItems items = lists[static_cast<std::size_t>(list)];
    Item existing;
    existing.Desc = L"--->Existing";
    items.AddItem(existing);
    ListEditorModel model(items, list);
    model.SetSelection(std::vector<int>{0}, 0);
    LineChange change;
    const EntriesText result = model.AddItemsByString(text, &change);
    if (result != EntriesText::Added) {
        Check(model.EntryCount() == 1 && model.Entry(0) == existing);
        return;
    }
    Check(change.first == 0 && change.removed == 0 && change.inserted + 1 == model.EntryCount());
    Check(model.Current() == 0 && model.Selected(0));
    for (int i = 0; i < model.EntryCount(); ++i) {
        const Item& item = model.Entry(i);
        Check(!item.Desc.empty());
        Check(item.Activate <= 2);
        Check(item.Path.size() <= kMaxClipboardText || list < kClipboardList);
    }
    // Everything copied reads back as the same number of entries, and a second copy is the first.
    std::vector<int> all;
    for (int i = 0; i < model.EntryCount(); ++i) all.push_back(i);
    model.SetSelection(all, 0);
    const std::wstring copied = model.GetSelItemsAsString();
    const ParsedEntries again = ParseEntriesText(copied, list);
    Check(again.result == EntriesText::Added);
    // A line break read into an ordinary entry's path (its "Text=" lines) is written as it is, and
    // its lines read back on their own.
    bool breaks = false;
    for (int i = 0; i < model.EntryCount(); ++i)
        breaks |= model.Entry(i).Path.find_first_of(L"\r\n") != std::wstring::npos;
    if (!breaks || list >= kClipboardList) Check(static_cast<int>(again.items.size()) == model.EntryCount());
    ListEditorModel second(lists[static_cast<std::size_t>(list)], list);
    second.SetSelection(std::vector<int>{0}, 0);
    Check(second.AddItemsByString(copied) == EntriesText::Added);
    all.resize(static_cast<std::size_t>(second.EntryCount()));
    second.SetSelection(all, 0);
    const std::wstring copiedAgain = second.GetSelItemsAsString();
    ListEditorModel third(lists[static_cast<std::size_t>(list)], list);
    third.AddItemsByString(copiedAgain);
    all.resize(static_cast<std::size_t>(third.EntryCount()));
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    third.SetSelection(all, 0);
    Check(third.GetSelItemsAsString() == copiedAgain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Latin1Codec ansi;
    const std::wstring text =
        DecodeSettingsBytes(std::string_view(reinterpret_cast<const char*>(data), size), ansi);
    CheckList(text, kMainMenuList);
    CheckList(text, kClipboardList);
    return 0;
}
