#include "win/window_rules.h"

#include <algorithm>

#include "core/options.h"
#include "core/text_rules.h"

namespace {

bool Contains(std::wstring_view text, std::wstring_view part) {
    return text.find(part) != std::wstring_view::npos;
}

bool ContainsNoCase(std::wstring_view text, std::wstring_view lowerPart) {
    return Contains(ToLowerText(text), lowerPart);
}

// Menus (#32768), the desktop (#32769), dialogs (#32770) and the other system classes.
bool IsSystemClass(std::wstring_view className) {
    return className.starts_with(L"#327");
}

// The first and the last four characters; the whole text when it is shorter.
std::wstring_view FirstFour(std::wstring_view text) {
    return text.substr(0, 4);
}
std::wstring_view LastFour(std::wstring_view text) {
    // The min keeps the start from wrapping below zero: "abc" starts at 3 - 3 = 0, while 3 - 4
    // would make substr throw.
    return text.substr(text.size() - std::min<std::size_t>(4, text.size()));
}

// Limited to low ... high, computed wide so that a rectangle at the edge of the range cannot overflow.
std::int32_t LimitTo(std::int64_t value, std::int32_t low, std::int32_t high) {
    // std::clamp requires low <= high; the max guarantees it, and an empty range gives low.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, low, std::max(low, high)));
}

std::int32_t Middle(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>((std::int64_t{a} + b) / 2);
}

}  // namespace

bool IsVisibleWithArea(const WindowFacts& w) {
    return w.visible && w.rect.Width() >= 1 && w.rect.Height() >= 1;
}

namespace {

bool LooksLikeGame(const WindowFacts& w) {
    return Contains(w.className, L"MainGameWindow") ||
           (w.style & 0xFFFF0000u) == (kWsPopup | kWsVisible | kWsClipSiblings | kWsSysMenu) ||
           w.style == (kWsPopup | kWsVisible | kWsClipSiblings);
}

}  // namespace

bool IsFullscreenApp(const WindowFacts& w, const PixelRect& screen) {
    if (IsSystemClass(w.className)) return false;
    if (Contains(w.className, L"DDWnd")) return true;
    return LooksLikeGame(w) && w.rect == screen;
}

bool RulesOutFullscreenApp(const WindowFacts& w) {
    return IsSystemClass(w.className) || (!Contains(w.className, L"DDWnd") && !LooksLikeGame(w));
}

bool IsFullscreenWindow(const WindowFacts& w, const PixelRect& screen) {
    // One of these bits is enough to rule the window out.
    if (w.style & (kWsMaximizeBox | kWsMinimizeBox | kWsSysMenu)) return false;
    // One dimension is enough and the position is not looked at: 1920 x 200 counts on a 1920 x
    // 1080 screen.
    return w.rect.Width() >= screen.Width() || w.rect.Height() >= screen.Height();
}

bool CoversScreen(const PixelRect& window, const PixelRect& screen) {
    return window.left <= screen.left && window.top <= screen.top && window.right >= screen.right &&
           window.bottom >= screen.bottom;
}

bool IsSpecialWindow(const WindowFacts& w) {
    std::wstring lower = ToLowerText(w.className);
    return Contains(lower, L"tooltip") || IsSystemClass(w.className) ||
           (Contains(lower, L"viewer") && (w.style & kWsCaption) == 0) || Contains(w.className, L"DDWnd") ||
           w.className == L"FakeDesktopWClass" || w.className == L"WindowsScreenSaverClass" ||
           !IsVisibleWithArea(w) || (w.style & 0xFFF00000u) == (kWsPopup | kWsVisible | kWsClipSiblings) ||
           w.style == (kWsVisible | kWsClipSiblings | kWsCaption | kWsSysMenu | kWsMinimizeBox);
}

bool IsShellBarWindow(std::wstring_view className, std::wstring_view ancestorClassName) {
    return IsSystemClass(className) || ancestorClassName == L"BaseBar" ||
           ancestorClassName == L"Shell_TrayWnd";
}

bool IsTaskWindow(const WindowFacts& ancestor) {
    if (ancestor.style & (kWsPopup | kWsDisabled)) return false;
    // Tool windows are the ones the system itself keeps out of task lists; that bit lives in
    // the extended style, where the plain style's bit of the same value means something else
    // for every class.
    if (ancestor.exStyle & kWsExToolWindow) return false;
    // An empty class is how a vanished window reads, so it is no task.
    return !ancestor.className.empty() && !ContainsNoCase(ancestor.className, L"tooltip") &&
           ancestor.className != L"Shell_TrayWnd";
}

bool IsDesktopWindow(std::wstring_view className) {
    // #32769 is the system's own desktop window: what lies under a point when no shell
    // desktop covers the screen.
    return className.starts_with(L"Progman") || className == L"WorkerW" || className == L"SysListView32" ||
           className == L"#32769";
}

bool IsVideoWindow(std::wstring_view className, std::wstring_view text) {
    return ContainsNoCase(className, L"video") || ContainsNoCase(text, L"video");
}

