#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The product's name and version as the user reads them: "Zelvorant V2.05", the minor number
// always two digits.
std::wstring VersionText(std::wstring_view product, std::int32_t major, std::int32_t minor);
// "Build " and the build number, at least three digits: "Build 007".
std::wstring BuildText(std::int32_t build);
// The same for the program as it was built.
std::wstring ProgramVersionText();
std::wstring ProgramBuildText();
