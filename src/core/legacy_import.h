#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/lists.h"
#include "core/options.h"

// The per-user store older versions kept their configuration in: string values addressed by an
// application, a section and a value name. The platform answers from the registry, tests from
// a table.
class LegacySettingsReader {
public:
    virtual ~LegacySettingsReader() = default;
    // The value's text; defaultValue when the value does not exist or cannot be read.
    virtual std::wstring Read(std::wstring_view app, std::wstring_view section, std::wstring_view name,
                              std::wstring_view defaultValue) = 0;
};

// The application all of the older configuration lives under.
inline constexpr std::wstring_view kLegacyAppName = L"Qiko";

// The value name of entry n (from 1): at least two digits, "01" … "99", "100" …
std::wstring LegacyValueName(int n);

// Reads the older options into options; the ones the older versions had no value for keep theirs.
void ImportOldOptions(LegacySettingsReader& reader, Options& options);
// A stored text longer than a clipboard item holds, cut to what it holds (CutClipboardText).
struct CutLegacyText {
    int list = 0;  // kClipboardList or kClipboard2List
    std::wstring desc;
};

// Clears the six lists and fills each from its section, up to the first missing entry. The lists'
// names and headers stay as they are. Returns the texts that were cut, in list order.
std::vector<CutLegacyText> ImportOldLists(LegacySettingsReader& reader, ItemLists& lists);
// What the user is told about the cut texts: one line naming each entry by its list and
// description; empty when none was cut.
std::wstring CutTextsNotice(const std::vector<CutLegacyText>& cut, bool english);
