#include "bar/frm_buttons_pictures.h"

#include <algorithm>
#include <array>
#include <new>
#include <tuple>

#include "bar/frm_buttons_layout.h"
#include "bar/frm_buttons_mouse.h"
#include "win/clsBmpDC.h"
#include "bar/frm_buttons.h"
#include "win/gdi_draw.h"
#include "bar/geometry.h"
#include "bar/template_strip.h"
#include "core/lists.h"
#include "core/options.h"
#include "bar/bar_height.h"
#include "core/program_state.h"
#include "launch/icon_store.h"
#include "win/scaled_picture.h"
#include "win/builtin_strips.h"

namespace {

constexpr int kMarkerWidth = 22;  // the marker pictures are 22 x 20 at 96 DPI
constexpr int kMarkerHeight = 20;
// Cells of the template strip's buttons.
constexpr int kStripCellWidth = 22;
// The built-in icon strips: 100 icons a row, two rows.
constexpr int kIconsPerRowOfStrip = kIconsPerRow;
constexpr int kIconRowsOfStrip = 2;
// Raster operation "destination AND NOT source".
constexpr DWORD kAndNotSource = 0x00220326;

}  // namespace

COLORREF frmButtons::BarFaceColor() const {
    return FaceColor(m_state.Opt.ForcedColor3DFace);
}

COLORREF frmButtons::PaintColor(StripPaint paint) const {
    switch (paint) {
        case StripPaint::Shadow:
            return GetSysColor(COLOR_BTNSHADOW);
        case StripPaint::Face:
            return BarFaceColor();
        case StripPaint::Highlight:
            return GetSysColor(COLOR_BTNHIGHLIGHT);
        case StripPaint::DarkShadow:
            return GetSysColor(COLOR_3DDKSHADOW);
        case StripPaint::Separator:
            return SeparatorColor();
        case StripPaint::None:
            break;
    }
    // StripPaint::None ends here, so a step without a paint of its own comes out black.
    return RGB(0, 0, 0);
}

// Draws a picture of a file into slot i the way icon pictures are meant: with its mask when
// it has one beside it, opaque otherwise.
void frmButtons::SettleMetrics() {
    // BarHeight, IconTop and ButWidth are copies of fields in Metrics. After a change of button
    // height, flat mode or Dpi they stay stale until this runs again.
    Metrics = BarMetricsFor(m_state.Opt.ButH_id, m_state.Opt.ButFlat, Dpi);
    BarHeight = Metrics.barHeight;
    IconTop = Metrics.iconTop;
    ButWidth = Metrics.butWidth;
}

bool frmButtons::DrawPictureFile(std::int32_t i, const std::wstring& path) {
    auto picture = PictureDc::Load(path);
    if (!picture) return false;
    // A cell larger than the file's 16 pixels is drawn from the larger companion beside it.
    if (Metrics.iconSize > kIconSize && hBar &&
        DrawIconCompanion(hBar, ButtonLeft(i) + Metrics.iconLeft, IconTop, Metrics.iconSize, path))
        return true;
    if (picture->width() >= 2 * kIconSize)
        Blt_IconWithMask2hBar(i, picture->dc());
    else
        Blt2hBar(i, picture->dc(), 0);
    return true;
}

bool frmButtons::DrawBuiltInIcon(std::int32_t i, std::int32_t number) {
    if (number < 1 || number > kBuiltInIconCount) return false;
    Blt_hIntIcons2hBar(i, number - 1);
    return true;
}


COLORREF MappedColor(std::int32_t index) {
    switch (index) {
        case 0:
        case 4:  // transparency is the window's business; its colour is the face
            return GetSysColor(COLOR_BTNFACE);
        case 1:
            return GetSysColor(COLOR_DESKTOP);
        case 2:
            return GetSysColor(COLOR_ACTIVECAPTION);
        default:
            // Index 3 and every index outside 0 to 4 end here.
            return RGB(0, 0, 0);
    }
}

// Transparent separators are holes; the grey only shows while no region cuts them out.
COLORREF frmButtons::SeparatorColor() const {
    return m_state.Opt.SepColor == 4 ? RGB(190, 191, 192) : MappedColor(m_state.Opt.SepColor);
}

