#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// One entry of an item list; fields always in this order.
struct Item {
    std::wstring Desc;
    std::wstring Path;
    std::wstring WrkDir;
    std::wstring Icon;
    std::uint8_t Activate = 0;
    std::wstring Title;
    std::int32_t Style = 0;
    std::int32_t Hotkey = 0;

    bool operator==(const Item&) const = default;
};

inline constexpr std::wstring_view kDepthPrefix = L"--->";
inline constexpr std::wstring_view kSeparatorDesc = L"-";

// Number of leading "--->" in a description.
int MenuDepth(std::wstring_view desc);
// The description without its depth prefix.
std::wstring_view MenuCaption(std::wstring_view desc);
// True when the caption (after the depth prefix) is "-".
bool IsSeparator(std::wstring_view desc);
