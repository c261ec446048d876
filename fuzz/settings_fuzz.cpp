// Feeds arbitrary bytes to the program's own reading of a settings file (every
// encoding and line end it accepts) and to the item parser, and checks that a
// save of what was read reads back to the same items and options.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/clsItems.h"
#include "core/lists.h"
#include "core/settings_format.h"
#include "core/text_codec.h"
#include "fuzz_check.h"

namespace {

struct Reading {
    ItemLists lists;
    Options options;
    bool settings = false;
};

Reading Read(std::string_view bytes, const AnsiCodec& ansi) {
    Reading r;
    NameLists(r.lists, true);
    r.settings = ParseSettingsBytes(bytes, ansi, r.lists, r.options, SystemTraits{});
    return r;
}

// Everything a save keeps of a reading: all items in their written form and the options.
std::wstring Content(const Reading& r) { return FormatSettingsText(r.lists, r.options); }

// The same items field by field, also in what a save would drop (blanks at a text's end).
bool SameItems(const Reading& a, const Reading& b) {
    for (int l = 0; l < kListCount; ++l) {
        if (a.lists[l].Count() != b.lists[l].Count()) return false;
        for (std::int32_t i = 0; i < a.lists[l].Count(); ++i)
            if (!(a.lists[l].At(i) == b.lists[l].At(i))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Latin1Codec latin1;

    // A save of a read file reads back to the same items, and is a settings file.
    const Reading first = Read(bytes, latin1);
    const std::string saved = FormatSettingsBytes(first.lists, first.options, latin1);
    const Reading second = Read(saved, latin1);
    Check(second.settings);
    Check(Content(second) == Content(first));
    Check(FormatSettingsBytes(second.lists, second.options, latin1) == saved);
    // The bytes written item by item are the encoding of the whole wide text.
    Check(saved == EncodeSettingsText(Content(first), latin1));
    // Nothing recognised leaves nothing behind to be saved over the file.
    if (!first.settings)
        for (const clsItems& list : first.lists) Check(list.Count() == 0);

    // Decoding is total, and decoded text survives the writer's encoding.
    const std::wstring text = DecodeSettingsBytes(bytes, latin1);
    Check(DecodeSettingsBytes(EncodeSettingsText(text, latin1), latin1) == text);

    // Reading the bytes line by line gives what reading the whole decoded text gives.
    Reading whole;
    NameLists(whole.lists, true);
    whole.settings = ParseSettingsText(text, whole.lists, whole.options, SystemTraits{});
    Check(whole.settings == first.settings);
    Check(Content(whole) == Content(first));
    Check(SameItems(whole, first));

    // The item text form on its own, in both of its shapes.
    Item item = ParseItemText(text);
    Check(!item.Desc.empty());
    Check(item.Activate <= 2);
    for (bool clip : {false, true}) {
        std::wstring form = FormatItemText(item, L"[Button]", clip);
        Item back = ParseItemText(form.substr(form.find(L"\r\n") + 2));
        std::wstring again = FormatItemText(back, L"[Button]", clip);
        Check(ParseItemText(again.substr(again.find(L"\r\n") + 2)) == back);
    }

    // UTF-8 decoding is total and stable.
    std::wstring wide = FromUtf8(bytes);
    Check(FromUtf8(ToUtf8(wide)) == wide);
    return 0;
}
