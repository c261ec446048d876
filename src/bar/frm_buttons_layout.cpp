#include "bar/frm_buttons_layout.h"

#include "bar/animation_timing.h"

#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "win/process_settings.h"
#include "win/process_match.h"
#include "bar/bar_height.h"
#include "bar/frm_buttons_pictures.h"
#include "win/clsBmpDC.h"
#include "bar/frm_buttons.h"
#include "bar/frm_buttons_show_hide.h"
#include "win/gdi_draw.h"
#include "bar/geometry.h"
#include "win/dib_file_win.h"
#include "core/lists.h"
#include "core/options.h"
#include "core/program_state.h"
#include "core/settings_store.h"
#include "win/dpi.h"
#include "win/monitors.h"
#include "win/window_utils.h"

namespace {

constexpr int kSetBarPosAttempts = 10;
// Saves that try to write a bar image another program holds open, before the bar gives up.
constexpr int kCacheWriteTries = 3;

}  // namespace

// The rows below BarHeight keep the background colour, because BarRedraw copies only BarHeight
// rows into the image.
int WindowImageHeightOf(const BarMetrics& m) {
    return m.surfaceHeight + m.lineHeight;
}

void frmButtons::EnsureWindowImage(int width) {
    // A wider image than asked for is kept, but the height must match exactly. A new image starts
    // out empty, so whoever may cause one has to copy the bar into it again, as BarRedraw does.
    if (m_windowImage && m_windowImageWidth >= width && m_windowImageHeight == WindowImageHeightOf(Metrics))
        return;
    // At least the screen's width, so that a bar growing pixel by pixel does not allocate at each
    // step: a request for 300 on a 1920 screen creates 1920.
    const int newWidth = std::max({width, Screen.Width(), 1});
    if (m_windowImage) BmpDCs.DeleteBDC(m_windowImage);
    m_windowImage = BmpDCs.CreateBDC(newWidth, WindowImageHeightOf(Metrics));
    m_windowImageHeight = m_windowImage ? WindowImageHeightOf(Metrics) : 0;
    m_windowImageWidth = m_windowImage ? newWidth : 0;
    FillSolid(m_windowImage, 0, 0, m_windowImageWidth, WindowImageHeightOf(Metrics), BarBackColor);
}

// Windows of the virtual DOS machine get no paint message (they cannot take one posted).
bool frmButtons::BelongsToNtvdm(HWND wnd) const {
    if (!m_state.Sys.IsWin2000) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (pid == 0) return false;
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return false;
    wchar_t name[MAX_PATH];
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process.get(), 0, name, &size)) return false;
    return IsVdmHostName(std::wstring_view(name, size));
}

