#pragma once
#include <cstdint>

// Bar height in pixels for the height choice: 20, 21 or 19; other choices give 20.
inline std::int32_t BarHeightFor(std::int32_t butHId) {
    constexpr std::int32_t kHeights[3] = {20, 21, 19};
    return butHId >= 0 && butHId <= 2 ? kHeights[butHId] : kHeights[0];
}