void frmButtons::CreateBitmapHDCs() {
    BitmapDepth = GetColorDepth();
    // Has to come before the sizes are read, because the surfaces are made from Metrics. The five
    // slot surfaces share one size, so a slot can be copied between them and the bar without
    // further checks.
    SettleMetrics();
    const int width = Metrics.slotSurfaceWidth, height = Metrics.surfaceHeight;
    BmpDCs.NewBarSurface(m_pressSave, width, height);
    BmpDCs.NewBarSurface(m_pressWork, width, height);
    BmpDCs.NewBarSurface(m_markerSave, width, height);
    BmpDCs.NewBarSurface(m_normalButton, width, height);
    BmpDCs.NewBarSurface(m_pressedButton, width, height);
    BmpDCs.NewBarSurface(m_separatorTemplate, Metrics.separatorWidth, height);
}

void frmButtons::ButBmpCreate() {
    if (m_buttonStrip) BmpDCs.DeleteBDC(m_buttonStrip);
    // If this fails, the strip stays null and CreateButBitmaps returns without touching the
    // templates.
    m_buttonStrip = BmpDCs.CreateBDC(kStripWidth, kStripHeight);
    if (!m_buttonStrip) return;
    const std::int32_t butWidth = ButWidthFor(m_state.Opt.ButFlat);
    for (const StripStep& step : TemplateStripSteps(butWidth, m_state.Opt.SepColor == 0)) {
        const COLORREF color = PaintColor(step.paint);
        if (step.box) {
            // The corners of a box may come in either order and both belong to it: x1 = 5 and x2 =
            // 3 start at 3 and fill 3 columns.
            const int x = std::min(step.x1, step.x2), y = std::min(step.y1, step.y2);
            FillSolid(m_buttonStrip, x, y, std::abs(step.x2 - step.x1) + 1, std::abs(step.y2 - step.y1) + 1,
                      color);
            continue;
        }
        UniquePen pen(CreatePen(PS_SOLID, 1, color));
        if (!pen) continue;
        // Declared after the pen so that it ends before it: GDI does not delete a pen that is
        // still selected into a device context.
        SelectGuard keep(m_buttonStrip, pen.get());
        MoveToEx(m_buttonStrip, step.x1, step.y1, nullptr);
        // LineTo leaves out its end point: a level line from x1 = 0 to x2 = 5 colours the pixels 0
        // to 4, while a box would include 5.
        LineTo(m_buttonStrip, step.x2, step.y2);
    }
}

void frmButtons::CreateButBitmaps() {
    if (!m_buttonStrip) return;
    // The strip is drawn for 96 DPI; away from it the cells are cut to the bar's sizes.
    const StripCells cells = StripCellsFor(m_state.Opt.ButH_id, BarHeightFor(m_state.Opt.ButH_id));
    if (Dpi != kBaseDpi) {
        CutTemplate(m_normalButton, cells.normalX, kStripCellWidth, false);
        CutTemplate(m_pressedButton, cells.pressedX, ButWidthFor(m_state.Opt.ButFlat), false);
        CutTemplate(m_separatorTemplate, cells.separatorX, kSeparatorWidth, true);
        return;
    }
    // At the base DPI a cell already has the bar's size, so a plain copy does. Each missing target
    // is skipped by itself.
    if (m_normalButton)
        BitBlt(m_normalButton, 0, 0, Metrics.slotSurfaceWidth, BarHeight, m_buttonStrip, cells.normalX, 0,
               SRCCOPY);
    if (m_pressedButton)
        BitBlt(m_pressedButton, 0, 0, Metrics.slotSurfaceWidth, BarHeight, m_buttonStrip, cells.pressedX, 0,
               SRCCOPY);
    if (m_separatorTemplate)
        BitBlt(m_separatorTemplate, 0, 0, kSeparatorWidth, BarHeight, m_buttonStrip, cells.separatorX, 0, SRCCOPY);
}

