#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The cell sizes the program carries its built-in strips ("II", "IM", "SI", "SM") and markers
// ("T", "M") at, smallest first. The 16-pixel ones are the pictures the bar was drawn with at
// 96 DPI; the larger ones are drawn from larger artwork of the same icons, not enlarged.
inline constexpr std::array<std::int32_t, 3> kBuiltInStripCells = {16, 24, 32};

// The stored cell size to draw cells of `cell` pixels from: the smallest stored size at least
// as large, as scaling down keeps the detail that scaling up has to invent; above the largest,
// the largest. A cell below 1 pixel gets the smallest.
std::int32_t BuiltInStripCell(std::int32_t cell);

// The resource name of `base` stored for cells of `storedCell` pixels: the base alone at 16
// pixels ("II"), the size appended otherwise ("II24").
std::wstring BuiltInStripName(std::wstring_view base, std::int32_t storedCell);
