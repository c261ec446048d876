#pragma once
// The bar's geometry: where slots stand, how wide the window is, which part of the
// bar image it shows and which parts of it the window region keeps. Pure arithmetic;
// the window side lives in frm_buttons_layout.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clsItems.h"
#include "core/icon_field.h"

inline constexpr std::int32_t kSeparatorWidth = 12;
// The built-in icon of the main-menu slot.
inline constexpr std::int32_t kMainMenuIconNumber = 57;

// Height choices outside 0 ... 2 are taken as 0.
std::int32_t SettledButHId(std::int32_t butHId);
std::int32_t IconTopFor(std::int32_t butHId);
std::int32_t ButWidthFor(bool flat);

// Every size of the bar on a screen of dpi, each the 96-DPI size by Scale (core/dpi_scale.h);
// at 96 DPI exactly the sizes above.
struct BarMetrics {
    std::int32_t dpi = 96;
    std::int32_t barHeight = 20;
    std::int32_t iconTop = 2;   // y of the icon in a slot
    std::int32_t iconLeft = 2;  // x of the icon in a slot
    std::int32_t iconSize = 16;
    std::int32_t pressShift = 1;  // how far a pressed icon moves right and down
    std::int32_t butWidth = 22;
    std::int32_t separatorWidth = kSeparatorWidth;
    std::int32_t lineHeight = 1;         // the line the reduced bar leaves at the top edge
    std::int32_t surfaceHeight = 21;     // the greatest bar height: the height of every bar surface
    std::int32_t slotSurfaceWidth = 22;  // the slot-sized working surfaces
    bool operator==(const BarMetrics&) const = default;
};
BarMetrics BarMetricsFor(std::int32_t butHId, bool flat, std::int32_t dpi);

// A bar separator is a description of exactly "-" (no depth prefix on the bar).
bool IsBarSeparatorText(std::wstring_view desc);

// The left edges of a row's slots, summed once, so that finding a slot's place costs the same
// for the first slot as for the 50,000th.
class SlotTable {
public:
    // widthOf(i) is asked once for each item slot 0 ... count-1; the main-menu slot after them
    // is butWidth wide.
    SlotTable(std::int32_t count, std::int32_t butWidth,
              const std::function<std::int32_t(std::int32_t)>& widthOf);
    std::int32_t Count() const noexcept { return m_count; }
    // Sum of the widths of slots 0 ... i-1 (0 for i below 1); slots past the main-menu slot count
    // butWidth each.
    std::int32_t Left(std::int32_t i) const noexcept;
    // The whole row, the main-menu slot included.
    std::int32_t Width() const noexcept { return m_lefts.back(); }
    // The first item slot whose right edge is at or right of the row x; Count() when none is.
    std::int32_t At(std::int64_t x) const noexcept;

private:
    std::int32_t m_count;
    std::int32_t m_butWidth;
    std::vector<std::int32_t> m_lefts;  // Count() + 2 entries: every slot's left, then the row's end
};

// Slots of a row of items followed by the main-menu slot (index items.Count()).
std::int32_t SlotWidth(const clsItems& items, std::int32_t butWidth, std::int32_t i,
                       std::int32_t separatorWidth = kSeparatorWidth);

// One row's slot table, summed again only when the list or a slot width changed since it
// was last asked for. The bar keeps one for its buttons list.
class SlotTableCache {
public:
    // Valid until the next call.
    const SlotTable& Of(const clsItems& items, std::int32_t butWidth,
                        std::int32_t separatorWidth = kSeparatorWidth);
    // How many times a row was summed: the layout's work, counted without a clock.
    std::uint64_t Builds() const noexcept { return m_builds; }

private:
    std::uint64_t m_revision = 0;
    std::int32_t m_butWidth = 0;
    std::int32_t m_separatorWidth = 0;
    const clsItems* m_items = nullptr;
    std::optional<SlotTable> m_table;
    std::uint64_t m_builds = 0;
};

// Sum of the widths of slots 0 ... i-1; slots past the main-menu slot count butWidth each.
std::int32_t SlotLeft(SlotTableCache& cache, const clsItems& items, std::int32_t butWidth, std::int32_t i,
                      std::int32_t separatorWidth = kSeparatorWidth);