// Edges and grooves keep their pixels, the faces between them stretch: no blur, no doubled lines.
void frmButtons::CutTemplate(HDC target, int cellX, int cellWidth, bool separator) {
    if (!target || !m_buttonStrip) return;
    const int cellHeight = BarHeightFor(m_state.Opt.ButH_id);
    // Both axes are divided into slices, and each pair of a column and a row slice is copied as
    // one rectangle. At twice the base DPI a 22-pixel cell is spread over 44 pixels.
    const auto across =
        SliceAxis(separator ? SeparatorSlicesX(cellWidth) : ButtonSlices(cellWidth), S(cellWidth));
    // The target length is BarHeight, not the scaled cell height, so that the slices fit the bar's
    // own height even where rounding would make the two differ.
    const auto down =
        SliceAxis(separator ? SeparatorSlicesY(cellHeight) : ButtonSlices(cellHeight), BarHeight);
    // COLORONCOLOR repeats or drops whole pixels without mixing them, so no new shades appear at
    // the edges of a slice.
    const int oldMode = SetStretchBltMode(target, COLORONCOLOR);
    for (const SliceSpan& x : across)
        for (const SliceSpan& y : down)
            if (x.targetLength > 0 && y.targetLength > 0 && x.sourceLength > 0 && y.sourceLength > 0)
                StretchBlt(target, x.targetStart, y.targetStart, x.targetLength, y.targetLength,
                           m_buttonStrip, cellX + x.sourceStart, y.sourceStart, x.sourceLength,
                           y.sourceLength, SRCCOPY);
    // Zero means that the mode could not be set, so there is no old one to put back.
    if (oldMode) SetStretchBltMode(target, oldMode);
}

bool LoadResBMP(HDC& surface, const wchar_t* name) {
    auto picture = PictureDc::FromResource(name);
    if (!picture) return false;
    // The new surface is finished before the old one is deleted. When loading or creating fails,
    // the caller keeps the picture it had.
    HDC fresh = BmpDCs.CreateBDC(picture->width(), picture->height());
    if (!fresh) return false;
    // Monochrome masks come out black and white whatever the colours were before.
    SetTextColor(fresh, RGB(0, 0, 0));
    // Copying a monochrome source into a colour surface turns its 0 bits into the text colour and
    // its 1 bits into the background colour.
    SetBkColor(fresh, RGB(255, 255, 255));
    BitBlt(fresh, 0, 0, picture->width(), picture->height(), picture->dc(), 0, 0, SRCCOPY);
    if (surface) BmpDCs.DeleteBDC(surface);
    surface = fresh;
    return true;
}

void frmButtons::LoadAllResBMPs() {
    LoadResBMP(hIntIcons, L"II");
    LoadResBMP(hIntMasks, L"IM");
    // Cut once here: a bar of 200 icons is built dozens of times faster under Wine.
    if (m_intIconsCut) BmpDCs.DeleteBDC(m_intIconsCut);
    // Must be null if the cut below does not happen: Blt_hIntIcons2hBar takes a null here as the
    // sign to draw with BltMasked.
    m_intIconsCut = nullptr;
    BITMAP info{};
    if (hIntIcons && hIntMasks && GetObjectW(GetCurrentObject(hIntIcons, OBJ_BITMAP), sizeof info, &info) &&
        (m_intIconsCut = BmpDCs.CreateBDC(info.bmWidth, info.bmHeight)) != nullptr) {
        BitBlt(m_intIconsCut, 0, 0, info.bmWidth, info.bmHeight, hIntIcons, 0, 0, SRCCOPY);
        // Clears the icon strip to black where the mask is white and leaves the icon where the
        // mask is black. The later OR onto the bar relies on that black.
        BitBlt(m_intIconsCut, 0, 0, info.bmWidth, info.bmHeight, hIntMasks, 0, 0, kAndNotSource);
    }
    LoadResBMP(m_smallIcons, L"SI");
    LoadResBMP(m_smallMasks, L"SM");
    LoadResBMP(m_markerT, L"T");
    LoadResBMP(m_markerM, L"M");
    // Comes last because it falls back on the strips and markers loaded above.
    ScaleBuiltInPictures();
}

