#pragma once
// The bar's state as the picture and layout tests read and set it: references into one bar.
#include <windows.h>

#include <cstdint>

#include "bar/frm_buttons.h"

class frmButtonsTestPeer {
public:
    explicit frmButtonsTestPeer(frmButtons& bar) noexcept
        : Dpi(bar.Dpi), BarHeight(bar.BarHeight), IconTop(bar.IconTop), ButWidth(bar.ButWidth),
          BarWidth(bar.BarWidth), ScrollOffset(bar.ScrollOffset), BarRect(bar.BarRect), hBar(bar.hBar),
          m_buttonStrip(bar.m_buttonStrip), m_normalButton(bar.m_normalButton), hIntIcons(bar.hIntIcons),
          hIntMasks(bar.hIntMasks), PressedIndex(bar.PressedIndex), DrawnPressed(bar.DrawnPressed),
          RaisedIndex(bar.RaisedIndex), MarkerIndex(bar.MarkerIndex), MarkerTarget(bar.MarkerTarget),
          Drag(bar.Drag), DragLoopFn(bar.m_dragLoop), MouseDownSlot(bar.MouseDownSlot),
          MouseDownPoint(bar.MouseDownPoint), m_bar(bar) {}

    // The bar's registered drop target (null while none is registered).
    IDropTarget* DropTarget() const { return m_bar.m_dropTarget.Target(); }

    std::int32_t& Dpi;
    std::int32_t& BarHeight;
    std::int32_t& IconTop;
    std::int32_t& ButWidth;
    std::int32_t& BarWidth;
    std::int32_t& ScrollOffset;
    BarWindowRect& BarRect;
    HDC& hBar;
    HDC& m_buttonStrip;
    HDC& m_normalButton;
    HDC& hIntIcons;
    HDC& hIntMasks;
    std::int32_t& PressedIndex;
    bool& DrawnPressed;
    std::int32_t& RaisedIndex;
    std::int32_t& MarkerIndex;
    std::int32_t& MarkerTarget;
    BarDrag& Drag;
    DragLoop& DragLoopFn;
    std::int32_t& MouseDownSlot;
    POINT& MouseDownPoint;

private:
    frmButtons& m_bar;
};
