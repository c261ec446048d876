#include "core/screen_choice.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/text_rules.h"

namespace {

bool SameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    return true;
}

std::wstring_view Trimmed(std::wstring_view v) {
    while (!v.empty() && (v.front() == L' ' || v.front() == L'\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == L' ' || v.back() == L'\t')) v.remove_suffix(1);
    return v;
}

}  // namespace

ScreenChoice ParseScreenChoice(std::wstring_view value) {
    value = Trimmed(value);
    ScreenChoice choice;
    if (value.empty()) return choice;
    if (SameName(value, kPointerScreenValue)) {
        choice.mode = ScreenMode::UnderPointer;
        return choice;
    }
    const std::size_t comma = value.find(L',');
    const std::wstring_view numberText = Trimmed(value.substr(0, comma));
    // Only the first comma separates. Without one, substr(0, npos) above takes the whole value as
    // the number and the name stays empty.
    const std::wstring_view name = comma == std::wstring_view::npos ? std::wstring_view{} : Trimmed(value.substr(comma + 1));
    std::int32_t number = 0;
    // A bad number does not discard the name: "x,\\.\DISPLAY2" gives number 0 with that device,
    // while "x" alone falls back to the primary screen below.
    if (!numberText.empty() && !ParseWholeStrict(numberText, number)) number = 0;
    if (number < 1) number = 0;
    if (number == 0 && name.empty()) return choice;
    choice.mode = ScreenMode::Given;
    choice.number = number;
    // The views point into the caller's text, so the name is copied for the choice to outlive it.
    choice.device.assign(name);
    return choice;
}

std::wstring FormatScreenChoice(const ScreenChoice& choice) {
    switch (choice.mode) {
        case ScreenMode::Primary:
            return {};
        case ScreenMode::UnderPointer:
            return std::wstring(kPointerScreenValue);
        case ScreenMode::Given:
            break;
    }
    // A Given choice with neither number nor name is written like the primary screen, which is
    // also how the parser reads such a value.
    if (choice.number < 1 && choice.device.empty()) return {};
    std::wstring out = choice.number >= 1 ? FormatDecimal(choice.number) : std::wstring();
    if (!choice.device.empty()) {
        // The comma is written even without a number: ",\\.\DISPLAY2" reads back as number 0 and
        // that device.
        out += L',';
        out += choice.device;
    }
    return out;
}

std::vector<MonitorFacts> NumberedMonitors(std::vector<MonitorFacts> monitors) {
    // The sort is stable, so screens sharing a top-left corner keep the order they came in.
    std::stable_sort(monitors.begin(), monitors.end(), [](const MonitorFacts& a, const MonitorFacts& b) {
        if (a.rect.left != b.rect.left) return a.rect.left < b.rect.left;
        return a.rect.top < b.rect.top;
    });
    return monitors;
}

std::int32_t PrimaryMonitorIndex(std::span<const MonitorFacts> monitors) {
    if (monitors.empty()) return -1;
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary) return static_cast<std::int32_t>(i);
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].rect.Contains(0, 0)) return static_cast<std::int32_t>(i);
    return 0;
}

std::int32_t GivenMonitorIndex(std::span<const MonitorFacts> monitors, const ScreenChoice& choice) {
    if (choice.mode != ScreenMode::Given) return -1;
    if (!choice.device.empty()) {
        for (std::size_t i = 0; i < monitors.size(); ++i)
            if (SameName(monitors[i].name, choice.device)) return static_cast<std::int32_t>(i);
        // No fallback to the number here; BarMonitorIndex turns -1 into the primary screen.
        return -1;
    }
    // Numbers count from 1: with two screens, 2 gives index 1 and 3 gives -1.
    if (choice.number >= 1 && choice.number <= static_cast<std::int32_t>(monitors.size())) return choice.number - 1;
    return -1;
}

std::int32_t BarMonitorIndex(std::span<const MonitorFacts> monitors, const ScreenChoice& choice,
                             const ScreenQuery& query) {
    const std::int32_t primary = PrimaryMonitorIndex(monitors);
    switch (choice.mode) {
        case ScreenMode::Primary:
            return primary;
        case ScreenMode::Given: {
            const std::int32_t given = GivenMonitorIndex(monitors, choice);
            return given >= 0 ? given : primary;
        }
        case ScreenMode::UnderPointer:
            break;
    }
    if (query.pointer) {
        const auto [x, y] = *query.pointer;
        // At least one row must count, or the pointer could never reach an edge. With top 0 and
        // edgeHeight 0, row 0 still matches.
        const std::int32_t edge = std::max(1, query.edgeHeight);
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            const ScreenRect& r = monitors[i].rect;
            if (r.Contains(x, y) && y < r.top + edge) return static_cast<std::int32_t>(i);
        }
    }
    // An empty name would match the first screen that has no name, so it is not looked up.
    if (!query.current.empty())
        for (std::size_t i = 0; i < monitors.size(); ++i)
            if (SameName(monitors[i].name, query.current)) return static_cast<std::int32_t>(i);
    return primary;
}

namespace {

ScreenRect Overlap(const ScreenRect& a, const ScreenRect& b) {
    ScreenRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    // Rectangles that merely touch or lie apart give the all-zero rectangle, never one with a
    // negative width or height.
    if (r.right <= r.left || r.bottom <= r.top) return {};
    return r;
}

bool IsEmpty(const ScreenRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

ScreenRect Moved(const ScreenRect& r, std::int32_t dx, std::int32_t dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The part of the window that may show, in window coordinates: all of it when no cut is needed.
ScreenRect ShownPart(const ScreenRect& window, const ScreenRect& screen,
                     std::span<const MonitorFacts> monitors) {
    const std::optional<ScreenRect> cut = ScreenCut(window, screen, monitors);
    return cut ? *cut : ScreenRect{0, 0, window.Width(), window.Height()};
}

}  // namespace

std::optional<ScreenRect> ScreenCut(const ScreenRect& window, const ScreenRect& screen,
                                    std::span<const MonitorFacts> monitors) {
    if (IsEmpty(window)) return std::nullopt;
    bool elsewhere = false;
    for (const MonitorFacts& m : monitors) {
        const ScreenRect there = Overlap(window, m.rect);
        // A part on another screen that also lies within the bar's own screen, as with mirrored
        // screens, does not force a cut.
        if (!IsEmpty(there) && !Inside(there, screen)) {
            elsewhere = true;
            break;
        }
    }
    if (!elsewhere) return std::nullopt;
    const ScreenRect own = Overlap(window, screen);
    if (IsEmpty(own)) return ScreenRect{};
    // For a window from row -20 to 10 on a screen starting at row 0, with another screen above it,
    // the overlap is rows 0 to 10, which becomes rows 20 to 30 of the window.
    return Moved(own, -window.left, -window.top);
}

std::optional<ScreenRect> ScreenCutWhileMoving(const ScreenRect& before, const ScreenRect& after,
                                               const ScreenRect& screen,
                                               std::span<const MonitorFacts> monitors) {
    if (!ScreenCut(before, screen, monitors) && !ScreenCut(after, screen, monitors)) return std::nullopt;
    // Both parts are in window coordinates and can be intersected directly. Moving a 30-row window
    // from top -20 to top 0 below another screen, rows 20 to 30 may show before and 0 to 30 after,
    // so 20 to 30 is held.
    const ScreenRect both = Overlap(ShownPart(before, screen, monitors), ShownPart(after, screen, monitors));
    return IsEmpty(both) ? ScreenRect{} : both;
}