void frmButtons::ScaleBuiltInPictures() {
    // The old surfaces go before the DPI test, so none made for an earlier DPI stays behind. At
    // the base DPI all three remain null and the drawing code uses the unscaled pictures.
    for (HDC* surface : {&m_intIconsScaled, &m_markerTScaled, &m_markerMScaled}) {
        if (*surface) BmpDCs.DeleteBDC(*surface);
        *surface = nullptr;
    }
    if (Dpi == kBaseDpi) return;
    const int size = S(kIconSize);
    // The icons and markers come from the artwork stored nearest above the size, not from the
    // 16-pixel pictures blown up.
    const BuiltInStrip icons = LoadBuiltInStrip(L"II", size), masks = LoadBuiltInStrip(L"IM", size);
    HDC iconsDc = hIntIcons, masksDc = hIntMasks;
    int cell = kIconSize;
    // Icons and masks are taken from the stored artwork only as a pair with equal cells; otherwise
    // the mask would not line up with its icon.
    if (icons && masks && icons.cell == masks.cell) {
        // Only borrowed: icons and masks own these surfaces and must live until the strip has been
        // read.
        iconsDc = icons.picture->dc();
        masksDc = masks.picture->dc();
        cell = icons.cell;
    }
    // Reads the whole strip at once: with cells of 32 pixels that is 3200 by 64.
    const ArgbPicture whole =
        ReadMaskedPicture(iconsDc, 0, 0, kIconsPerRowOfStrip * cell, kIconRowsOfStrip * cell, masksDc, 0, 0);
    // Without pixels m_intIconsScaled stays null, and Blt_hIntIcons2hBar then leaves the slots
    // without built-in icons at this DPI.
    if (!whole.pixels.empty()) m_intIconsScaled = CreateArgbSurface(ResampleCells(whole, cell, size));
    // The markers are only ANDed onto the bar: their grey edges darken it a little, as smooth
    // edges do.
    const int width = S(kMarkerWidth), height = S(kMarkerHeight);
    for (auto [name, from, to] : {std::tuple{L"T", m_markerT, &m_markerTScaled}, std::tuple{L"M", m_markerM, &m_markerMScaled}}) {
        const BuiltInStrip stored = LoadBuiltInStrip(name, size);
        HDC source = stored ? stored.picture->dc() : from;
        const int sourceWidth = stored ? stored.picture->width() : kMarkerWidth;
        const int sourceHeight = stored ? stored.picture->height() : kMarkerHeight;
        // A marker without a source or a surface is left null and the other one is still tried;
        // MarkerSet then draws no picture for it.
        if (!source || !(*to = BmpDCs.CreateBDC(width, height))) continue;
        if (sourceWidth == width && sourceHeight == height) {
            BitBlt(*to, 0, 0, width, height, source, 0, 0, SRCCOPY);
            continue;
        }
        SetStretchBltMode(*to, HALFTONE);
        // GDI requires the brush origin to be set again after switching to HALFTONE, or the brush
        // pattern may be misaligned.
        SetBrushOrgEx(*to, 0, 0, nullptr);
        StretchBlt(*to, 0, 0, width, height, source, 0, 0, sourceWidth, sourceHeight, SRCCOPY);
    }
}

void frmButtons::DrawSep(std::int32_t i) {
    if (hBar && m_separatorTemplate)
        BitBlt(hBar, ButtonLeft(i), 0, Metrics.separatorWidth, BarHeight, m_separatorTemplate, 0, 0, SRCCOPY);
}

void frmButtons::DrawEmptyButton(std::int32_t i) {
    if (!hBar) return;
    // The flat fill stops one row short: with a BarHeight of 22 it covers the rows 0 to 20. The
    // template copy covers the full height.
    if (m_state.Opt.ButFlat)
        FillSolid(hBar, ButtonLeft(i), 0, ButWidth, BarHeight - 1, BarFaceColor());
    else if (m_normalButton)
        BitBlt(hBar, ButtonLeft(i), 0, ButWidth, BarHeight, m_normalButton, 0, 0, SRCCOPY);
}

void frmButtons::Blt2hBar(std::int32_t i, HDC source, int sourceX) {
    if (!hBar || !source) return;
    const int x = ButtonLeft(i) + Metrics.iconLeft;
    if (Dpi != kBaseDpi)
        DrawScaledPicture(hBar, x, IconTop, Metrics.iconSize, source, sourceX, 0, kIconSize, nullptr, 0, 0);
    else
        BitBlt(hBar, x, IconTop, kIconSize, kIconSize, source, sourceX, 0, SRCCOPY);
}

