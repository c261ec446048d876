#pragma once
// Whether the user's Windows apps are set to the dark mode, and the setting change that says
// this may have changed.
#include <cstdint>
#include <optional>
#include <string_view>

// Under the current user's key: a DWORD, 0 for dark apps, 1 (or missing) for light ones.
inline constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr wchar_t kAppsUseLightThemeValue[] = L"AppsUseLightTheme";
// The area a WM_SETTINGCHANGE names when the apps' colour mode (or accent) changed.
inline constexpr std::wstring_view kColourSetChangeArea = L"ImmersiveColorSet";

// Dark only when the value is there and 0: a system without the setting is light.
constexpr bool AppsUseDarkTheme(std::optional<std::uint32_t> appsUseLightTheme) noexcept {
    return appsUseLightTheme.has_value() && *appsUseLightTheme == 0;
}

// The area of a setting change (null when it names none) is the apps' colour mode.
bool IsColourSetChange(const wchar_t* area) noexcept;