namespace {

// Last write time as one 64-bit number of 100 ns units. On failure ok is false and the result is
// 0, so ok has to be looked at first.
std::int64_t FileTimeOf(const std::wstring& path, bool& ok) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ok = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != 0;
    return (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

}  // namespace

// The bar image as a cache file; only rows 0 ... BarHeight - 1 are the bar. False when it could
// not be written.
bool frmButtons::WriteBarImage(const std::wstring& path) {
    if (BarWidth > kMaxCachedBarWidth) {
        // An image left from a narrower bar would only be read to be refused.
        DeleteFileW(path.c_str());
        return true;
    }
    const auto pixels = ReadDcPixels(hBar, 0, 0, BarWidth, BarHeight);
    return pixels && WriteCachedBitmap(path, *pixels);
}

// The slots go down first and the icons on top of them. With flat buttons only the separators are
// drawn here, and the other slots show the face colour BarCreate filled in.
void frmButtons::DrawAllSlots() {
    const std::int32_t count = m_state.Lists[kButtonList].Count();
    for (std::int32_t i = 0; i < count; ++i) {
        if (IsSeparatorItem(i))
            DrawSep(i);
        else if (!m_state.Opt.ButFlat)
            DrawEmptyButton(i);
    }
    // Index count is one past the last item: the row ends with an additional empty slot, which
    // SetRgn includes as well.
    if (!m_state.Opt.ButFlat) DrawEmptyButton(count);
    DrawBarIcons();
}

namespace {

// Works on a copy because OffsetRgn changes a region in place and the window takes over the handle
// it is given, while BarRegion must stay unshifted for the next scroll step. The result is empty
// on failure, which ApplyWindowRegion ignores.
UniqueRegion CopyShifted(HRGN region, int dx) {
    UniqueRegion copy(CreateRectRgn(0, 0, 0, 0));
    if (!copy || CombineRgn(copy.get(), region, nullptr, RGN_COPY) == ERROR) return {};
    OffsetRgn(copy.get(), dx, 0);
    return copy;
}

// Joined in pairs: adding the runs one by one to a growing region copies all of it each time,
// which a row of thousands of separators turns into minutes.
UniqueRegion JoinRegions(std::vector<UniqueRegion> parts) {
    if (parts.empty()) return {};
    // One missing part fails the whole join; a partial region would cut visible buttons out of the
    // window.
    for (const UniqueRegion& part : parts)
        if (!part) return {};
    // With five parts, step 1 joins 1 into 0 and 3 into 2, step 2 joins 2 into 0, and step 4 joins
    // 4 into 0. The result therefore always ends up in the first part.
    for (std::size_t step = 1; step < parts.size(); step *= 2)
        for (std::size_t i = 0; i + step < parts.size(); i += 2 * step) {
            if (CombineRgn(parts[i].get(), parts[i].get(), parts[i + step].get(), RGN_OR) == ERROR) return {};
            parts[i + step].reset();
        }
    return std::move(parts.front());
}

}  // namespace

// One pixel per 3 ms while the pointer rests on the edge: leftwards the window grows back to
// the screen's width, rightwards it shrinks once the row's end has come in.
void frmButtons::ScrollWhileOnEdge(bool right, std::int32_t screenWidth, std::int32_t rightmost) {
    if (m_state.Opt.ToolTip) Hide_ToolTip(BarTip);
    // Read once, so that the closing call matches the opening one even if the option changes
    // during the scroll.
    const bool lowerPriority = m_state.Opt.ProcessPrio == 1;
    if (lowerPriority) SetProcessPriority(true);
    // A second call during the loop does nothing, and timScreenWatch_Timer leaves the bar on its
    // screen while the flag is set.
    if (!m_state.BarBusy) {
        m_state.BarBusy = true;
        do {
            const DWORD begin = AnimationClockMs();
            if (right) {
                // With a row of 2000 on a 1920 screen, the row's end comes in at offset 80. From
                // there each step also takes one pixel off the window, so with a right gap of 60
                // the scroll ends at offset 140 and width 1860. The width stays at 1 or more.
                if (ScrollOffset >= BarWidth - screenWidth && BarRect.width > 1) {
                    PlaceBar(BarRect.left, BarRect.top, BarRect.width - 1, BarRect.height);
                    // PlaceBar has already read the new width back, so this is the column just
                    // uncovered; the windows beneath it are asked to repaint.
                    const int freed = BarRect.left + BarRect.width;
                    RepaintWindowsUnder(freed, Screen.top, freed, Screen.top + BarHeight - 1, 9);
                }
                ++ScrollOffset;
            } else {
                --ScrollOffset;
                if (BarRect.width < screenWidth)
                    PlaceBar(BarRect.left, BarRect.top, BarRect.width + 1, BarRect.height);
            }
            BarRedraw(true);
            WaitUntilElapsed(begin, 3);
        } while (MouseOnBorder(right) && (right ? ScrollOffset < rightmost : ScrollOffset > 0));
        m_state.BarBusy = false;
    }
    if (lowerPriority) SetProcessPriority(false);
}

// BarRedraw asks this on each pass to add or drop WS_EX_LAYERED. LineTransparent counts only
// together with AutoRed 1.
bool frmButtons::LayeredWanted() const {
    return m_state.Sys.IsWin2000 &&
           (m_state.Opt.AutoRed == 2 || (m_state.Opt.LineTransparent && m_state.Opt.AutoRed == 1));
}

// An index outside the list gives false, which covers the empty slot after the last item.
bool frmButtons::IsSeparatorItem(std::int32_t i) const {
    const clsItems& buttons = Buttons();
    return i >= 0 && i < buttons.Count() && IsBarSeparatorText(buttons.At(i).Desc);
}

std::int32_t frmButtons::ButtonWidth(std::int32_t i) const {
    return SlotWidth(Buttons(), ButWidth, i, Metrics.separatorWidth);
}

std::int32_t frmButtons::ButtonLeft(std::int32_t i) {
    return SlotLeft(m_slots, Buttons(), ButWidth, i, Metrics.separatorWidth);
}

// Inclusive: if the next slot starts at 64, the result is 63.
std::int32_t frmButtons::ButtonRight(std::int32_t i) {
    return ButtonLeft(i + 1) - 1;
}

std::int32_t frmButtons::BarContentWidth() {
    return RowWidth(m_slots, Buttons(), ButWidth, Metrics.separatorWidth);
}

std::int32_t frmButtons::ButtonAt(std::int32_t x) {
    return SlotAt(m_slots, Buttons(), ButWidth, ScrollOffset, x, Metrics.separatorWidth);
}

// Turns the window's corners into position and size, in screen coordinates. When the window cannot
// be read, the previous values stay.
void frmButtons::RefreshBarRect() {
    RECT rc;
    if (!m_wnd || !GetWindowRect(m_wnd, &rc)) return;
    BarRect = {rc.top, rc.left, rc.right - rc.left, rc.bottom - rc.top};
}

// BarRect is read back from the window instead of being set from the arguments, so it holds what
// the system really applied.
void frmButtons::PlaceBar(int left, int top, int width, int height) {
    if (!m_wnd) return;
    MoveBarWindow(left, top, width, height);
    RefreshBarRect();
}

// Leaves BarRect as it was; a caller that goes on to use it needs PlaceBar or a RefreshBarRect
// afterwards.
void frmButtons::MoveBarWindow(int left, int top, int width, int height) {
    if (!m_wnd) return;
    // Cut before the move, so that the bar does not flash up on a neighbouring screen on its way;
    // UpdateScreenCut then sets the cut for the final position.
    CutForMove(left, top, width, height);
    // The earlier value is put back rather than false, so a move nested in another one does not
    // end the outer one's mark.
    const bool wasPlacing = std::exchange(m_placing, true);
    SetWindowPos(m_wnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    m_placing = wasPlacing;
    UpdateScreenCut();
}

void frmButtons::CutForMove(int left, int top, int width, int height) {
    RECT rc;
    if (!GetWindowRect(m_wnd, &rc)) return;
    const std::optional<ScreenRect> cut = ScreenCutWhileMoving(
        {rc.left, rc.top, rc.right, rc.bottom}, {left, top, left + width, top + height}, Screen, m_monitors);
    // No cut here means leaving the region alone. Lifting an old cut is left to UpdateScreenCut,
    // once the window has arrived.
    if (cut && cut != ScreenCutApplied) ShowRegion(cut);
}

void frmButtons::UpdateScreenCut() {
    RECT rc;
    if (!m_wnd || !GetWindowRect(m_wnd, &rc)) return;
    const std::optional<ScreenRect> cut =
        ScreenCut({rc.left, rc.top, rc.right, rc.bottom}, Screen, m_monitors);
    // Unlike CutForMove, this also applies an empty cut, which removes an earlier one.
    if (cut != ScreenCutApplied) ShowRegion(cut);
}

// Sets the window region to the bar's own region, the screen cut, or the overlap of both.
// ScreenCutApplied changes only after SetWindowRgn succeeds, so a failed attempt is made again at
// the next move.
void frmButtons::ShowRegion(const std::optional<ScreenRect>& cut) {
    UniqueRegion shown;
    if (cut) {
        shown.reset(CreateRectRgn(cut->left, cut->top, cut->right, cut->bottom));
        if (shown && m_ownRegion && CombineRgn(shown.get(), shown.get(), m_ownRegion.get(), RGN_AND) == ERROR)
            return;
    } else if (m_ownRegion) {
        // A copy, because the window takes ownership of what it is given and m_ownRegion is needed
        // for later cuts.
        shown = CopyRegion(m_ownRegion.get());
    } else {
        // Neither a region of the bar's own nor a cut: the window shows whole again.
        if (!WindowRegion || SetWindowRgn(m_wnd, nullptr, TRUE)) {
            WindowRegion = nullptr;
            ScreenCutApplied = cut;
        }
        return;
    }
    if (!shown) return;
    HRGN handle = shown.release();
    // Once applied, the window owns the region and frees it when it is replaced.
    if (SetWindowRgn(m_wnd, handle, TRUE)) {
        WindowRegion = handle;
        ScreenCutApplied = cut;
    } else {
        DeleteObject(handle);
    }
}

void frmButtons::SetBarBackColor() {
    BarBackColor = MappedColor(m_state.Opt.LineColor);
    EnsureWindowImage(BarRect.width);
    // EnsureWindowImage returns early when the image already fits, so the new colour has to be
    // filled in here. This wipes the bar from the image until the next BarRedraw.
    FillSolid(m_windowImage, 0, 0, m_windowImageWidth, WindowImageHeightOf(Metrics), BarBackColor);
}

void frmButtons::SetAlphaValue(int alpha) {
    alpha = std::clamp(alpha, 0, 255);
    if (m_state.Sys.IsWin2000 && m_wnd)
        SetLayeredWindowAttributes(m_wnd, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
    // Stored even when there is no window yet: BarRedraw applies it later, and setBarPos compares
    // it to tell whether the bar is hidden.
    BarOpacity = alpha;
}

void frmButtons::ApplyWindowRegion(UniqueRegion region) {
    if (!m_wnd || !region) return;
    // Kept, so that every later move can cut it to the screen anew.
    m_ownRegion = std::move(region);
    ShowRegion(ScreenCutApplied);
}

std::int32_t frmButtons::getNewBarRight() const {
    const int captionWidth = SystemMetricForDpi(SM_CXSIZE, Dpi);
    return RightGapFor(m_state.Opt.ForcedBarRight, captionWidth, Dpi);
}

bool frmButtons::LoadCachedBar(const std::wstring& iniPath) {
    if (!hBar) return false;
    const std::wstring path = BarCachePathOf(iniPath);
    bool iniOk = false, imageOk = false;
    const std::int64_t iniTime = FileTimeOf(iniPath, iniOk);
    const std::int64_t imageTime = FileTimeOf(path, imageOk);
    // Both files must exist and their write times must fit together; otherwise the image may
    // belong to other settings and the bar is drawn anew.
    if (!iniOk || !imageOk || !CacheTimeMatches(iniTime, imageTime)) return false;
    // An image of another height was drawn for another bar height; a damaged file is refused.
    UniqueBitmap picture = LoadCachedBitmap(path, BarWidth, BarHeight);
    if (!picture) return false;
    WindowDc screen(nullptr);
    UniqueMemDc dc(CreateCompatibleDC(screen.get()));
    if (!dc) return false;
    // Declared last and so destroyed first, before the DC and the bitmap it refers to.
    SelectGuard keep(dc.get(), picture.get());
    return BitBlt(hBar, 0, 0, BarWidth, BarHeight, dc.get(), 0, 0, SRCCOPY) != 0;
}

// The order matters: the metrics give the separator width and surface height, these give BarWidth,
// and only then can the surface be made. tryCache is also an output and comes back false when the
// screen's colours have changed.
void frmButtons::BarCreate(bool& tryCache) {
    RefreshBarRect();
    m_state.Opt.ButH_id = SettledButHId(m_state.Opt.ButH_id);
    SettleMetrics();
    SetBarBackColor();
    CreateButBitmaps();
    BarWidth = BarContentWidth();
    BmpDCs.NewBarSurface(hBar, BarWidth, Metrics.surfaceHeight);
    const COLORREF face = BarFaceColor();
    FillSolid(hBar, 0, 0, BarWidth, BarHeight, face);

    const int depth = GetColorDepth();
    // A cached image holds the old colours, so a new depth or face colour rules it out and is
    // remembered for the next comparison.
    if (depth != m_state.Opt.LastBitsPerPixel ||
        static_cast<std::int32_t>(face) != m_state.Opt.LastColor3DFace) {
        m_state.Opt.LastBitsPerPixel = depth;
        m_state.Opt.LastColor3DFace = static_cast<std::int32_t>(face);
        tryCache = false;
        RequestSave();
    }
    // The width limit matches WriteBarImage, which keeps no file for a wider bar.
    const bool fromCache = tryCache && BarWidth <= kMaxCachedBarWidth && LoadCachedBar(m_state.IniPath);
    if (!fromCache) DrawAllSlots();
    if (m_state.Opt.SepColor == 4) SetRgn();
    BarBuilt = true;
    ++m_barCreates;
    // A drawn image is written to the cache with the next save.
    if (!fromCache) RequestSave();
    // The new pictures show no pressed slot. CacheImagesFit also waits for -1 before it lets the
    // bar be saved.
    PressedIndex = -1;
}

void frmButtons::ApplyOptions() {
    ButBmpCreate();
    bool tryCache = false;
    BarCreate(tryCache);
    RefreshBarRect();
    // A bar reduced to its line keeps one pixel showing at its new height.
    const bool reduced = BarRect.top < Screen.top;
    PlaceBar(BarRect.left, reduced ? Screen.top - BarHeight : BarRect.top, BarRect.width,
             reduced ? BarHeight + 1 : BarHeight);
    RepaintBar();
    BarResize(0);
    // The screen chosen may be another one now; the bar moves there at once.
    PlaceOnChosenScreen();
    SetTooltip(BarTip, m_state.Opt.ToolTip);
}

void frmButtons::BarResize(std::int32_t delta) {
    if (!m_wnd) return;
    RefreshBarRect();
    const std::int32_t s = Screen.Width();
    ScreenWidth = s;
    PendingBarRight = getNewBarRight();
    // Calculated relative to the screen's left edge, which is added back for the move: a window at
    // 2000 on a screen starting at 1920 goes in as 80.
    const BarSpan span = ResizeSpan(
        {s, BarRect.left - Screen.left, BarRect.width, PendingBarRight, BarContentWidth(), ScrollOffset, delta});
    ScrollOffset = span.scrollOffset;
    // A top above the screen means the bar is reduced to its line, and the line's rows must then
    // be part of the window.
    const int height = BarRect.top < Screen.top ? BarHeight + Metrics.lineHeight : BarHeight;
    // After the new ScrollOffset is set, because the region is shifted by it.
    SetRgn();
    MoveBarWindow(Screen.left + span.left, BarRect.top, span.width, height);
    RefreshBarRect();
    BarRedraw(true);
    AppliedBarRight = PendingBarRight;
}

// Fills the new width by repeating the old picture. From 300 to 1000, k runs from 0 to 4 and
// covers 1500 pixels, with the surplus clipped. If no surface can be made, the old one stays in
// use.
void frmButtons::HBarResize(std::int32_t newWidth) {
    if (newWidth <= 0 || BarWidth <= 0) return;
    HDC fresh = nullptr;
    BmpDCs.NewBarSurface(fresh, newWidth, Metrics.surfaceHeight);
    if (!fresh) return;
    if (hBar)
        for (std::int32_t k = 0; k <= newWidth / BarWidth + 1; ++k)
            BitBlt(fresh, k * BarWidth, 0, BarWidth, Metrics.surfaceHeight, hBar, 0, 0, SRCCOPY);
    BmpDCs.DeleteBDC(hBar);
    hBar = fresh;
    BarWidth = newWidth;
}

void frmButtons::SetBarRight() {
    if (!m_wnd) return;
    const std::int32_t s = Screen.Width();
    const std::int32_t r = getNewBarRight();
    // When row and gap need the full screen width or more, the bar has to scroll and BarResize
    // works out the visible part. Otherwise the whole row is placed left of the gap: 1500 wide
    // with a gap of 60 on a 1920 screen starts at 360.
    if (BarWidth + r >= s) {
        BarResize(0);
        RefreshBarRect();
        if (BarRect.width < s && BarRect.left == Screen.left) setBarPos();
    } else {
        RefreshBarRect();
        PlaceBar(Screen.left + s - r - BarWidth, BarRect.top, BarWidth, BarRect.height);
        // The whole row fits now; an offset left from a wider layout would show past its end.
        if (ScrollOffset != 0) {
            ScrollOffset = 0;
            BarRedraw(true);
        }
    }
    AppliedBarRight = r;
}

void frmButtons::setBarPos() {
    if (!m_wnd) return;
    BarTopY = 0;
    std::int32_t s = Screen.Width();
    const POINT probe{Screen.left + s - BarWidth, Screen.top};
    // The point may hit a child window, so the test is made on its top-level window; the bar
    // itself does not count.
    HWND top = GetAncestor(WindowFromPoint(probe), GA_ROOT);
    if (top && top != m_wnd && IsShellBarWindow(top)) {
        // A taskbar 40 pixels high along the top gives a BarTopY of 40. The overlap of at least
        // half the screen's width rules out a vertical taskbar, which touches the top edge too but
        // is far narrower.
        APPBARDATA bar{sizeof bar};
        // Only a taskbar along the top edge of the bar's screen pushes the bar down; a menu at
        // the top says nothing about a taskbar elsewhere.
        if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar) && bar.rc.top <= Screen.top && bar.rc.bottom > Screen.top &&
            std::min<LONG>(bar.rc.right, Screen.right) - std::max<LONG>(bar.rc.left, Screen.left) >= s / 2)
            BarTopY = bar.rc.bottom - Screen.top;
    }
    for (int attempt = 0; attempt < kSetBarPosAttempts; ++attempt) {
        Sleep(0);
        s = Screen.Width();
        RefreshBarRect();
        const BarSpan span = PlacedSpan(BarWidth, s, getNewBarRight());
        const bool hidden = m_state.Opt.AutoRed == 1 || (m_state.Opt.AutoRed == 2 && m_state.Sys.IsWin2000 &&
                                                         BarOpacity == kAlphaOfTransparency[3]);
        if (hidden) {
            // Parked above the screen so that only the line shows: with a bar of 24 and a line of
            // 1, the window covers rows -24 to 0 and just row 0 is visible.
            PlaceBar(Screen.left + span.left, Screen.top - BarHeight, span.width, BarHeight + Metrics.lineHeight);
            if (m_state.Opt.LineTransparent) SetAlphaValue(kAlphaOfTransparency[3]);
        } else {
            PlaceBar(Screen.left + span.left, Screen.top + BarTopY, span.width, BarHeight);
        }
        ScrollOffset = span.scrollOffset;
        BarRedraw(true);
        // A resolution change still settling: the screen is read again until it holds still.
        RefreshScreenRect();
        // An unchanged width means the position was calculated for the screen as it is now.
        if (Screen.Width() == s) break;
    }
}

void frmButtons::SetRgn() {
    if (!m_wnd) return;
    // The left edge of the slot after the additional empty one, and so the end of the whole row.
    const std::int32_t end = ButtonLeft(m_state.Lists[kButtonList].Count() + 1);
    UniqueRegion region;
    if (m_state.Opt.SepColor == 4) {
        std::vector<UniqueRegion> parts;
        // The line of the reduced bar stays whole under the holes.
        parts.emplace_back(CreateRectRgn(0, BarHeight, end, BarHeight + Metrics.lineHeight));
        // Each run becomes a full-height rectangle; what lies between the runs stays outside the
        // region, so the windows behind show through.
        for (const XRange& run : RegionRuns(m_state.Lists[kButtonList], ButWidth, Metrics.separatorWidth))
            parts.emplace_back(CreateRectRgn(run.left, 0, run.right, BarHeight));
        region = JoinRegions(std::move(parts));
    } else if (m_ownRegion) {
        // A region set earlier still has its holes after SepColor changes, so a plain rectangle
        // over the whole row replaces it.
        region.reset(CreateRectRgn(0, 0, end, BarHeight + Metrics.lineHeight));
    } else {
        return;
    }
    if (!region) return;
    // BarRegion is kept in row coordinates and only the applied copy is shifted: at offset 80, a
    // hole at 500 in the row lies at 420 in the window.
    UniqueRegion applied = CopyShifted(region.get(), -ScrollOffset);
    BarRegion = std::move(region);
    ApplyWindowRegion(std::move(applied));
}

// Has to follow any change of ScrollOffset, bar width or hBar, since painting reads only the
// window image. With refresh false the image is updated without asking for a repaint.
void frmButtons::BarRedraw(bool refresh) {
    if (!m_wnd) return;
    EnsureWindowImage(BarRect.width);
    if (hBar && m_windowImage)
        BitBlt(m_windowImage, 0, 0, BarRect.width, BarHeight, hBar, ScrollOffset, 0, SRCCOPY);
    // The holes belong to the row and must move with it on each scroll step.
    if (m_state.Opt.SepColor == 4 && BarRegion) {
        ApplyWindowRegion(CopyShifted(BarRegion.get(), -ScrollOffset));
        const int below = Screen.top + WindowImageHeightOf(Metrics);
        RepaintWindowsUnder(BarRect.left, below, BarRect.left + BarRect.width, below, 8 * ButWidth);
    }
    const LONG_PTR ex = GetWindowLongPtrW(m_wnd, GWL_EXSTYLE);
    if (LayeredWanted()) {
        // The style comes first: the alpha value can be set only on a window that is already
        // layered, and a newly layered one stays invisible until it is set.
        if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrW(m_wnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        SetLayeredWindowAttributes(m_wnd, 0, static_cast<BYTE>(BarOpacity), LWA_ALPHA);
    } else if (ex & WS_EX_LAYERED) {
        SetWindowLongPtrW(m_wnd, GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    }
    if (refresh) RepaintBar();
}

bool frmButtons::MouseOnBorder(bool right) const {
    POINT pt;
    if (!GetCursorPos(&pt)) return false;
    // Only the column counts, at any height. The right bound is exclusive, so on a screen from 0
    // to 1920 the edge is 1919.
    return pt.x == (right ? Screen.right - 1 : Screen.left);
}

bool frmButtons::MouseOnBar() const {
    POINT pt;
    if (!GetCursorPos(&pt)) return false;
    // Only on the bar's own screen: a screen above or beside it is not the bar's right gap.
    return pt.x >= BarRect.left && pt.x < Screen.right && pt.y >= Screen.top &&
           pt.y - Screen.top <= BarRect.height;
}

int frmButtons::RepaintWindowsUnder(int x1, int y1, int x2, int y2, int step) const {
    return WalkRepaintPoints(
        x1, y1, x2, y2, step,
        [](std::int32_t x, std::int32_t y) {
            return reinterpret_cast<std::uintptr_t>(WindowFromPoint({x, y}));
        },
        [this](std::uintptr_t id) {
            HWND wnd = reinterpret_cast<HWND>(id);
            // A wParam of 1 asks for the entire frame to be repainted.
            PostMessageW(wnd, WM_NCPAINT, 1, 0);
            if (!BelongsToNtvdm(wnd)) PostMessageW(wnd, WM_PAINT, 0, 0);
            // Gives the window time to handle its messages, at the cost of at least a millisecond
            // per window reached.
            Sleep(1);
        });
}

void frmButtons::BarMoveLeftRight() {
    if (!m_wnd) return;
    // Held until the method returns, so it also covers the 3 ms steps in ScrollWhileOnEdge.
    OneMsTimerResolution resolution;
    Sleep(20);
    RefreshBarRect();
    const std::int32_t s = Screen.Width();
    if (BarWidth > BarRect.width && MouseOnBorder(false) && ScrollOffset >= 1) ScrollWhileOnEdge(false, s, 0);
    // Scrolling stops where the row's right end meets the right gap; an offset already past
    // that (a gap that shrank) is not pushed further.
    const std::int32_t rightmost = AppliedBarRight - s + BarWidth;
    // When the row fits, the limit is negative, for example 60 - 1920 + 1500 = -360, and no scroll
    // starts.
    if (MouseOnBorder(true) && ScrollOffset < rightmost) ScrollWhileOnEdge(true, s, rightmost);
}

// For an image of 1920 by 30 and an area of 2000 by 40, this copies 1920 by 30, then fills 80 by
// 40 on the right and 1920 by 10 below. The corner belongs to the right strip, so no pixel is
// filled twice.
void frmButtons::PaintBar(HDC dc, const RECT& area) const {
    const int right = std::min<int>(area.right, m_windowImageWidth);
    const int bottom = std::min<int>(area.bottom, m_windowImageHeight);
    if (m_windowImage && right > area.left && bottom > area.top)
        BitBlt(dc, area.left, area.top, right - area.left, bottom - area.top, m_windowImage, area.left,
               area.top, SRCCOPY);
    // Beyond the image: the background, as an empty window would show it.
    if (!m_windowImage) {
        FillSolid(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, BarBackColor);
        return;
    }
    if (area.right > right)
        FillSolid(dc, right, area.top, area.right - right, area.bottom - area.top, BarBackColor);
    if (area.bottom > bottom)
        FillSolid(dc, area.left, bottom, right - area.left, area.bottom - bottom, BarBackColor);
}

void frmButtons::OnDisplayChange() {
    // MoveToScreen stores the screen's height here; zero, which no screen has, discards it.
    LastScreenHeight = 0;
    TimPosSetFast();
}

// The pictures are made before BarCreate draws with them, and BarResize follows because the row's
// width may have changed.
void frmButtons::RebuildAllPictures() {
    CreateBitmapHDCs();
    LoadAllResBMPs();
    ButBmpCreate();
    // False makes BarCreate draw every slot instead of loading the cached image.
    bool tryCache = false;
    BarCreate(tryCache);
    BarResize(0);
}

void frmButtons::ApplyDpi(int dpi) {
    if (dpi < 1) dpi = SystemDpi();
    if (dpi == Dpi) return;
    // Stored before the test below, so that the first build already uses it. An unchanged DPI has
    // returned above without a rebuild.
    Dpi = dpi;
    // Not built yet: the first show builds it at this DPI.
    if (!BarBuilt || !m_wnd) return;
    SettleMetrics();
    RebuildAllPictures();
    setBarPos();
    // The menu font, the entries and their icons follow the screen as well.
    m_host.MenusOutdated();
}

void frmButtons::OnNonClientMetricsChange() {
    // The caption buttons may have changed width, and with them the right gap.
    if (BarBuilt) SetBarRight();
    MetricsChanged = true;
    TimPosSetFast();
}

bool frmButtons::CacheImagesFit() const {
    // A pressed slot, a hidden window or a 16-colour screen would be cached as it looks now.
    return m_wnd && IsWindowVisible(m_wnd) && !m_state.Exiting && PressedIndex == -1 && GetColorDepth() > 4;
}

bool frmButtons::WriteCacheImages(const std::wstring& barPath) {
    m_cacheImagesOwed = !CacheImagesFit();
    if (m_cacheImagesOwed) return false;
    if (BarBuilt && hBar && BarWidth > 0 && !WriteBarImage(barPath)) {
        // The old image was held open elsewhere (a viewer, a scanner) and may still lie beside
        // the new settings. A later save writes both again; an image that stays locked costs a
        // few rewrites of the settings, not one every timer tick.
        m_cacheImagesOwed = ++m_cacheWriteFailures < kCacheWriteTries;
    } else {
        m_cacheWriteFailures = 0;
    }
    return true;
}

void frmButtons::RefreshMonitors() {
    // Replaces the whole list, so a pointer that SelectScreen returned earlier is no longer valid.
    m_monitors = EnumerateMonitors();
}

// Changes Screen and ScreenDevice but does not move the window; MoveToScreen does that. Null means
// no screen was found, and both stay as they were. The result points into m_monitors.
const MonitorFacts* frmButtons::SelectScreen(std::optional<POINT> pointer) {
    ScreenQuery query;
    if (pointer) query.pointer = std::pair<std::int32_t, std::int32_t>{pointer->x, pointer->y};
    query.current = ScreenDevice;
    query.edgeHeight = Metrics.lineHeight;
    const std::int32_t index = BarMonitorIndex(m_monitors, ParseScreenChoice(m_state.Opt.BarScreen), query);
    if (index < 0) return nullptr;
    const MonitorFacts& chosen = m_monitors[static_cast<std::size_t>(index)];
    Screen = chosen.rect;
    ScreenDevice = chosen.name;
    return &chosen;
}

void frmButtons::MoveToScreen(const MonitorFacts& screen) {
    Screen = screen.rect;
    ScreenDevice = screen.name;
    LastScreenHeight = Screen.Height();
    if (!BarBuilt || !m_wnd) return;
    // A different DPI needs new pictures, and ApplyDpi finishes by placing the bar, so the two
    // steps below would be repeated work.
    if (screen.dpi != Dpi) {
        // Rebuilt at the screen's sizes, and placed there by the rebuild.
        ApplyDpi(screen.dpi);
        return;
    }
    // Placed first, so that the resize finds the window on its new screen.
    setBarPos();
    BarResize(0);
}

bool frmButtons::PlaceOnChosenScreen() {
    RefreshMonitors();
    // Noted now, because SelectScreen overwrites both values and the result is a comparison with
    // them.
    const std::wstring before = ScreenDevice;
    const ScreenRect rectBefore = Screen;
    POINT pt{};
    const bool havePointer = GetCursorPos(&pt) != 0;
    // The pointer picks a screen only when it is at a screen's top edge; elsewhere the bar stays.
    const MonitorFacts* chosen = SelectScreen(havePointer ? std::optional<POINT>(pt) : std::nullopt);
    UpdateScreenWatch();
    if (!chosen) return false;
    // A copy, because the pointer leads into m_monitors, which RefreshMonitors can replace.
    const MonitorFacts target = *chosen;
    MoveToScreen(target);
    // True as well when the same screen has only changed its size or position.
    return target.name != before || !(target.rect == rectBefore);
}

void frmButtons::UpdateScreenWatch() {
    if (!m_wnd) return;
    // The timer runs only when the bar follows the pointer and there is another screen to go to.
    const bool wanted = ParseScreenChoice(m_state.Opt.BarScreen).mode == ScreenMode::UnderPointer &&
                        m_monitors.size() > 1;
    if (wanted == m_screenWatchOn) return;
    // If the timer cannot be started the flag stays false, so the next call tries again.
    m_screenWatchOn = wanted && SetTimer(m_wnd, kTimScreenWatch, kScreenWatchMs, nullptr) != 0;
    if (!wanted) KillTimer(m_wnd, kTimScreenWatch);
}

void frmButtons::timScreenWatch_Timer() {
    if (!m_wnd || !BarBuilt || m_state.BarBusy) return;
    POINT pt{};
    if (!GetCursorPos(&pt)) return;
    // Most ticks: the pointer is on the bar's screen or away from every top edge.
    if (Screen.Contains(pt.x, pt.y)) return;
    // SelectScreen overwrites ScreenDevice, so the old name must be kept for the comparison.
    const std::wstring before = ScreenDevice;
    const MonitorFacts* chosen = SelectScreen(pt);
    if (!chosen || chosen->name == before) return;
    const MonitorFacts target = *chosen;
    MoveToScreen(target);
}

void frmButtons::RefreshScreenRect() {
    // The monitor is looked up by the centre of the old rectangle: 1920 by 1080 at the origin
    // gives (960, 540), which still lies on the screen after a change to 1280 by 720.
    const POINT centre{Screen.left + Screen.Width() / 2, Screen.top + Screen.Height() / 2};
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromPoint(centre, MONITOR_DEFAULTTONULL);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return;
    // Another monitor may cover that point by now; its rectangle is not taken over, and Screen
    // stays as it was.
    if (!ScreenDevice.empty() && ScreenDevice != info.szDevice) return;
    Screen = {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
}
