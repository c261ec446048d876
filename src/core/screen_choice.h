#pragma once
// Which screen the bar lies on: the user's choice as the settings keep it, and the rule that
// finds the screen for it among the screens connected now.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t Width() const noexcept { return right - left; }
    std::int32_t Height() const noexcept { return bottom - top; }
    bool Contains(std::int32_t x, std::int32_t y) const noexcept {
        return x >= left && x < right && y >= top && y < bottom;
    }
    bool operator==(const ScreenRect&) const = default;
};

// One connected screen as the system reports it.
struct MonitorFacts {
    ScreenRect rect;
    ScreenRect work;    // without the taskbar and other docked bars
    std::wstring name;  // the system's device name ("\\.\DISPLAY2"); may be empty
    bool primary = false;
    std::int32_t dpi = 96;
    bool operator==(const MonitorFacts&) const = default;
};

enum class ScreenMode : std::uint8_t { Primary, Given, UnderPointer };

// The choice as kept in the settings: empty for the primary screen, "Pointer" for the screen
// under the pointer, else the screen's number (1-based, as the options dialog shows it) and,
// after a comma, its device name: "2,\\.\DISPLAY2". The device name is what finds the screen
// again: it stays with the graphics output across restarts, re-plugging and resolution changes,
// while the number follows the order in which the screens happen to be connected. The number
// is only asked when the name is missing (a hand-written "2", a system that names no screen).
struct ScreenChoice {
    ScreenMode mode = ScreenMode::Primary;
    std::int32_t number = 0;  // Given: 1-based; 0 when only the name is known
    std::wstring device;      // Given: the device name; may be empty
    bool operator==(const ScreenChoice&) const = default;
};

inline constexpr std::wstring_view kPointerScreenValue = L"Pointer";

// Anything unreadable is the primary screen, as for a file that lacks the key.
ScreenChoice ParseScreenChoice(std::wstring_view value);
std::wstring FormatScreenChoice(const ScreenChoice& choice);

// The screens in the order they are numbered: left to right, then top to bottom, so that the
// numbers follow the desk and not the order the system enumerates them in.
std::vector<MonitorFacts> NumberedMonitors(std::vector<MonitorFacts> monitors);

// The primary screen's index: the one flagged primary, else the one holding (0, 0), else the
// first; -1 for an empty list.
std::int32_t PrimaryMonitorIndex(std::span<const MonitorFacts> monitors);

// The index of the screen a Given choice names, -1 when none connected now is it. A screen
// named by its device name is that screen or none: another screen that now has its number does
// not stand in for it.
std::int32_t GivenMonitorIndex(std::span<const MonitorFacts> monitors, const ScreenChoice& choice);

// What the bar knows when it looks for its screen.
struct ScreenQuery {
    std::optional<std::pair<std::int32_t, std::int32_t>> pointer;  // the pointer, when known
    std::wstring current;        // device name of the screen the bar lies on now; empty at start
    std::int32_t edgeHeight = 1;  // rows at a screen's top edge that count as coming in there
};

// The screen the bar belongs on (an index into monitors, -1 only for an empty list).
// Primary: the primary screen. Given: that screen while it is connected, else the primary one;
// so the bar goes back when the screen returns, as the choice itself is never changed by its
// absence. UnderPointer: the screen at whose top edge the pointer is; otherwise the bar stays
// where it is, or goes to the primary screen when its screen is gone.
std::int32_t BarMonitorIndex(std::span<const MonitorFacts> monitors, const ScreenChoice& choice,
                             const ScreenQuery& query);

// What of a window may show when nothing of it is to appear outside its own screen (rects in
// screen pixels; the result in window coordinates). Nullopt while no pixel of the window lies
// on another screen: what is off its screen then shows nowhere, and the window needs no cut.
// Otherwise its overlap with its screen, empty when it has none. A screen above the bar's would
// otherwise show the rows the reduced bar hides above its screen's top edge.
std::optional<ScreenRect> ScreenCut(const ScreenRect& window, const ScreenRect& screen,
                                    std::span<const MonitorFacts> monitors);
// The cut to hold while the window moves from before to after: in window coordinates, it keeps
// the window on its screen at either place, as a move and a region change are not shown at the
// same instant. Nullopt when neither place needs a cut.
std::optional<ScreenRect> ScreenCutWhileMoving(const ScreenRect& before, const ScreenRect& after,
                                               const ScreenRect& screen,
                                               std::span<const MonitorFacts> monitors);
