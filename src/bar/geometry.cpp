/*
 * Computes the bar's measures and positions from plain numbers and the item list, without drawing
 * or touching a window. BarMetricsFor scales the basic lengths; SlotTable turns slot widths into
 * left edges, which SlotLeft, RowWidth and SlotAt read through a SlotTableCache. ResizeSpan and
 * PlacedSpan decide which part of the row the window shows, and where. A row is the items followed
 * by one more slot of button width, so index Count() is valid throughout.
 */
#include "bar/geometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "bar/bar_height.h"
#include "core/dpi_scale.h"

// Choices outside 0 to 2 count as 0, so 3 and -1 both give 0.
std::int32_t SettledButHId(std::int32_t butHId) {
    return butHId >= 0 && butHId <= 2 ? butHId : 0;
}

// The lowest bar touches the screen's top edge, so its icon moves up by one.
std::int32_t IconTopFor(std::int32_t butHId) {
    return SettledButHId(butHId) == 2 ? 1 : 2;
}

std::int32_t ButWidthFor(bool flat) {
    return flat ? 21 : 22;
}

// Each length is scaled on its own from its 96 DPI value, and a dpi below 1 counts as kBaseDpi. At
// 192 DPI a flat button of 21 becomes 42.
BarMetrics BarMetricsFor(std::int32_t butHId, bool flat, std::int32_t dpi) {
    if (dpi < 1) dpi = kBaseDpi;
    const auto s = [dpi](std::int32_t px) { return Scale(px, dpi); };
    BarMetrics m;
    m.dpi = dpi;
    m.barHeight = s(BarHeightFor(SettledButHId(butHId)));
    m.iconTop = s(IconTopFor(butHId));
    m.iconLeft = s(2);
    m.iconSize = s(kIconSize);
    m.pressShift = s(1);
    m.butWidth = s(ButWidthFor(flat));
    m.separatorWidth = s(kSeparatorWidth);
    m.lineHeight = s(1);
    m.surfaceHeight = s(21);
    // Fixed at the wider of the two button widths, so a slot surface fits both looks.
    m.slotSurfaceWidth = s(22);
    return m;
}

bool IsBarSeparatorText(std::wstring_view desc) {
    return desc == L"-";
}

// An index outside the list gets the button width, which covers the extra slot at Count().
std::int32_t SlotWidth(const clsItems& items, std::int32_t butWidth, std::int32_t i,
                       std::int32_t separatorWidth) {
    if (i >= 0 && i < items.Count() && IsBarSeparatorText(items.At(i).Desc)) return separatorWidth;
    return butWidth;
}

// Stores count + 2 edges: one per item, the extra slot's left edge and the row's end. Button,
// separator, button with widths 22 and 8 give 0, 22, 30, 52, 74. A negative count is treated as 0.
SlotTable::SlotTable(std::int32_t count, std::int32_t butWidth,
                     const std::function<std::int32_t(std::int32_t)>& widthOf)
    : m_count(std::max(count, 0)), m_butWidth(butWidth) {
    m_lefts.reserve(static_cast<std::size_t>(m_count) + 2);
    std::int32_t left = 0;
    m_lefts.push_back(left);
    for (std::int32_t i = 0; i < m_count; ++i) m_lefts.push_back(left += widthOf(i));
    m_lefts.push_back(left + butWidth);
}

std::int32_t SlotTable::Left(std::int32_t i) const noexcept {
    if (i <= 0) return 0;
    if (i <= m_count + 1) return m_lefts[static_cast<std::size_t>(i)];
    // Beyond the stored edges the row is continued in steps of one button width.
    return Width() + (i - m_count - 1) * m_butWidth;
}

