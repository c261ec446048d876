#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lists.h"
#include "core/options.h"
#include "core/text_codec.h"

// Reads a settings file line by line into the lists and the options. The lists' items are
// replaced by what is read, each built in the storage of the one it replaces (a reload then
// needs few new buffers, each a heap call that costs more than its text); until Finish the
// lists are not read.
class SettingsReader {
public:
    SettingsReader(ItemLists& lists, Options& options, const SystemTraits& traits);
    // One line without its line end.
    void Line(std::wstring_view line);
    // The same for a line of ASCII bytes (what nearly every line of a file is).
    void AsciiLine(std::string_view line);
    // Reads the lines from p on as AsciiLine would, as long as each is of ASCII bytes and of
    // the shapes most lines have: empty, a list's or the settings' header, a field of an item.
    // Returns where the first line of another kind begins, end when there is none.
    const char* AsciiLines(const char* p, const char* end);
    void Finish();
    // False when the text held lines but none of them was a known section header
    // or option: then it is no settings file (a binary file, some other text), and
    // a save must not replace it. Blank lines and comments alone are an empty
    // configuration. A NUL character is no reason by itself: a settings file with
    // a stretch of zeros (what a crash can leave) still yields what it holds, and
    // binary files practically never hold a known header or key alone on a line.
    bool IsSettings() const { return m_recognised || !m_content; }
    // A known section header or option was read: the text holds settings, not only nothing.
    bool HoldsSettings() const { return m_recognised; }

private:
    void FlushItem();
    // A section header: a list's (list >= 0) or the settings' (-1).
    void Header(int list);

    ItemLists& m_lists;
    Options& m_options;
    const SystemTraits& m_traits;
    int m_current = -1;
    bool m_pending = false;
    bool m_recognised = false;
    bool m_content = false;
    ItemTextParser m_item;
    std::wstring m_wide;
};

// Reads settings text in place of the lists' items; CR LF, CR and LF all end a line. Returns
// SettingsReader::IsSettings.
bool ParseSettingsText(std::wstring_view text, ItemLists& lists, Options& options,
                       const SystemTraits& traits);
// The same from the file's bytes, decoded by DecodeSettingsBytes. holdsSettings, when given,
// receives SettingsReader::HoldsSettings.
bool ParseSettingsBytes(std::string_view bytes, const AnsiCodec& ansi, ItemLists& lists, Options& options,
                        const SystemTraits& traits, bool* holdsSettings = nullptr);

// Hands the file's text to the sink in pieces, in order.
void WriteSettingsText(const ItemLists& lists, const Options& options,
                       const std::function<void(std::wstring_view)>& sink);
// The whole settings file as written, CR LF line ends.
std::wstring FormatSettingsText(const ItemLists& lists, const Options& options);
// The file's bytes: ANSI when every character survives it and the bytes read back
// as ANSI, else UTF-8 with the byte-order mark.
std::string FormatSettingsBytes(const ItemLists& lists, const Options& options, const AnsiCodec& ansi);
// The same into out, whose storage is reused: a caller that keeps out saves without new buffers.
void FormatSettingsBytesInto(const ItemLists& lists, const Options& options, const AnsiCodec& ansi,
                             std::string& out);
// "; Zelvorant V1.00": the product's name and version
std::wstring SettingsCommentLine();