void frmButtons::Blt_IconWithMask2hBar(std::int32_t i, HDC source) {
    if (!hBar || !source) return;
    // One surface serves as both icon and mask: the icon starts at x = 0, the mask at x =
    // kIconSize.
    const int x = ButtonLeft(i) + Metrics.iconLeft;
    if (Dpi != kBaseDpi)
        DrawScaledPicture(hBar, x, IconTop, Metrics.iconSize, source, 0, 0, kIconSize, source, kIconSize, 0);
    else
        BmpDCs.BltMasked(hBar, x, IconTop, kIconSize, kIconSize, source, 0, 0, source, kIconSize, 0);
}

void frmButtons::Blt_hIntIcons2hBar(std::int32_t i, std::int32_t cell) {
    // BuiltInIconCell counts from 1, hence the step back up from the zero-based cell. Without a
    // position for the number nothing is drawn.
    const auto pos = BuiltInIconCell(cell + 1);
    if (!hBar || !pos || !hIntIcons || !hIntMasks) return;
    const int x = ButtonLeft(i) + Metrics.iconLeft;
    if (Dpi != kBaseDpi) {
        const int size = Metrics.iconSize;
        // The position is given in unscaled pixels and is turned into a cell number first: x = 48
        // is cell 3, which starts at 96 when the scaled size is 32.
        if (m_intIconsScaled)
            BlendArgb(hBar, x, IconTop, size, size, m_intIconsScaled, pos->x / kIconSize * size,
                      pos->y / kIconSize * size);
        return;
    }
    if (!m_intIconsCut) {
        BmpDCs.BltMasked(hBar, x, IconTop, kIconSize, kIconSize, hIntIcons, pos->x, pos->y, hIntMasks, pos->x,
                         pos->y);
        return;
    }
    // The same pixels as BltMasked: the bar kept where the mask is white, the icon elsewhere.
    BitBlt(hBar, x, IconTop, kIconSize, kIconSize, hIntMasks, pos->x, pos->y, SRCAND);
    // Where the mask is white the cut strip is black, so the OR keeps the bar; where it is black
    // the AND has just cleared the bar, so the OR puts in the icon.
    BitBlt(hBar, x, IconTop, kIconSize, kIconSize, m_intIconsCut, pos->x, pos->y, SRCPAINT);
}

void frmButtons::DrawBarIcons() {
    const clsItems& buttons = Buttons();
    const std::int32_t count = buttons.Count();
    if (!DrawPictureFile(count, IconFilePath(m_state.AppPath, L"QikoMainMenu.bmp"))) DrawBuiltInIcon(count, kMainMenuIconNumber);
    for (std::int32_t i = 0; i < count; ++i) DrawItemIcon(i);
}

void frmButtons::DrawItemIcon(std::int32_t i) {
    const clsItems& buttons = Buttons();
    if (i < 0 || i >= buttons.Count()) return;
    const Item& item = buttons.At(i);
    if (IsBarSeparatorText(item.Desc)) return;
    const IconRef ref = ParseIconField(item.Icon);
    bool drawn = false;
    if (ref.kind == IconRef::Kind::File)
        drawn = DrawPictureFile(i, IconFilePath(m_state.AppPath, ref.file));
    else if (ref.kind == IconRef::Kind::BuiltIn)
        drawn = DrawBuiltInIcon(i, ref.number);
    // An item without a picture of its own shows the icon of what it opens.
    if (!drawn) DrawShellIcon(i, item);
}

// Hand-written and older settings often give no icon, or one that is gone; a blank face says
// nothing about what the button opens. The icon field stays as it is.
bool frmButtons::DrawShellIcon(std::int32_t i, const Item& item) {
    if (!hBar) return false;
    const int size = Metrics.iconSize;
    const ArgbPicture icon = ReadItemShellIcon(item.Path, item.WrkDir, m_state.AppPath, size);
    if (icon.pixels.empty()) return false;
    const SurfaceHandle surface(BmpDCs, CreateArgbSurface(icon));
    return surface && BlendArgb(hBar, ButtonLeft(i) + Metrics.iconLeft, IconTop, size, size, surface.get(), 0, 0);
}

void frmButtons::RepaintBar(const RECT* area) const {
    if (!m_wnd) return;
    // A null area means the whole window. The background is not erased, which avoids flicker, and
    // UpdateWindow paints at once instead of waiting for the message queue.
    InvalidateRect(m_wnd, area, FALSE);
    UpdateWindow(m_wnd);
}