// With the edges 0, 22, 30, 52, 74, x = 21 gives slot 0, x = 22 gives slot 1, and x = 52 or more
// gives 3, the extra slot. A negative x gives 0, so the result stays within 0 to m_count.
std::int32_t SlotTable::At(std::int64_t x) const noexcept {
    // Slot i ends at Left(i + 1) - 1: the first item slot whose next left edge lies right of x.
    const auto first = m_lefts.begin() + 1, last = first + m_count;
    return static_cast<std::int32_t>(std::upper_bound(first, last, x) - first);
}

// Rebuilds only when the list's address, its revision or a width differs. A rebuild replaces the
// table in place, so the returned reference must not be kept across a later call.
const SlotTable& SlotTableCache::Of(const clsItems& items, std::int32_t butWidth,
                                    std::int32_t separatorWidth) {
    if (!m_table || m_items != &items || m_revision != items.Revision() || m_butWidth != butWidth ||
        m_separatorWidth != separatorWidth) {
        m_table.emplace(items.Count(), butWidth,
                        [&](std::int32_t i) { return SlotWidth(items, butWidth, i, separatorWidth); });
        m_items = &items;
        m_revision = items.Revision();
        m_butWidth = butWidth;
        m_separatorWidth = separatorWidth;
        ++m_builds;
    }
    return *m_table;
}

std::int32_t SlotLeft(SlotTableCache& cache, const clsItems& items, std::int32_t butWidth, std::int32_t i,
                      std::int32_t separatorWidth) {
    return cache.Of(items, butWidth, separatorWidth).Left(i);
}

std::int32_t RowWidth(SlotTableCache& cache, const clsItems& items, std::int32_t butWidth,
                      std::int32_t separatorWidth) {
    return cache.Of(items, butWidth, separatorWidth).Width();
}

// Runs on every mouse move over a row of any length.
std::int32_t SlotAt(SlotTableCache& cache, const clsItems& items, std::int32_t butWidth,
                    std::int32_t scrollOffset, std::int32_t x, std::int32_t separatorWidth) {
    // Added in 64 bits so that a large x plus the offset cannot overflow.
    return cache.Of(items, butWidth, separatorWidth).At(static_cast<std::int64_t>(x) + scrollOffset);
}

// A forced value from 1 up is scaled; otherwise the gap is three caption buttons and a little air.
// The caption width is not scaled here, so it must already fit the DPI: 36 at 96 DPI gives 3 * 36
// + 4 = 112.
std::int32_t RightGapFor(std::int32_t forcedBarRight, std::int32_t captionButtonWidth, std::int32_t dpi) {
    return forcedBarRight >= 1 ? Scale(forcedBarRight, dpi) : 3 * captionButtonWidth + Scale(4, dpi);
}

// Chooses by content width w. With screen 1920 and right gap 112, w = 500 fits and lands at left
// 1308 with no scrolling; w = 2000 exceeds the screen, so the window keeps its present gap and
// scrolls.
BarSpan ResizeSpan(const ResizeInput& in) {
    const std::int32_t s = in.screenWidth, w = in.contentWidth, r = in.rightGap;
    std::int32_t gap = s - in.left - in.width;
    // A window far from the right edge has no gap worth keeping (it was never placed).
    if (gap > 500) gap = r;
    BarSpan span;
    if (w > s) {
        span.left = 0;
        span.width = s - gap;
        // A window already at full width scrolls along with the change; one that has just grown to
        // it shows the right end of the row.
        span.scrollOffset = in.width >= span.width ? in.scrollOffset + in.delta : w - span.width;
    } else if (w < s - r) {
        span.left = s - w - r;
        span.width = w;
        span.scrollOffset = 0;
    } else {
        // The row fits the screen but not beside the full right gap. With a present gap of 112, w
        // = 1850 leaves only 70, so the window is 1808 wide and scrolled by 42.
        span.left = 0;
        if (s - w >= gap) {
            span.width = w;
            span.scrollOffset = 0;
        } else {
            span.width = s - gap;
            span.scrollOffset = w - span.width;
        }
    }
    // Past row width - window width the window would show pixels right of the image.
    span.scrollOffset = std::clamp(span.scrollOffset, 0, std::max(0, w - span.width));
    return span;
}

