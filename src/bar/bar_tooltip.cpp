#include "bar/bar_tooltip.h"

#include "core/program_state.h"
#include "core/options.h"

void SetTooltip(BarTooltip& tooltip, HWND bar) noexcept {
    // A tooltip destroyed with an earlier bar window is made again for this one.
    if (tooltip.window && !IsWindow(tooltip.window)) tooltip.window = nullptr;
    if (!Opt.ToolTip || tooltip.window) return;
    tooltip.window = CreateTooltip(bar);
    if (tooltip.window) tooltip.slot = -2;
}

void Hide_ToolTip(BarTooltip& tooltip) noexcept {
    ActivateTooltip(tooltip.window, false);
    tooltip.slot = -1;
}
