#pragma once
#include <windows.h>

#include "bar/mouse_rules.h"
#include "win/tooltip.h"

// The bar's side of its tooltip: the window and the slots of TooltipSlots (slot: the button
// whose text it shows, -2 right after creation, -1 after hiding).
struct BarTooltip : TooltipSlots {
    HWND window = nullptr;  // owned by the bar window; null until made
};

// Makes the bar's tooltip once, when wanted (the ToolTip option); it is kept until the bar goes.
void SetTooltip(BarTooltip& tooltip, HWND bar, bool wanted) noexcept;
// Hides the tooltip and forgets its button, so that the next hover sets the text again.
void Hide_ToolTip(BarTooltip& tooltip) noexcept;
