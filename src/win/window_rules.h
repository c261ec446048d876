#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Options;

// The standard window style bits, named here so that the rules need no system header.
inline constexpr std::uint32_t kWsPopup = 0x80000000u;
inline constexpr std::uint32_t kWsVisible = 0x10000000u;
inline constexpr std::uint32_t kWsDisabled = 0x08000000u;
inline constexpr std::uint32_t kWsClipSiblings = 0x04000000u;
inline constexpr std::uint32_t kWsMaximize = 0x01000000u;
inline constexpr std::uint32_t kWsCaption = 0x00C00000u;
inline constexpr std::uint32_t kWsSysMenu = 0x00080000u;
inline constexpr std::uint32_t kWsMinimizeBox = 0x00020000u;
inline constexpr std::uint32_t kWsMaximizeBox = 0x00010000u;
inline constexpr std::uint32_t kWsExToolWindow = 0x00000080u;

// Screen coordinates in device pixels; right and bottom lie just outside.
struct PixelRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int64_t Width() const { return std::int64_t{right} - left; }
    std::int64_t Height() const { return std::int64_t{bottom} - top; }
    bool operator==(const PixelRect&) const = default;
};
struct PixelPoint {
    std::int32_t x = 0, y = 0;
    bool operator==(const PixelPoint&) const = default;
};
struct ScreenSize {
    std::int32_t width = 0, height = 0;
};

// What the classifications know of one window, read by the caller in one go.
// A window that no longer exists reads as all empty.
struct WindowFacts {
    std::wstring className;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    PixelRect rect;
    bool visible = false;  // the visibility flag of the window and its parents
};

// Visible and at least one pixel wide and high.
bool IsVisibleWithArea(const WindowFacts& w);

// A game, DirectDraw surface or bare popup that covers exactly the screen (the rectangle of the
// monitor the window is on); never a system menu or dialog.
bool IsFullscreenApp(const WindowFacts& w, const PixelRect& screen);
// Class and style alone (the facts' other fields are not read) rule out IsFullscreenApp on every
// screen, so neither the rest of the window nor its screen need be asked for.
bool RulesOutFullscreenApp(const WindowFacts& w);
// No caption buttons and no system menu, and at least as wide or as high as the screen.
bool IsFullscreenWindow(const WindowFacts& w, const PixelRect& screen);
// The window covers the whole screen; another screen's window never covers it.
bool CoversScreen(const PixelRect& window, const PixelRect& screen);
// Tooltips, menus, system dialogs, captionless viewers, screen savers, fake desktops,
// invisible windows and bare popups: windows the bar must not treat as the user's program.
bool IsSpecialWindow(const WindowFacts& w);
// A system menu, or a window whose top visible ancestor is the taskbar or a Start-menu bar.
bool IsShellBarWindow(std::wstring_view className, std::wstring_view ancestorClassName);
// Judged on the top visible ancestor: no popup, not disabled, no tool window, a real class
// that is neither a tooltip nor the taskbar.
bool IsTaskWindow(const WindowFacts& ancestor);
// The desktop window itself, the shell's desktop and its icon view.
bool IsDesktopWindow(std::wstring_view className);
// The class or the title mentions video, in any case.
bool IsVideoWindow(std::wstring_view className, std::wstring_view text);

// The three points that decide whether a window is uncovered: its top-left, bottom-right and
// centre, taken on the rectangle shrunk by one pixel and limited to the window's screen.
std::array<PixelPoint, 3> UncoveredProbePoints(const PixelRect& rect, const PixelRect& screen);
// The four inner corners and the centre of a window's rectangle.
std::array<PixelPoint, 5> CoverProbePoints(const PixelRect& rect);
// Top-left position that centres a window of this size on the screen; never left of or above
// the screen, so that a window larger than the screen keeps its caption reachable.
PixelPoint CenteredOrigin(ScreenSize screen, std::int32_t width, std::int32_t height);

// One window as the maximizer compares it with the window activated before.
struct MaximizeCandidate {
    std::wstring className;
    std::wstring text;
    std::uint32_t style = 0;
    bool hasPlacement = false;  // the normal-position rectangle could be read
    std::int64_t normalWidth = 0, normalHeight = 0;
};
// True when w is a new window of the same kind as the maximized previous one and should be
// maximized like it: maximize box, same class, same first or last four title characters,
// previous maximized and w not, and the same normal size.
bool ShouldMaximizeLikePrevious(const MaximizeCandidate& w, const MaximizeCandidate& previous);

// The look of the window beside the bar's right end, as the fullscreen override judges it.
struct BesideBarFacts {
    bool videoNearby = false;    // the window there, its top ancestor or its first child mention video
    std::uint32_t style = 0;     // style of the window there
    bool fullscreen = false;     // IsFullscreenWindow of the window there
    bool desktopNearby = false;  // the window there or its top ancestor is the desktop
};
bool FullscreenBesideBar(const BesideBarFacts& facts);

// While a fullscreen window lies beside the bar, the bar is reduced to a black line; afterwards
// the configured reduction and line colour come back.
class FullscreenOverride {
public:
    // Applies a new state to the options; true when it differed from the kept one.
    bool Update(bool fullscreen, Options& options);
    bool Active() const { return m_active; }

private:
    bool m_active = false;
};

// A top-level window and its text, in Z order, as the title searches see them.
struct TitledWindow {
    std::uintptr_t id = 0;
    std::wstring text;
};
// The first window whose text is the title; otherwise the first whose text begins or ends with
// it (case-sensitive). 0 when none, and always for an empty title, which names no window.
std::uintptr_t FindByTitle(const std::vector<TitledWindow>& windows, std::wstring_view title);
// The windows whose text begins or ends with the title, at most capacity of them, in Z order.
std::vector<std::uintptr_t> CollectByTitle(const std::vector<TitledWindow>& windows, std::wstring_view title,
                                           std::size_t capacity);
// All windows whose text contains the title.
std::vector<std::uintptr_t> WindowsContainingTitle(const std::vector<TitledWindow>& windows,
                                                   std::wstring_view title);
// The first window whose text contains the title and that the snapshot does not hold; 0 when none.
std::uintptr_t FindNewByTitle(const std::vector<TitledWindow>& windows, std::wstring_view title,
                              const std::vector<std::uintptr_t>& snapshot);
