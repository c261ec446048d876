#include "win/gdi_draw.h"

#include "win/win_handles.h"

namespace {

struct FramePens {
    COLORREF first;
    COLORREF second;
};

// Raised and sunken frames use the same two system colours, swapped.
FramePens PensFor(int style, COLORREF face) noexcept {
    switch (style) {
        case kFrameRaised:
            return {GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)};
        case kFrameSunken:
            return {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)};
        case kFrameFlat:
            return {face, face};
        default:
            return {RGB(0, 0, 0), RGB(0, 0, 0)};
    }
}

}  // namespace

COLORREF FaceColor(std::int32_t forcedColor3DFace) noexcept {
    return forcedColor3DFace != -1 ? static_cast<COLORREF>(forcedColor3DFace) : GetSysColor(COLOR_BTNFACE);
}

void FillSolid(HDC dc, int x, int y, int width, int height, COLORREF color) noexcept {
    if (!dc) return;
    UniqueBrush brush(CreateSolidBrush(color));
    if (!brush) return;
    SelectGuard keep(dc, brush.get());
    PatBlt(dc, x, y, width, height, PATCOPY);
}

void Draw3DFrame(HDC dc, int left, int top, int right, int bottom, int style, COLORREF face) noexcept {
    if (!dc) return;
    const FramePens colors = PensFor(style, face);
    DrawFrameLines(dc, left, top, right, bottom, colors.first, colors.second);
}

void DrawFrameLines(HDC dc, int left, int top, int right, int bottom, COLORREF firstColor,
                    COLORREF secondColor) noexcept {
    if (!dc) return;
    UniquePen first(CreatePen(PS_SOLID, 1, firstColor));
    UniquePen second(CreatePen(PS_SOLID, 1, secondColor));
    if (!first || !second) return;
    {
        SelectGuard keep(dc, first.get());
        MoveToEx(dc, left, bottom, nullptr);
        LineTo(dc, left, top);
        LineTo(dc, right, top);
    }
    SelectGuard keep(dc, second.get());
    MoveToEx(dc, right, top, nullptr);
    LineTo(dc, right, bottom);
    LineTo(dc, left, bottom);
}

int DrawTextColored(HDC dc, int x, int y, int width, int height, std::wstring_view text,
                    COLORREF color) noexcept {
    if (!dc) return 0;
    // Transparent, so a caption keeps the highlight or face filled behind it.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, color);
    RECT box{x, y, x + width, y + height};
    // Format 0 starts at the top left, clips to the box and takes "&" as the mark of an underlined
    // letter.
    const int textHeight = DrawTextW(dc, text.data(), static_cast<int>(text.size()), &box, 0);
    if (oldColor != CLR_INVALID) SetTextColor(dc, oldColor);
    if (oldMode) SetBkMode(dc, oldMode);
    return textHeight;
}

int GetColorDepth() noexcept {
    WindowDc screen(nullptr);
    return screen.get() ? GetDeviceCaps(screen.get(), BITSPIXEL) * GetDeviceCaps(screen.get(), PLANES) : 0;
}