void frmButtons::ButtonDrawPress(std::int32_t i) {
    // A separator has no pressed look, but it still counts as pressed, so that the release finds
    // its slot.
    if (IsSeparatorItem(i)) {
        DrawnPressed = true;
        PressedIndex = i;
        return;
    }
    if (!m_windowImage || !m_pressSave || !m_pressWork) return;
    const int x = ButtonLeft(i), wx = WindowX(x);
    // Must come before anything is painted over the slot: this copy is the only source
    // ButtonDrawUnPress restores from.
    BitBlt(m_pressSave, 0, 0, ButWidth, BarHeight, m_windowImage, wx, 0, SRCCOPY);
    if (m_pressedButton) BitBlt(m_pressWork, 0, 0, ButWidth, BarHeight, m_pressedButton, 0, 0, SRCCOPY);
    // The icon moves one pixel right and down, as if pushed in.
    const int shift = Metrics.pressShift, size = Metrics.iconSize;
    // The icon is taken from the window image while that still shows the unpressed slot, so
    // neither file nor strip has to be drawn again.
    BitBlt(m_pressWork, Metrics.iconLeft + shift, IconTop + shift, size, size, m_windowImage,
           wx + Metrics.iconLeft, IconTop, SRCCOPY);
    PressedIndex = i;
    BitBlt(m_windowImage, wx, 0, ButWidth, BarHeight, m_pressWork, 0, 0, SRCCOPY);
    const RECT slot{wx, 0, wx + ButWidth, BarHeight};
    RepaintBar(&slot);
    // The row image gets the same pixels at x instead of wx, so a later copy from hBar into the
    // window still shows the slot pressed.
    if (hBar) BitBlt(hBar, x, 0, ButWidth, BarHeight, m_pressWork, 0, 0, SRCCOPY);
    DrawnPressed = true;
}

// Restores the picture but leaves PressedIndex alone: btnMouseMove needs it to press the slot
// again when the pointer comes back, and butUnPress resets it after the release.
void frmButtons::ButtonDrawUnPress() {
    if (PressedIndex >= 0 && IsSeparatorItem(PressedIndex)) {
        DrawnPressed = false;
        return;
    }
    if (PressedIndex < 0 || !m_pressSave) return;
    const int x = ButtonLeft(PressedIndex), wx = WindowX(x);
    if (m_windowImage) BitBlt(m_windowImage, wx, 0, ButWidth, BarHeight, m_pressSave, 0, 0, SRCCOPY);
    if (hBar) BitBlt(hBar, x, 0, ButWidth, BarHeight, m_pressSave, 0, 0, SRCCOPY);
    RepaintBar();
    POINT pt{};
    if (m_state.Opt.ButFlat && GetCursorPos(&pt) && WindowFromPoint(pt) != m_wnd) {
        // A hover frame saved with the slot must not stay behind once the pointer is gone.
        Draw3DFrame(hBar, x, 0, x + ButWidth - 1, BarHeight - 1, kFrameFlat, BarFaceColor());
        Draw3DFrame(m_windowImage, wx, 0, wx + ButWidth - 1, BarHeight - 1, kFrameFlat, BarFaceColor());
        RepaintBar();
    }
    DrawnPressed = false;
}

void frmButtons::RaiseButton(std::int32_t i, bool raise) {
    const int left = ButtonLeft(i), right = ButtonRight(i);
    const int style = raise ? kFrameRaised : kFrameFlat;
    Draw3DFrame(hBar, left, 0, right, BarHeight - 1, style, BarFaceColor());
    Draw3DFrame(m_windowImage, WindowX(left), 0, WindowX(right), BarHeight - 1, style, BarFaceColor());
    RepaintBar();
    // Lowering any slot resets the index to -1, so when the frame moves, the old slot has to be
    // lowered before the new one is raised, as TrackHoverFrame does.
    RaisedIndex = raise ? i : -1;
}

void frmButtons::Try4UnRaise() {
    // While the pointer is still on the bar the frame and the capture stay, and TrackHoverFrame
    // goes on looking after them.
    if (!m_state.Opt.ButFlat || MouseOnBar()) return;
    if (RaisedIndex >= 0) RaiseButton(RaisedIndex, false);
    // The hover capture only served to hear the pointer leave.
    ReleaseCaptureNow();
}

