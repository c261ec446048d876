#pragma once
#include <windows.h>

#include <string>

#include "bar/mouse_rules.h"
#include "win/tooltip.h"

// The bar's side of its tooltip: the window and the slots of TooltipSlots (slot: the button
// whose text it shows, -2 before the first hover, -1 after hiding).
struct BarTooltip : TooltipSlots {
    HWND window = nullptr;  // owned by the bar window; null until the first text is shown
};

// Shows text for the slot under the pointer, after the tooltip's usual delay from now. The
// first call makes the tooltip (and loads the common controls), so a bar that is never hovered
// never pays for them; the tooltip is kept until the bar goes.
void Show_ToolTip(BarTooltip& tooltip, HWND bar, const std::wstring& text) noexcept;
// Hides the tooltip and forgets its button, so that the next hover sets the text again.
void Hide_ToolTip(BarTooltip& tooltip) noexcept;
// The ToolTip option changed: off hides and switches off a tooltip already made (the bar stops
// updating it, and it must not keep showing its last text on its own); on makes nothing yet.
void SetTooltip(BarTooltip& tooltip, bool wanted) noexcept;
