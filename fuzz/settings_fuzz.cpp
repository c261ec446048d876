// Feeds arbitrary bytes to the settings reader and the item parser, and checks
// that what is written back reads back to the same content.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/clsItems.h"
#include "core/lists.h"
#include "core/settings_format.h"
#include "core/text_codec.h"

namespace {

#define Check(condition) \
    do { \
        if (!(condition)) { \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition); \
            std::abort(); \
        } \
    } while (0)

std::wstring ReadAndWrite(std::wstring_view text) {
    ItemLists lists;
    NameLists(lists, true);
    Options options;
    ParseSettingsText(text, lists, options, SystemTraits{});
    return FormatSettingsText(lists, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Latin1Codec latin1;
    std::wstring text = DecodeSettingsBytes(bytes, latin1);

    // A file the program wrote must read back to itself.
    std::wstring once = ReadAndWrite(text);
    Check(ReadAndWrite(once) == once);
    std::string encoded = EncodeSettingsText(once, latin1);
    Check(DecodeSettingsBytes(encoded, latin1) == once);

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