// Width of the whole row, the main-menu slot included.
std::int32_t RowWidth(SlotTableCache& cache, const clsItems& items, std::int32_t butWidth,
                      std::int32_t separatorWidth = kSeparatorWidth);
// The first item slot whose right edge, shifted by the scroll offset, is at or right of x;
// the main-menu slot's index when none is.
std::int32_t SlotAt(SlotTableCache& cache, const clsItems& items, std::int32_t butWidth,
                    std::int32_t scrollOffset, std::int32_t x, std::int32_t separatorWidth = kSeparatorWidth);

// Pixels between the bar's right end and the screen's right edge: the forced value when it
// is 1 or more, else room for three caption buttons and 4 pixels. The caption buttons' width is
// the system's at dpi; the forced gap and the 4 pixels are 96-DPI pixels, scaled.
std::int32_t RightGapFor(std::int32_t forcedBarRight, std::int32_t captionButtonWidth, std::int32_t dpi = 96);

// The window's horizontal placement and the part of the bar image it shows.
struct BarSpan {
    std::int32_t left = 0;
    std::int32_t width = 0;
    std::int32_t scrollOffset = 0;
    bool operator==(const BarSpan&) const = default;
};

struct ResizeInput {
    std::int32_t screenWidth = 0;
    std::int32_t left = 0;  // the window as it is now
    std::int32_t width = 0;
    std::int32_t rightGap = 0;      // RightGapFor
    std::int32_t contentWidth = 0;  // width of the row to show
    std::int32_t scrollOffset = 0;  // as it is now
    std::int32_t delta = 0;         // scroll change asked for (a slot removed: minus its width)
};
// The placement after the row changed; the window keeps the gap it has (unless that is
// implausibly wide) and shows the row's right-hand part when it is wider than the room.
// The scroll offset never leaves 0 ... row width - window width.
BarSpan ResizeSpan(const ResizeInput& in);

// The placement at the top edge: the row ends rightGap pixels left of the screen's right
// edge, or starts at 0 and shows its right-hand part when it does not fit.
BarSpan PlacedSpan(std::int32_t barWidth, std::int32_t screenWidth, std::int32_t rightGap);

// A run of x values [left, right).
struct XRange {
    std::int32_t left = 0;
    std::int32_t right = 0;
    bool operator==(const XRange&) const = default;
};
// The parts of the row that the region keeps when separators are holes: the runs of slots
// between separators, full bar height; separators before the first button stay in the
// first run. The one-pixel line below the slots is not included.
std::vector<XRange> RegionRuns(const clsItems& items, std::int32_t butWidth,
                               std::int32_t separatorWidth = kSeparatorWidth);

// Left edge of the insertion marker before slot t: the slot's left minus half a button,
// halves rounded to even.
std::int32_t MarkerLeft(std::int32_t slotLeft, std::int32_t butWidth);
// With transparent separators the marker's own region is added where a separator hole
// would hide it: 6 right of its left edge after a separator, 7 before one (the latter
// wins); nothing otherwise. t is the marker's slot, 1 ... Count + 1. The shifts are 96-DPI
// pixels, scaled to dpi.
std::optional<std::int32_t> MarkerHoleShift(const clsItems& items, std::int32_t t, std::int32_t dpi = 96);

// The x of the current templates in the template strip.
struct StripCells {
    std::int32_t normalX = 0;
    std::int32_t pressedX = 0;
    std::int32_t separatorX = 0;
    bool operator==(const StripCells&) const = default;
};
StripCells StripCellsFor(std::int32_t butHId, std::int32_t barHeight);

// The widest bar image the cache keeps: the 95 family makes no bitmap wider than 16-bit sizes,
// and a row wider than that (about 1,500 buttons) would rewrite megabytes with every save. A
// wider bar is drawn at every start.
inline constexpr std::int32_t kMaxCachedBarWidth = 32767;


// Walks the points from (x1, y1) towards (x2, y2) in steps along each axis on which the
// points differ; asks each window found (windowAt) that differs from the one at the point
// before (ask). Stops past the end point, at once when start and end are the same point, and
// at a point where no window (0) is found. Returns how many windows were asked.
int WalkRepaintPoints(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t step,
                      const std::function<std::uintptr_t(std::int32_t, std::int32_t)>& windowAt,
                      const std::function<void(std::uintptr_t)>& ask);