// Places the bar without regard to its former position. A row too wide for the space shows its
// right end: 2000 on 1920 with gap 112 gives width 1808 and offset 192.
BarSpan PlacedSpan(std::int32_t barWidth, std::int32_t screenWidth, std::int32_t rightGap) {
    BarSpan span;
    if (barWidth + rightGap > screenWidth) {
        span.left = 0;
        span.width = screenWidth - rightGap;
    } else {
        span.left = screenWidth - barWidth - rightGap;
        span.width = barWidth;
    }
    span.scrollOffset = barWidth - span.width;
    return span;
}

// Returns the stretches between separators; adjacent separators make one gap. Button, separator,
// button with widths 22 and 8 give 0 to 22 and 30 to 74. The first run starts at 0 even when the
// list begins with separators.
std::vector<XRange> RegionRuns(const clsItems& items, std::int32_t butWidth, std::int32_t separatorWidth) {
    const std::int32_t count = items.Count();
    auto isSep = [&](std::int32_t i) { return i < count && IsBarSeparatorText(items.At(i).Desc); };
    std::int32_t first = 0;
    while (first < count && isSep(first)) ++first;
    std::vector<XRange> runs;
    std::int32_t runStart = 0;
    // The leading separators stand before the first run's start.
    std::int32_t left = first * separatorWidth;
    bool previousSep = false;
    for (std::int32_t i = first; i <= count; ++i) {
        const bool sep = isSep(i);
        if (i > first) {
            if (sep && !previousSep) runs.push_back({runStart, left});
            if (!sep && previousSep) runStart = left;
        }
        previousSep = sep;
        left += SlotWidth(items, butWidth, i, separatorWidth);
    }
    // The extra slot is never a separator, so the last run is always open here and the result is
    // never empty.
    runs.push_back({runStart, left});
    return runs;
}

std::int32_t MarkerLeft(std::int32_t slotLeft, std::int32_t butWidth) {
    // Half of an odd width is a half, which goes to the even neighbour.
    return static_cast<std::int32_t>(std::nearbyint(slotLeft - butWidth / 2.0));
}

std::optional<std::int32_t> MarkerHoleShift(const clsItems& items, std::int32_t t, std::int32_t dpi) {
    std::optional<std::int32_t> shift;
    auto isSep = [&](std::int32_t i) {
        return i >= 0 && i < items.Count() && IsBarSeparatorText(items.At(i).Desc);
    };
    if (isSep(t - 1)) shift = Scale(6, dpi);
    // Checked second so that a separator at t wins over one at t - 1; with neither, the result
    // stays empty.
    if (isSep(t)) shift = Scale(7, dpi);
    return shift;
}

StripCells StripCellsFor(std::int32_t butHId, std::int32_t barHeight) {
    const std::int32_t id = SettledButHId(butHId);
    return {44 * id, 44 * id + 22, 12 * barHeight - 96};
}


// Calls ask once for each run of neighbouring points in the same window, so a window met again
// after another is asked again. From x = 0 to 100 in steps of 44 it looks at 0, 44 and 88. A point
// without a window ends the walk.
int WalkRepaintPoints(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t step,
                      const std::function<std::uintptr_t(std::int32_t, std::int32_t)>& windowAt,
                      const std::function<void(std::uintptr_t)>& ask) {
    // A step below one would never reach the end point.
    step = std::max(step, 1);
    const bool alongX = x2 != x1, alongY = y2 != y1;
    std::uintptr_t previous = 0;
    int asked = 0;
    for (std::int32_t x = x1, y = y1;;) {
        const std::uintptr_t window = windowAt(x, y);
        if (window == 0) break;
        if (window != previous) {
            ask(window);
            ++asked;
        }
        previous = window;
        if (!alongX && !alongY) break;
        if (alongX) x += step;
        if (alongY) y += step;
        if (x > x2 || y > y2) break;
    }
    return asked;
}