std::array<PixelPoint, 3> UncoveredProbePoints(const PixelRect& rect, const PixelRect& screen) {
    const std::int32_t minX = screen.left, minY = screen.top;
    // The last pixel inside the screen; on a screen without width this falls back to minX, which
    // keeps the limits below in order.
    const std::int32_t maxX = LimitTo(std::int64_t{screen.right} - 1, minX, screen.right);
    const std::int32_t maxY = LimitTo(std::int64_t{screen.bottom} - 1, minY, screen.bottom);
    std::int32_t left = LimitTo(rect.left, minX, maxX), top = LimitTo(rect.top, minY, maxY);
    std::int32_t right = LimitTo(std::int64_t{rect.right} - 1, minX, maxX);
    std::int32_t bottom = LimitTo(std::int64_t{rect.bottom} - 1, minY, maxY);
    // The centre comes from the limited corners, so it lies in the part on the screen. A window
    // from -8,-8 to 1928,1088 on a 1920 x 1080 screen gives 0,0, then 1919,1079, then 959,539.
    return {PixelPoint{left, top}, PixelPoint{right, bottom},
            PixelPoint{Middle(left, right), Middle(top, bottom)}};
}

// Not limited to a screen, so points may lie outside it. The rectangle 100,100 to 300,200 gives
// corners up to 299,199 and the centre 200,150.
std::array<PixelPoint, 5> CoverProbePoints(const PixelRect& rect) {
    std::int32_t right = static_cast<std::int32_t>(std::int64_t{rect.right} - 1);
    std::int32_t bottom = static_cast<std::int32_t>(std::int64_t{rect.bottom} - 1);
    return {PixelPoint{rect.left, rect.top}, PixelPoint{right, rect.top}, PixelPoint{right, bottom},
            PixelPoint{rect.left, bottom},
            PixelPoint{Middle(rect.left, rect.right), Middle(rect.top, rect.bottom)}};
}

PixelPoint CenteredOrigin(ScreenSize screen, std::int32_t width, std::int32_t height) {
    // Each half is rounded down on its own: width 801 on 1920 gives 960 - 400 = 560. Width 1000 on
    // 800 gives -100, which becomes 0.
    return {std::max(0, screen.width / 2 - width / 2), std::max(0, screen.height / 2 - height / 2)};
}

bool ShouldMaximizeLikePrevious(const MaximizeCandidate& w, const MaximizeCandidate& previous) {
    // Without the empty check, two windows whose class could not be read would count as the same
    // class.
    if (!(w.style & kWsMaximizeBox) || w.className.empty() || w.className != previous.className) return false;
    // Either end may match: "Report - Editor" and "Notes - Editor" differ at the start but share
    // "itor". Two empty titles match as well.
    bool sameKindOfTitle =
        FirstFour(w.text) == FirstFour(previous.text) || LastFour(w.text) == LastFour(previous.text);
    // hasPlacement keeps two unread sizes, both 0, from passing as equal.
    return sameKindOfTitle && (previous.style & kWsMaximize) && !(w.style & kWsMaximize) && w.hasPlacement &&
           previous.hasPlacement && w.normalWidth == previous.normalWidth &&
           w.normalHeight == previous.normalHeight;
}

bool FullscreenBesideBar(const BesideBarFacts& f) {
    // A captionless video counts even beside the desktop; a merely fullscreen window does not.
    return (f.videoNearby && (f.style & kWsCaption) == 0) || (f.fullscreen && !f.desktopNearby);
}

bool FullscreenOverride::Update(bool fullscreen, Options& options) {
    // An unchanged state writes nothing, so calling this repeatedly leaves later edits to the two
    // options alone.
    if (fullscreen == m_active) return false;
    m_active = fullscreen;
    // The way back reads the Saved fields, so these must hold the configured values before the
    // override ends.
    options.AutoRed = fullscreen ? 1 : options.AutoRedSaved;
    options.LineColor = fullscreen ? 3 : options.LineColorSaved;
    return true;
}

std::uintptr_t FindByTitle(const std::vector<TitledWindow>& windows, std::wstring_view title) {
    if (title.empty()) return 0;
    // Exact matches get a pass of their own: for "Editor", a window titled just that wins over an
    // "Editor - a" above it.
    for (const auto& w : windows)
        if (w.text == title) return w.id;
    for (const auto& w : windows)
        if (BeginsOrEndsWith(w.text, title)) return w.id;
    return 0;
}

std::vector<std::uintptr_t> CollectByTitle(const std::vector<TitledWindow>& windows, std::wstring_view title,
                                           std::size_t capacity) {
    std::vector<std::uintptr_t> found;
    for (const auto& w : windows) {
        // Tested before adding, so a capacity of 0 gives an empty list.
        if (found.size() >= capacity) break;
        // An empty title is not refused here and takes every window up to the capacity.
        if (BeginsOrEndsWith(w.text, title)) found.push_back(w.id);
    }
    return found;
}

std::vector<std::uintptr_t> WindowsContainingTitle(const std::vector<TitledWindow>& windows,
                                                   std::wstring_view title) {
    // Uses the same test as FindNewByTitle, so a list taken here can serve as its snapshot.
    std::vector<std::uintptr_t> found;
    for (const auto& w : windows)
        if (Contains(w.text, title)) found.push_back(w.id);
    return found;
}

std::uintptr_t FindNewByTitle(const std::vector<TitledWindow>& windows, std::wstring_view title,
                              const std::vector<std::uintptr_t>& snapshot) {
    // Newness is judged by id alone: an older window that gained the title after the snapshot also
    // counts as new.
    for (const auto& w : windows)
        if (Contains(w.text, title) && std::find(snapshot.begin(), snapshot.end(), w.id) == snapshot.end())
            return w.id;
    return 0;
}