void frmButtons::MarkerSet() {
    const std::int32_t t = MarkerTarget;
    const std::int32_t count = m_state.Lists[kButtonList].Count();
    // The target may go one past the main-menu slot: with 5 items 0 to 6 are valid, where 5 is the
    // main menu and 6 selects the other marker picture.
    if (t < 0 || t > count + 1 || !m_windowImage) return;
    int mx = MarkerLeft(ButtonLeft(t), ButWidth);
    const bool scaled = Dpi != kBaseDpi;
    HDC picture = t > count ? (scaled ? m_markerMScaled : m_markerM) : (scaled ? m_markerTScaled : m_markerT);
    // Saved from hBar, not from the window image, because the marker is drawn only into the latter
    // and hBar stays free of it.
    if (m_markerSave && hBar) BitBlt(m_markerSave, 0, 0, ButWidth, BarHeight, hBar, mx, 0, SRCCOPY);
    if (t == 0) {
        // Before the first slot the marker is pushed over the row's left edge, so its first S(10)
        // columns lie outside.
        mx = -S(10);
    } else if (m_state.Opt.SepColor == 4) {
        // Transparent separators are cut out of the window's region, and a marker drawn over such
        // a hole would not show. Its outline is therefore added to the region for as long as it is
        // up.
        if (const auto shift = MarkerHoleShift(m_state.Lists[kButtonList], t, Dpi)) {
            const int h = BarHeight, e = S(m_state.Sys.IsNT ? 7 : 8);
            const std::array<POINT, 8> outline{{{S(1), 0},
                                                {S(7), 0},
                                                {S(5), S(2)},
                                                {S(5), h - S(4)},
                                                {e, h - S(1)},
                                                {0, h - S(1)},
                                                {S(3), h - S(4)},
                                                {S(3), S(2)}}};
            UniqueRegion marker(CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), WINDING));
            UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
            if (marker && region && BarRegion) {
                OffsetRgn(marker.get(), mx + *shift, 0);
                // The union goes into a separate region; BarRegion itself stays unchanged, since
                // MarkerRemove restores the window's shape from it.
                CombineRgn(region.get(), BarRegion.get(), marker.get(), RGN_OR);
                // BarRegion is in row coordinates, the window's region in window coordinates: with
                // a ScrollOffset of 100, x = 300 moves to 200.
                OffsetRgn(region.get(), -ScrollOffset, 0);
                ApplyWindowRegion(std::move(region));
            }
        }
    }
    if (picture) {
        const int wx = WindowX(mx);
        BitBlt(m_windowImage, wx, 0, ButWidth, std::min<int>(BarHeight, S(kMarkerHeight)), picture, 0, 0,
               SRCAND);
        // A lower bar would cut off the marker's foot; it is drawn again higher up.
        if (BarHeight < Metrics.surfaceHeight)
            BitBlt(m_windowImage, wx, S(16), ButWidth, S(20) - S(17), picture, 0, S(17), SRCAND);
    }
    RepaintBar();
    // An earlier marker is not taken away here. Without MarkerRemove in between, its picture would
    // stay in the window image and its index would be lost.
    MarkerIndex = t;
}

void frmButtons::MarkerRemove() {
    if (m_state.Opt.SepColor == 4 && BarRegion) {
        UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
        // A copy is handed over because ApplyWindowRegion takes the region it is given, and
        // BarRegion is needed again for the next marker.
        if (region && CombineRgn(region.get(), BarRegion.get(), nullptr, RGN_COPY) != ERROR) {
            OffsetRgn(region.get(), -ScrollOffset, 0);
            ApplyWindowRegion(std::move(region));
        }
    }
    // The region is put back even when no marker is up; only the pixels depend on the index.
    if (MarkerIndex < 0) return;
    // The place is worked out again from MarkerIndex, so the slots and the scroll offset must
    // still be those of the MarkerSet call.
    if (m_windowImage && m_markerSave)
        BitBlt(m_windowImage, WindowX(MarkerLeft(ButtonLeft(MarkerIndex), ButWidth)), 0, ButWidth, BarHeight,
               m_markerSave, 0, 0, SRCCOPY);
    RepaintBar();
    MarkerIndex = -1;
}
