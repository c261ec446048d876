#include "bar/bar_tooltip.h"

void Show_ToolTip(BarTooltip& tooltip, HWND bar, const std::wstring& text) noexcept {
    // A tooltip destroyed with an earlier bar window is made again for this one.
    if (tooltip.window && !IsWindow(tooltip.window)) tooltip.window = nullptr;
    if (!tooltip.window) tooltip.window = CreateTooltip(bar);
    if (!tooltip.window) return;
    SetTooltipText(tooltip.window, text);
    // A tooltip that was off, or made just now, has not seen the move that brought the pointer
    // here: its delay starts with this one.
    RelayPointerToTooltip(tooltip.window, bar);
}

void Hide_ToolTip(BarTooltip& tooltip) noexcept {
    HideTooltip(tooltip.window);
    tooltip.slot = -1;
}

void SetTooltip(BarTooltip& tooltip, bool wanted) noexcept {
    if (!wanted) Hide_ToolTip(tooltip);
}
