#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "core/lists.h"
#include "core/options.h"
#include "core/text_codec.h"

// Reads a settings file line by line into the (already cleared) lists and the options.
class SettingsReader {
public:
    SettingsReader(ItemLists& lists, Options& options, const SystemTraits& traits);
    // One line without its line end.
    void Line(std::wstring_view line);
    void Finish();

private:
    void FlushItem();

    ItemLists& m_lists;
    Options& m_options;
    const SystemTraits& m_traits;
    int m_current = -1;
    bool m_pending = false;
    ItemTextParser m_item;
};

// Reads settings text; lines end at LF (CR LF as written, LF alone from other editors).
void ParseSettingsText(std::wstring_view text, ItemLists& lists, Options& options,
                       const SystemTraits& traits);
// The same from the file's bytes: UTF-8 after a byte-order mark, else ANSI.
void ParseSettingsBytes(std::string_view bytes, const AnsiCodec& ansi, ItemLists& lists, Options& options,
                        const SystemTraits& traits);

// Hands the file's text to the sink in pieces, in order.
void WriteSettingsText(const ItemLists& lists, const Options& options,
                       const std::function<void(std::wstring_view)>& sink);
// The whole settings file as written, CR LF line ends.
std::wstring FormatSettingsText(const ItemLists& lists, const Options& options);
// The file's bytes: ANSI when every character survives it, else UTF-8 with the byte-order mark.
std::string FormatSettingsBytes(const ItemLists& lists, const Options& options, const AnsiCodec& ansi);
// "; Qiko V1.00"
std::wstring SettingsCommentLine();
