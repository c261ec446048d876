#pragma once
#include <string>
#include <string_view>

#include "core/lists.h"
#include "core/options.h"

// Reads settings text into the (already cleared) lists and the options.
void ParseSettingsText(std::wstring_view text, ItemLists& lists, Options& options,
                       const SystemTraits& traits);
// The whole settings file as written, CR LF line ends.
std::wstring FormatSettingsText(const ItemLists& lists, const Options& options);
// "; Qiko V1.00"
std::wstring SettingsCommentLine();
