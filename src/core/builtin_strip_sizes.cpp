/*
 * Maps a wanted cell size to a stored one, from which the resource name is built.
 */
#include "core/builtin_strip_sizes.h"

std::int32_t BuiltInStripCell(std::int32_t cell) {
    // The first match is the smallest only because sizes ascend: 17 gives 24, 33 matches none.
    for (const std::int32_t stored : kBuiltInStripCells)
        if (stored >= cell) return stored;
    return kBuiltInStripCells.back();
}

std::wstring BuiltInStripName(std::wstring_view base, std::int32_t storedCell) {
    std::wstring name(base);
    if (storedCell != kBuiltInStripCells.front()) name += std::to_wstring(storedCell);
    return name;
}
