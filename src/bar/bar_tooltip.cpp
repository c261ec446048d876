#include "bar/bar_tooltip.h"

void SetTooltip(BarTooltip& tooltip, HWND bar, bool wanted) noexcept {
    // A tooltip destroyed with an earlier bar window is made again for this one.
    if (tooltip.window && !IsWindow(tooltip.window)) tooltip.window = nullptr;
    if (!wanted || tooltip.window) return;
    tooltip.window = CreateTooltip(bar);
    if (tooltip.window) tooltip.slot = -2;
}

void Hide_ToolTip(BarTooltip& tooltip) noexcept {
    ActivateTooltip(tooltip.window, false);
    tooltip.slot = -1;
}
